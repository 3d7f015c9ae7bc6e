// Saved configuration files: opened onto the settings of the largest
// shipped model (the file's values become pending changes) and read as a
// command list, as the batch update reads them.
#include "FuzzSupport.h"
#include "config/CmdGetRangeLenMnt.h"
#include "config/DeviceCmdNameMntXmlInfo.h"
#include "config/PageMntXmlInfo.h"
#include "config/SaveCfg.h"

#include <cstdlib>

using namespace tovarin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CSaveCfg* state = [] {
        fuzz::UseScratchProgramFolder(
            {"HS300DL.xml", "pageinfo.xml", "transCmd.xml", "PassCmd.xml"});
        if (!LoadDeviceConfiguration("HS300DL.xml"))
            std::abort();
        auto* made = new CSaveCfg;
        made->SetPrompt([](const std::string&) { return true; });
        if (!made->LoadPageInfo())
            std::abort();
        return made;
    }();
    auto path = fuzz::WriteScratch("saved.xml", fuzz::AsText(data, size));
    if (state->LoadFile(path, false)) {
        state->ApplyFileValues();
        state->AnyChange();
        std::string message;
        state->CheckCutArea(message);
    }
    if (state->LoadCommandList(path))
        for (const std::string& command : state->CommandList())
            CSaveCfg::SkippedInCommandList(command);
    // Back to the model's own values for the next input.
    CPageMntXmlInfo::Instance().ForEachSetting(
        [](CCmdNameXmlInfo& setting) { setting.NewValue = setting.LoadedValue; });
    return 0;
}
