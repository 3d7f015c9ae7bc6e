// Device values keep their exact bytes through the configuration model,
// against a scripted scanner on a pseudo-terminal: read-out -> saved file ->
// opened file -> sent to the scanner, and an edit -> SaveToDevice.
#include "../device/PtyPeer.h"
#include "ConfigTestSupport.h"
#include "config/SaveCfg.h"
#include "device/CZADaruVuzovuMnt.h"
#include "device/DeviceText.h"
#include "support/DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <mutex>

namespace tovarin {
namespace {

// A one-page, one-group pageinfo.xml holding only the EDIT setting PREFIX; ReadOut writes it into
// the case's folder, so PREFIX is the only setting merged.
const char kPages[] = "<Pages><Page><Value>P</Value><GroupName><Value>G</Value>"
                      "<Command><CommandName>PREFIX</CommandName><FriendlyText>Prefix"
                      "</FriendlyText><ControlType>EDIT</ControlType></Command>"
                      "</GroupName></Page></Pages>";

// A scanner whose one setting PREFIX holds `bytes`: the read-out queries
// answer with them, and every command frame is kept and acknowledged.
class BytesScanner {
public:
    // The peer calls Answer for each frame it receives; m_peer is declared last, so the bytes,
    // mutex and list it uses exist before it starts.
    explicit BytesScanner(std::string bytes)
        : m_bytes(std::move(bytes)),
          m_peer([this](test::PtyPeer& peer, const std::string& frame) { Answer(peer, frame); }) {}

    const std::string& Path() const { return m_peer.Path(); }
    // The inner text of each command frame (without "~" SOH "0000", ";" ETX).
    std::vector<std::string> Commands() const {
        // Copies under the same lock Answer takes to append, so the list is read whole.
        std::lock_guard lock(m_mutex);
        return m_commands;
    }

private:
    void Answer(test::PtyPeer& peer, const std::string& frame) {
        // Drops the six leading bytes ("~", SOH, "0000") and the two trailing ones. A 15-byte
        // frame with "@BUFQRY" inside gives 15 - 8 = 7 characters, "@BUFQRY".
        const std::string inner = frame.substr(6, frame.size() - 8); // "@...", no ";" ETX
        // The read-out queries ("@*", "@&", "@^", "@BUFQRY") are answered but not recorded, so
        // Commands holds only frames the save or send produced.
        if (inner == "@*" || inner == "@&")
            peer.Send(test::ReplyFrame("PREFIX" + m_bytes + "\x06"));
        else if (inner == "@^")
            peer.Send(test::ReplyFrame("PREFIX\x06"));
        else if (inner == "@BUFQRY")
            peer.Send(test::ReplyFrame("BUFQRY1024\x06"));
        else {
            {
                std::lock_guard lock(m_mutex);
                m_commands.push_back(inner);
            }
            // Any other frame is kept and acknowledged: its text without the leading "@", followed
            // by ACK (06).
            peer.Send(test::ReplyFrame(inner.substr(1) + "\x06"));
        }
    }

    std::string m_bytes;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_commands;
    test::PtyPeer m_peer;
};

// Every byte from first to last inclusive, minus those in leaveOut. Bytes(0x20, 0x7E, ",;") gives
// 95 - 2 = 93 bytes. The unsigned counter lets the loop end after 0xFF.
std::string Bytes(unsigned first, unsigned last, std::string_view leaveOut = "") {
    std::string bytes;
    for (unsigned b = first; b <= last; ++b)
        if (leaveOut.find(static_cast<char>(b)) == std::string_view::npos)
            bytes += static_cast<char>(b);
    return bytes;
}

// Two uppercase hex digits and a space per byte, so "\xB0\xA1" becomes "B0 A1 " and a mismatch
// prints byte by byte.
std::string Hex(const std::string& bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string text;
    for (unsigned char c : bytes)
        text += std::string(1, kHex[c >> 4]) + kHex[c & 0x0F] + ' ';
    return text;
}

// Every byte value, in groups, except the three the framing itself uses
// (ETX ends a frame, ";" and "," separate entries).
struct ByteCase {
    const char* what;
    std::string bytes;
};
const std::vector<ByteCase>& ByteCases() {
    // Built once on the first call. The length given with "\x03" and with the six-byte string is
    // needed because a bare literal ends at a NUL byte.
    static const std::vector<ByteCase> cases = {
        {"control bytes and DEL", Bytes(0x00, 0x1F, std::string_view("\x03", 1)) + "\x7F"},
        {"printable ASCII", Bytes(0x20, 0x7E, ",;")},
        {"0x80-0xFF alone", Bytes(0x80, 0xFF)},
        {"bytes that are not UTF-8", "\xB0\xA1"},
        {"valid UTF-8 (two, three, four bytes)", "\xC3\xA9\xE6\x89\xAB\xF0\x9F\x98\x80"},
        {"UTF-8 beside a stray byte", std::string("\xC3\xA9 \xFF\x00\x1B", 6)},
    };
    return cases;
}

class ValueBytesTest : public ::testing::Test {
protected:
    // Reads the scanner out and merges the page of PREFIX into the model.
    static bool ReadOut(const test::ProgramFolder& where, CZADaruVuzovuMnt& manager,
                        CSaveCfg& state, const std::string& path) {
        where.Write("Config/pageinfo.xml", kPages);
        // The manager gets a read timeout of 300 before the link is added.
        manager.SetReadTimeout(300);
        DeviceLink& link = manager.AddDevice(test::SerialLinkTo(path));
        state.SetBatchPause(0);
        // The read-out has to come before LoadPageInfo, and online mode in between, for PREFIX to
        // take the scanner's value.
        if (!state.ReadDeviceSettings(link))
            return false;
        state.SetOnline(true);
        return state.LoadPageInfo();
    }

    test::ProgramFolder folder;
};

// For each byte case: read the value out, save it to a file, load the file as a command list, and
// send it. The one frame the scanner receives must carry the same bytes.
TEST_F(ValueBytesTest, ReadSaveOpenApplyKeepsEveryByte) {
    for (const ByteCase& c : ByteCases()) {
        SCOPED_TRACE(c.what);
        test::ProgramFolder caseFolder;
        BytesScanner scanner(c.bytes);
        CZADaruVuzovuMnt manager;
        CSaveCfg state(manager);
        ASSERT_TRUE(ReadOut(caseFolder, manager, state, scanner.Path()));
        const CCmdNameXmlInfo* setting = CPageMntXmlInfo::Instance().FindSetting("PREFIX");
        ASSERT_TRUE(setting);
        EXPECT_EQ(setting->CurrentValue, DeviceBytesToValue(c.bytes))
            << "one character per byte, whatever the bytes";

        const auto file = caseFolder.Path() / "saved.xml";
        ASSERT_TRUE(state.SaveFile(file));
        ASSERT_TRUE(state.LoadCommandList(file));
        ASSERT_TRUE(state.SendCommandList());
        const std::vector<std::string> sent = scanner.Commands();
        // Exactly one, since the read-out queries are not recorded and PREFIX is the only setting.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(Hex(sent[0]), Hex("@PREFIX" + c.bytes)) << "the scanner gets the bytes it gave";
    }
}

TEST_F(ValueBytesTest, EditsReachTheScannerAsTheirBytes) {
    // An edit that keeps a value's bytes, and text typed in a window (its
    // UTF-8 bytes: "é" typed is C3 A9, not E9).
    struct EditCase {
        const char* what;
        std::string value;
        std::string bytes;
    };
    std::vector<EditCase> cases;
    // Each byte case becomes an edit whose value is the bytes turned into a value, expected to
    // reach the scanner as those same bytes.
    for (const ByteCase& c : ByteCases())
        cases.push_back({c.what, DeviceBytesToValue(c.bytes), c.bytes});
    cases.push_back(
        {"typed text", TypedTextToValue("\xC3\xA9\xE6\x89\xAB"), "\xC3\xA9\xE6\x89\xAB"});
    cases.push_back(
        {"a character above U+00FF in a hand-written value", "x\xE6\x89\xAB", "x\xE6\x89\xAB"});
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::ProgramFolder caseFolder;
        // The scanner starts at "old", so each edit differs from the current value and is sent.
        BytesScanner scanner("old");
        CZADaruVuzovuMnt manager;
        CSaveCfg state(manager);
        ASSERT_TRUE(ReadOut(caseFolder, manager, state, scanner.Path()));
        CCmdNameXmlInfo* setting = CPageMntXmlInfo::Instance().FindSetting("PREFIX");
        ASSERT_TRUE(setting);
        setting->SetNewValue(c.value);
        ASSERT_TRUE(state.SaveToDevice());
        const std::vector<std::string> sent = scanner.Commands();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(Hex(sent[0]), Hex("@PREFIX" + c.bytes));
    }
}

TEST_F(ValueBytesTest, PlainValuesKeepTheFileFormAndOtherBytesAreEscaped) {
    // The explicit length 8 keeps the NUL byte and the final B0.
    BytesScanner scanner(std::string("a\\b\x01\x00<\"\xB0", 8));
    CZADaruVuzovuMnt manager;
    CSaveCfg state(manager);
    const auto readOut = folder.Path() / "readout.txt";
    AppEnvironment::Instance().Initialise({"tovarin", "-File", readOut.string()});
    AppEnvironment::Instance().SetProgramFolder(folder.Path());
    const bool read = ReadOut(folder, manager, state, scanner.Path());
    AppEnvironment::Instance().Initialise({"tovarin"});
    AppEnvironment::Instance().SetProgramFolder(folder.Path());
    ASSERT_TRUE(read);
    // The 20 bytes: "PREFIX" and four spaces (10), the seven bytes through the quote, B0 written
    // as C2 B0 (2), then the newline.
    EXPECT_EQ(test::ReadFile(readOut).substr(0, 20),
              std::string("PREFIX    a\\b\x01\x00<\"\xC2\xB0\n", 20))
        << "the read-out file holds one character per byte";
    CCmdNameXmlInfo* setting = CPageMntXmlInfo::Instance().FindSetting("PREFIX");
    ASSERT_TRUE(setting);
    const auto file = folder.Path() / "saved.xml";

    // A value with no bytes that need escaping is saved with XML escaping alone ("&amp;"), a
    // single backslash and no Escaped attribute; DeviceType is empty because no model was set.
    setting->NewValue = "plain text & more\\";
    ASSERT_TRUE(state.SaveFile(file));
    EXPECT_EQ(test::ReadFile(file), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<TovarinCfg DeviceType=\"\">\n"
                                    " <Command CommandName=\"PREFIX\" Value=\"plain text &amp; "
                                    "more\\\" />\n"
                                    "</TovarinCfg>\n");

    // The read-out value has control bytes, so it is saved escaped: "\\" for the backslash and
    // "\x01" and "\x00" for the control bytes. XML entities are used for "<" and the quote, B0
    // becomes C2 B0, and Escaped="1" is added.
    setting->NewValue = setting->CurrentValue;
    ASSERT_TRUE(state.SaveFile(file));
    EXPECT_EQ(test::ReadFile(file), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                    "<TovarinCfg DeviceType=\"\">\n"
                                    " <Command CommandName=\"PREFIX\" Value=\"a\\\\b\\x01\\x00&lt;"
                                    "&quot;\xC2\xB0\" Escaped=\"1\" />\n"
                                    "</TovarinCfg>\n");
    // Loading undoes the escaping, giving back the value of the original eight bytes.
    ASSERT_TRUE(state.LoadFile(file, false));
    EXPECT_EQ(state.LoadedValues().at("PREFIX"),
              DeviceBytesToValue(std::string("a\\b\x01\x00<\"\xB0", 8)));
}

} // namespace
} // namespace tovarin
