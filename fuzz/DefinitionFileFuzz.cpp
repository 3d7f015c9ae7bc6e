// Model definition files (root DeviceConfiguration) read into the command
// registry, and the value specifications a scanner answers to "@^".
#include "FuzzSupport.h"
#include "config/CmdNameXmlInfo.h"
#include "config/DeviceCmdNameMntXmlInfo.h"

using namespace tovarin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CDeviceCmdNameMntXmlInfo registry;
    auto path = fuzz::WriteScratch("model.xml", fuzz::AsText(data, size));
    if (registry.LoadFile(path))
        registry.ForEachCommand([](const CDeviceCmdNameXmlInfo& command) {
            CCmdNameXmlInfo::ParseSettingsList(command.SettingsList, false);
        });
    // The same bytes as a value specification.
    CDeviceCmdNameXmlInfo command;
    command.SetRange(std::string(fuzz::AsText(data, size)));
    CCmdNameXmlInfo::ParseSettingsList(command.SettingsList, true);
    return 0;
}
