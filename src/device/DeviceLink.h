// The record of one scanner found by an enumeration: how to reach it (USB or
// serial record), the library handle while it is open, the last library error
// and the identity strings it answered. Owned by the data-stream manager's
// device list; used on the thread that runs the device job.
#pragma once

#include "device/zvds/zvds.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tovarin {

class CDeviceInfo; // catalogue model (catalogue/DeviceInfo.h)

struct DeviceLink {
    enum Kind : int32_t { kUsb = 0, kSerial = 1 };

    DeviceLink();
    ~DeviceLink(); // destroys the handle if one is left
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    zvds_usb_device usbRecord;         // zero for serial devices
    zvds_serial_settings serialRecord; // zero for USB devices
    int32_t lastError = 0;             // written by the library at open and read
    int32_t kind = kUsb;
    zvds_handle handle = 0; // 0 while closed

    // The catalogue model matched to this scanner (empty: none).
    std::string modelKey;
    std::string modelName;
    // The link's own copy of that model (picture, names), when the online
    // page gave it one; released with the link.
    std::shared_ptr<CDeviceInfo> model;

    std::string systemInformation; // "QRYSYS" reply, extended by "BASQSY"
    std::string productName;       // "QRYPDN"
    std::string serialNumber;      // "QRYPSN"
    std::string firmwareVersion;   // from the system information, when it names one

    bool HasModel() const { return !modelKey.empty() || !modelName.empty(); }

    // "COM3 (/dev/ttyUSB0)" for serial links, "USB: <product>" for USB ones.
    std::string PortText() const;
};

} // namespace tovarin
