// The settings read-out of an online scanner (current values, defaults,
// value specifications, frame limit, data formats) into the command
// registry, with the "-File" output; and the merge of pageinfo.xml.
#include "base/AppEnvironment.h"
#include "base/AtomicFile.h"
#include "config/CmdGetRangeLenMnt.h"
#include "config/DeviceCmdNameMntXmlInfo.h"
#include "config/PageMntXmlInfo.h"
#include "config/SaveCfg.h"
#include "config/ValueLists.h"

namespace tovarin {
namespace {

// The "-File" output: collected as the read-out goes and written whole, so
// the file is never left half-written.
class OutputFile {
public:
    OutputFile() : m_path(AppEnvironment::Instance().OutputFilePath()) {}
    bool Wanted() const { return !m_path.empty(); }
    void Line(const std::string& name, const std::string& value) {
        m_text += name + "    " + value + "\n";
    }
    void Separator() { m_text += "====== \r\n"; }
    // Keeps the text, and the reason when the file could not be written.
    void Write(CSaveCfg::ReadOut& readOut) {
        readOut.text = m_text;
        if (Wanted())
            readOut.outputFailure = WriteFileAtomically(m_path, m_text);
    }

private:
    std::string m_path;
    std::string m_text;
};

} // namespace

bool CSaveCfg::ReadDeviceSettings(DeviceLink& link) {
    CDeviceCmdNameMntXmlInfo& commands = Commands();
    commands.Clear();
    m_lastReadOut = {};
    CommandChannel& channel = Channel();
    if (!channel.OpenLink(link))
        return false;
    OutputFile output;
    const std::string setupCommand = m_setupCommand;
    // A read-out that stops part-way leaves nothing behind: a registry with
    // current values but no defaults or ranges would pass for a scanner
    // that was read.
    auto fail = [&] {
        output.Write(m_lastReadOut);
        channel.CloseLink();
        commands.Clear();
        m_deviceCommandList.clear();
        m_dataFormatSupported = false;
        m_setupCommand = setupCommand;
        return false;
    };
    auto records = channel.SendQuery("@*", "");
    if (!records) {
        channel.CloseLink();
        return false;
    }
    std::string supported;
    m_dataFormatSupported = false;
    for (const ReplyRecord& record : *records) {
        if (!supported.empty())
            supported += ',';
        supported += record.name;
        if (record.name == "DFMSET" || record.name == "DFMADD")
            m_dataFormatSupported = true;
        if (record.name == "SETUPE" || record.name == "SETUPN")
            m_setupCommand = record.name;
        commands.SetDeviceValue(record.name, record.value);
        output.Line(record.name, record.value);
    }
    m_deviceCommandList = supported;
    m_lastReadOut.current = *records;
    output.Separator();

    records = channel.SendQuery("@&", "");
    if (!records)
        return fail();
    for (const ReplyRecord& record : *records) {
        commands.SetDeviceDefault(record.name, record.value);
        output.Line(record.name, record.value);
    }
    m_lastReadOut.defaults = *records;
    output.Separator();

    records = channel.SendQuery("@^", "");
    if (!records)
        return fail();
    for (const ReplyRecord& record : *records) {
        commands.SetDeviceRange(record.name, record.value);
        output.Line(record.name, record.value);
    }
    m_lastReadOut.ranges = *records;
    output.Write(m_lastReadOut);

    if (auto frame = channel.SendQuery("@BUFQRY", ""))
        for (const ReplyRecord& record : *frame)
            if (record.name == "BUFQRY") {
                int length = ParseDecimal(record.value);
                if (length > 0)
                    channel.SetMaxFrameLength(length);
                break;
            }

    if (m_dataFormatSupported) {
        m_dfmsetSupported = channel.QueryValue("@", "DFMSET*", "").has_value();
        if (auto current = channel.QueryValue("@", "DFMQCU", ""))
            StoreDataFormatAnswer(*current, false);
        if (auto factory = channel.QueryValue("@", "DFMQFA", ""))
            StoreDataFormatAnswer(*factory, true);
    }
    for (const char* pseudo : {"XMLVSCRT", "DFTVSCRT", "CMDCTR", "SETCOD"}) {
        commands.SetDeviceDefault(pseudo, "");
        commands.SetDeviceValue(pseudo, "");
        commands.SetDeviceRange(pseudo, "");
    }
    return true;
}

bool CSaveCfg::LoadPageInfo() {
    // A new merge starts without the failures of an earlier one, which
    // would otherwise leave every command out.
    m_readErrors.clear();
    PageMergeContext context;
    context.registry = &Commands();
    context.online = m_online;
    context.readErrors = &m_readErrors;
    context.lengths = &CCmdGetRangeLenMnt::Instance();
    context.query = [this](const std::string& name, const std::string& suffix) {
        return Channel().QueryValue("@", name, suffix);
    };
    return Pages().LoadFile(AppEnvironment::Instance().ConfigFile("pageinfo.xml"), context);
}

} // namespace tovarin
