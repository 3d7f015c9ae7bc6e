/*
 * Builds and tears down a scanner link record, and writes its port as text from the serial or the
 * USB record, whichever `kind` selects.
 */
#include "device/DeviceLink.h"

#include <cstring>

namespace tovarin {

DeviceLink::DeviceLink() {
    // Both records start zeroed, so the one this kind leaves unused reads as zero.
    std::memset(&usbRecord, 0, sizeof usbRecord);
    std::memset(&serialRecord, 0, sizeof serialRecord);
}

DeviceLink::~DeviceLink() {
    if (handle != 0) {
        zvds_close(handle);
        zvds_destory(handle);
    }
}

std::string DeviceLink::PortText() const {
    if (kind == kSerial) {
        std::string text = "COM" + std::to_string(serialRecord.port);
        char path[256] = {};
        if (zvds_serial_port_path(serialRecord.port, path, sizeof path) > 0)
            text += std::string(" (") + path + ")";
        return text;
    }
    std::string product(usbRecord.product, strnlen(usbRecord.product, sizeof usbRecord.product));
    return "USB" + (product.empty() ? std::string() : ": " + product);
}

} // namespace tovarin
