// pageinfo.xml merged with the command registry of the largest shipped
// model, offline (values from the definition file).
#include "FuzzSupport.h"
#include "config/CmdGetRangeLenMnt.h"
#include "config/DeviceCmdNameMntXmlInfo.h"
#include "config/PageMntXmlInfo.h"

#include <cstdlib>

using namespace tovarin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The registry loads once per process. Its result sits in a static flag and is checked on
    // every input, so a failed load aborts at the first input.
    static bool loaded = [] {
        fuzz::UseScratchProgramFolder({"HS300DL.xml"});
        return CDeviceCmdNameMntXmlInfo::Instance().LoadFile(fuzz::ShippedConfig() / "HS300DL.xml");
    }();
    if (!loaded)
        std::abort();
    auto path = fuzz::WriteScratch("pageinfo.xml", fuzz::AsText(data, size));
    // A fresh context and error list for each input keep read errors from piling up across inputs.
    std::vector<std::string> readErrors;
    PageMergeContext context;
    context.registry = &CDeviceCmdNameMntXmlInfo::Instance();
    context.readErrors = &readErrors;
    context.lengths = &CCmdGetRangeLenMnt::Instance();
    CPageMntXmlInfo pages;
    if (pages.LoadFile(path, context)) {
        // The texts are built only for a page set that loaded, and RestoreDefaults runs only after
        // all of them.
        pages.ForEachSetting([](CCmdNameXmlInfo& setting) {
            setting.DisplayText(setting.CurrentValue);
            setting.GetHelpText(true, 40);
        });
        pages.RestoreDefaults();
    }
    return 0;
}
