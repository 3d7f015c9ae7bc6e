// The configuration model against the scanner simulator over a
// pseudo-terminal: read-out, the online merge, saving edits to the scanner
// and reading them back, and a file saved online.
#include "ConfigTestSupport.h"
#include "base/SimulatorProcess.h"
#include "catalogue/DeviceMnt.h"
#include "config/SaveCfg.h"
#include "device/CZADaruVuzovuMnt.h"
#include "device/DeviceLink.h"
#include "support/DeviceTestSupport.h"

#include <gtest/gtest.h>

namespace tovarin {
namespace {

// tovarin-scanner-sim playing one model of the shipped catalogue.
class Simulator {
public:
    // Starts the simulator from the build's bin folder on one model, with the shipped Config
    // folder and "--exit-after" "120". If it does not start, the failure is added without stopping
    // the test, and the object is left with no paths.
    explicit Simulator(const std::string& model) {
        if (!m_process.Start(SimulatorProcess::ProgramIn(TOVARIN_BIN_DIR),
                             {"--model", model, "--config-dir",
                              std::string(TOVARIN_DATA_DIR) + "/Config", "--exit-after", "120"}))
            ADD_FAILURE() << m_process.Error();
    }
    // Empty when the simulator gave no paths, which is what callers assert on to detect a failed
    // start.
    std::string Pty() const { return m_process.Paths().empty() ? "" : m_process.Paths().front(); }

private:
    SimulatorProcess m_process;
};

class SimulatorTest : public ::testing::Test {
protected:
    test::ProgramFolder folder{true};
};

// One scanner session end to end: the read-out to a file, the online merge, a save to the scanner,
// a refused value, and a file saved online. A second read-out then shows the written values.
TEST_F(SimulatorTest, ReadOutEditSaveAndReadBack) {
    Simulator simulator("HS300DL");
    ASSERT_FALSE(simulator.Pty().empty()) << "the simulator did not start";
    auto output = folder.Path() / "readout.txt";
    // With "-File" the read-out is written to that file, which the test reads back below;
    // re-initialising without it afterwards stops later steps from writing there. The program
    // folder is set again after each Initialise.
    AppEnvironment::Instance().Initialise({"tovarin", "-File", output.string()});
    AppEnvironment::Instance().SetProgramFolder(folder.Path());

    CZADaruVuzovuMnt manager;
    DeviceLink& link = manager.AddDevice(test::SerialLinkTo(simulator.Pty()));
    CSaveCfg state(manager);
    state.SetBatchPause(0);
    ASSERT_TRUE(state.ReadDeviceSettings(link));
    AppEnvironment::Instance().Initialise({"tovarin"});
    AppEnvironment::Instance().SetProgramFolder(folder.Path());

    CDeviceCmdNameMntXmlInfo& commands = CDeviceCmdNameMntXmlInfo::Instance();
    // After the read-out the command registry holds the scanner's answers, here 232BAD with
    // default 8 and maximum 9.
    ASSERT_TRUE(commands.FindDeviceCommand("232BAD"));
    EXPECT_EQ(commands.FindDeviceCommand("232BAD")->Default, "8");
    EXPECT_EQ(commands.FindDeviceCommand("232BAD")->Maximum, "9");
    EXPECT_GT(state.BufferSize(), 300) << "the scanner's frame limit was taken";
    EXPECT_TRUE(state.DataFormatSupported());
    EXPECT_EQ(state.SetupCommand(), "SETUPE");
    std::string readout = test::ReadFile(output);
    // The read-out line pads the name to ten columns: "232BAD" is six characters, so four spaces
    // precede the value.
    EXPECT_NE(readout.find("232BAD    8\n"), std::string::npos);
    EXPECT_EQ(std::count(readout.begin(), readout.end(), '='), 12) << "two separator lines";

    // Online mode must be set before LoadPageInfo so the pages merge with the values just read.
    state.SetOnline(true);
    ASSERT_TRUE(state.LoadPageInfo());
    EXPECT_TRUE(state.ReadErrors().empty());
    CPageMntXmlInfo& pages = CPageMntXmlInfo::Instance();
    ASSERT_TRUE(pages.FindSetting("GRBVLL"));
    ASSERT_TRUE(pages.FindSetting("CADTOP"));
    EXPECT_TRUE(pages.FindSetting("SETCOD")) << "pseudo-commands count as present";

    pages.FindSetting("GRBVLL")->SetNewValue("0");
    pages.FindSetting("CADBOT")->SetNewValue("90");
    pages.FindSetting("CADTOP")->SetNewValue("20");
    pages.FindSetting("PRESET")->SetNewValue("414243");
    pages.FindSetting("C39ENA")->SetNewValue("0");
    pages.FindSetting("SCNTRG")->SetNewValue("1"); // sent alone with "#"
    std::string message;
    // CADBOT 90 and CADTOP 20 must pass the cut-area check before the save; on failure the message
    // says why.
    ASSERT_TRUE(state.CheckCutArea(message)) << message;
    ASSERT_TRUE(state.SaveToDevice()) << (state.SendErrors().empty() ? "" : state.SendErrors()[0]);
    // After a successful save, the loaded values hold what was sent.
    EXPECT_EQ(state.LoadedValues().at("GRBVLL"), "0");
    EXPECT_EQ(state.LoadedValues().at("CADTOP"), "20");
    EXPECT_EQ(state.LoadedValues().at("PRESET"), "414243");
    bool changed = true;
    // Applying the loaded values leaves no pending change, since the pages now match the scanner.
    ASSERT_TRUE(state.ApplyLoadedValues("", changed));
    EXPECT_FALSE(state.AnyChange());

    // A refused value fails the save and is named.
    pages.FindSetting("GRBVLL")->SetNewValue("77");
    // The refused "77" stays as the pending value and is still written into the file saved below.
    EXPECT_FALSE(state.SaveToDevice());
    EXPECT_EQ(state.SendErrors(), (std::vector<std::string>{"GRBVLL"}));

    // A file saved online holds the pages' values and the scanner's others,
    // loads back, and gets its summary from the model's script.
    ASSERT_TRUE(CDeviceMnt::Instance().Load());
    // Giving the state the catalogue's model is what fills DeviceType in the saved file.
    state.SetDevice(CDeviceMnt::Instance().ModelByKey("HS300DL"));
    auto saved = folder.Path() / "online.xml";
    ASSERT_TRUE(state.SaveFile(saved));
    // The hook writes a summary beside the file, named with ".txt" added.
    EXPECT_TRUE(state.RunSaveHook(saved));
    EXPECT_NE(test::ReadFile(saved.string() + ".txt").find("Model:    HS300DL"), std::string::npos);
    ASSERT_TRUE(state.LoadFile(saved, true));
    EXPECT_EQ(state.LoadedValues().at("PRESET"), "414243");
    // Empty when every value in the file is one the model knows.
    EXPECT_TRUE(state.FileUnsupportedList().empty()) << state.FileUnsupportedList();
    std::string text = test::ReadFile(saved);
    // rfind from position 0 finds the text only at the start, so this checks that the file begins
    // with the declaration and root element.
    EXPECT_EQ(
        text.rfind(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<TovarinCfg DeviceType=\"HS300DL\">\n", 0),
        0u);
    EXPECT_NE(text.find("<Command CommandName=\"GRBVLL\" Value=\"77\" />"), std::string::npos);
    // The data-format value is saved as DFMSET and never as DFMSIN.
    EXPECT_NE(text.find("<Command CommandName=\"DFMSET\""), std::string::npos) << text;
    EXPECT_EQ(text.find("DFMSIN"), std::string::npos);

    // A fresh read-out sees what was written.
    CSaveCfg again(manager);
    // A second state over the same manager and link reads the scanner again; the shared command
    // registry then shows the values written earlier.
    ASSERT_TRUE(again.ReadDeviceSettings(link));
    EXPECT_EQ(commands.FindDeviceCommand("CADTOP")->Value, "20");
    EXPECT_EQ(commands.FindDeviceCommand("C39ENA")->Value, "0");
}

// Runs a simulator for each catalogued model in turn. Each must answer a read-out and merge online
// with no read errors into more than 150 settings.
TEST_F(SimulatorTest, EveryModelIsServedAndMerges) {
    ASSERT_TRUE(CDeviceMnt::Instance().Load());
    for (const auto& category : CDeviceMnt::Instance().Categories())
        for (const CDeviceInfo* model : category->order) {
            Simulator simulator(model->key);
            ASSERT_FALSE(simulator.Pty().empty()) << model->key;
            CZADaruVuzovuMnt manager;
            DeviceLink& link = manager.AddDevice(test::SerialLinkTo(simulator.Pty()));
            CSaveCfg state(manager);
            ASSERT_TRUE(state.ReadDeviceSettings(link)) << model->key;
            state.SetOnline(true);
            ASSERT_TRUE(state.LoadPageInfo()) << model->key;
            EXPECT_TRUE(state.ReadErrors().empty()) << model->key;
            size_t settings = 0;
            CPageMntXmlInfo::Instance().ForEachSetting([&](CCmdNameXmlInfo&) { ++settings; });
            EXPECT_GT(settings, 150u) << model->key;
            // Closes link 0, the only one this manager added, before the next model's simulator
            // starts.
            manager.CloseDevice(0);
        }
}

} // namespace
} // namespace tovarin
