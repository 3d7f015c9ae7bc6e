// maincfg.xml (the tab tree) read against the pages of the shipped
// pageinfo.xml and the largest shipped model.
#include "FuzzSupport.h"
#include "config/CmdGetRangeLenMnt.h"
#include "config/DeviceCmdNameMntXmlInfo.h"
#include "config/PageMntXmlInfo.h"
#include "config/TabNodeXmlInfo.h"

#include <cstdlib>

using namespace tovarin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The page set is built once, in the initializer of a static, and serves every input. It is
    // allocated with new and never freed. A failed load of the model or of pageinfo.xml aborts the
    // run.
    static CPageMntXmlInfo* pages = [] {
        fuzz::UseScratchProgramFolder({"HS300DL.xml"});
        if (!CDeviceCmdNameMntXmlInfo::Instance().LoadFile(fuzz::ShippedConfig() / "HS300DL.xml"))
            std::abort();
        std::vector<std::string> readErrors;
        PageMergeContext context;
        context.registry = &CDeviceCmdNameMntXmlInfo::Instance();
        context.readErrors = &readErrors;
        context.lengths = &CCmdGetRangeLenMnt::Instance();
        auto* loaded = new CPageMntXmlInfo;
        if (!loaded->LoadFile(fuzz::ShippedConfig() / "pageinfo.xml", context))
            std::abort();
        return loaded;
    }();
    // Each input overwrites the same scratch maincfg.xml and gets a fresh root, so only the shared
    // pages last from one input to the next.
    auto path = fuzz::WriteScratch("maincfg.xml", fuzz::AsText(data, size));
    CTabNodeXmlInfo root;
    if (root.LoadFile(path, *pages))
        root.Caption();
    return 0;
}
