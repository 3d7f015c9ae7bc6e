// Inside the device library: one open connection to a scanner, whatever
// carries it (serial port, HID point-of-sale, USB data pipe). Chosen once at
// open; nothing above the library knows which. ReadSome may run on one
// thread while Wake is called from another.
#pragma once

#include "device/zvds/zvds.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tovarin::zvds {

class Transport {
public:
    static constexpr int kClosed = -2; // ReadSome: woken by Wake
    static constexpr int kFailed = -1; // ReadSome: error set

    virtual ~Transport() = default;

    // Reads what is available now, at most `capacity` bytes, waiting up to
    // waitMs for the first byte (0: do not wait). Returns the byte count,
    // 0 when nothing came in time, kFailed (error set) or kClosed.
    virtual int ReadSome(uint8_t* buffer, int capacity, int waitMs, int32_t& error) = 0;
    // Writes all bytes; false with error set otherwise.
    virtual bool Write(const uint8_t* bytes, int count, int32_t& error) = 0;
    virtual void DiscardInput() = 0;
    // Applies new serial settings; false for other transports.
    virtual bool ApplySerial(const zvds_serial_settings&) { return false; }
    // Makes a running or later ReadSome return kClosed promptly.
    virtual void Wake() = 0;
};

// Serial ports (serial: SerialTransport.cpp; USB: UsbTransport.cpp).
std::unique_ptr<Transport> OpenSerial(const std::string& path, const zvds_serial_settings& settings,
                                      int32_t& error);
std::unique_ptr<Transport> OpenUsb(const zvds_usb_device& device, int32_t& error);
int EnumerateUsb(zvds_usb_device* devices, int capacity);

} // namespace tovarin::zvds
