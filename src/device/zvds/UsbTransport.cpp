// USB transports. HID point-of-sale scanners (usage page 0x8C) go through
// hidapi with 64-byte reports; data-pipe scanners (a vendor-specific
// interface with one bulk IN and one bulk OUT endpoint, no kernel driver
// bound) through libusb bulk transfers. The framing is described in
// docs/device-transport.md. Blocking calls run in 50 ms slices so that a
// close from another thread ends a read promptly.
#include "device/zvds/AccessAdvice.h"
#include "device/zvds/SerialLine.h"
#include "device/zvds/Transport.h"
#include "device/zvds/UsbFraming.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <hidapi.h>
#include <libusb.h>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

namespace tovarin::zvds {

namespace {

constexpr unsigned short kHidPosUsagePage = 0x8C;
// A close from another thread is noticed within one slice, so about 50 ms after Wake at most.
constexpr int kSliceMs = 50;
constexpr int kDiscardLimit = 1024; // reports or transfers dropped by one clean

using Clock = std::chrono::steady_clock;

// Never negative, so it can be passed directly as a timeout.
int MsLeft(Clock::time_point deadline) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// snprintf cuts long text to fit the field and always ends it with a null byte.
void CopyText(char* target, size_t capacity, const std::string& text) {
    std::snprintf(target, capacity, "%s", text.c_str());
}

// Each character outside ASCII becomes '?', and a null pointer gives an empty string.
std::string Narrow(const wchar_t* text) {
    std::string out;
    for (; text && *text; ++text)
        out += *text < 0x80 ? static_cast<char>(*text) : '?';
    return out;
}

// hid_init runs once per process. A failure is cached and not retried, which leaves HID devices
// out of both enumeration and open.
bool HidReady() {
    static const bool ready = hid_init() == 0;
    return ready;
}

// One libusb context for the process, created on first use. It is null when libusb_init fails, and
// the callers check for that.
libusb_context* UsbContext() {
    static libusb_context* context = [] {
        libusb_context* made = nullptr;
        return libusb_init(&made) == 0 ? made : nullptr;
    }();
    return context;
}

class HidTransport final : public Transport {
public:
    // Takes ownership of the hidapi handle; the destructor closes it.
    explicit HidTransport(hid_device* device) : m_device(device) {}
    ~HidTransport() override { hid_close(m_device); }

    int ReadSome(uint8_t* buffer, int capacity, int waitMs, int32_t& error) override {
        // Payload left over from an earlier report is handed out before reading again, so no bytes
        // are lost when the caller's buffer is smaller than a report.
        if (!m_pending.Empty())
            return m_pending.Take(buffer, capacity);
        const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
        uint8_t report[kHidReportSize];
        for (;;) {
            if (m_closing.load())
                return kClosed;
            // Each call waits at most one slice. With waitMs 120 the slices are 50, 50 and 20 ms
            // before 0 is returned; with waitMs 0 there is a single read that does not wait.
            int got = hid_read_timeout(m_device, report, sizeof report,
                                       std::min(kSliceMs, MsLeft(deadline)));
            if (got < 0) {
                error = ZVDS_ERROR_COMMUNICATION;
                return kFailed;
            }
            const int length = HidInputPayload(report, got);
            // A timed-out slice (got 0), a report that is not an input report, or one with no
            // payload is skipped, and the wait goes on until the deadline.
            if (length > 0) {
                m_pending.Put(report + 2, length);
                return m_pending.Take(buffer, capacity);
            }
            if (MsLeft(deadline) == 0)
                return 0;
        }
    }

    bool Write(const uint8_t* bytes, int count, int32_t& error) override {
        // Each chunk of up to 62 bytes is written as its own report, in order. A zero-byte frame
        // writes nothing and succeeds.
        for (const HidReport& report : HidOutputReports(bytes, count)) {
            if (hid_write(m_device, report.data(), report.size()) < 0) {
                error = ZVDS_ERROR_COMMUNICATION;
                return false;
            }
        }
        return true;
    }

    void DiscardInput() override {
        m_pending.Clear();
        // What is queued now; a device that never stops sending must not
        // keep this loop going.
        uint8_t report[kHidReportSize];
        // Reads with a zero timeout only take what is already queued.
        for (int i = 0;
             i < kDiscardLimit && hid_read_timeout(m_device, report, sizeof report, 0) > 0; ++i) {
        }
    }

    // The flag is never cleared, so every later ReadSome on this transport returns kClosed.
    void Wake() override { m_closing.store(true); }

private:
    hid_device* m_device;
    std::atomic<bool> m_closing{false};
    PendingBytes m_pending;
};

class PipeTransport final : public Transport {
public:
    PipeTransport(libusb_device_handle* handle, int interface, uint8_t in, uint8_t out)
        : m_handle(handle), m_interface(interface), m_in(in), m_out(out) {}
    // Releases the interface claimed in OpenPipe before closing the handle.
    ~PipeTransport() override {
        libusb_release_interface(m_handle, m_interface);
        libusb_close(m_handle);
    }

    int ReadSome(uint8_t* buffer, int capacity, int waitMs, int32_t& error) override {
        if (!m_pending.Empty())
            return m_pending.Take(buffer, capacity);
        const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
        // A transfer of up to 16384 bytes is read whole, then handed out through m_pending.
        uint8_t chunk[16384];
        for (;;) {
            if (m_closing.load())
                return kClosed;
            int got = 0;
            // The slice is at least 1 ms, because libusb treats a timeout of 0 as waiting without
            // limit, which would keep Wake from ending the read.
            int slice = std::max(1, std::min(kSliceMs, MsLeft(deadline)));
            int rc = libusb_bulk_transfer(m_handle, m_in, chunk, sizeof chunk, &got, slice);
            // Bytes that arrived count even when the transfer also reports a timeout or an error.
            if (got > 0) {
                m_pending.Put(chunk, got);
                return m_pending.Take(buffer, capacity);
            }
            // A timeout only ends this slice; any other error fails the read.
            if (rc != 0 && rc != LIBUSB_ERROR_TIMEOUT) {
                error = ZVDS_ERROR_COMMUNICATION;
                return kFailed;
            }
            if (MsLeft(deadline) == 0)
                return 0;
        }
    }

    bool Write(const uint8_t* bytes, int count, int32_t& error) override {
        for (int done = 0; done < count;) {
            int put = 0;
            int rc = libusb_bulk_transfer(m_handle, m_out, const_cast<uint8_t*>(bytes + done),
                                          count - done, &put, 2000);
            // A transfer that sent some bytes before an error or the 2-second timeout is not a
            // failure, and the loop goes on with the rest. Only an error that sent nothing fails
            // the write.
            if (rc != 0 && put == 0) {
                error = ZVDS_ERROR_COMMUNICATION;
                return false;
            }
            done += put;
        }
        return true;
    }

    void DiscardInput() override {
        m_pending.Clear();
        uint8_t chunk[16384];
        int got = 0;
        // Each transfer waits 1 ms. The loop stops at the first one that errors or returns
        // nothing, or after kDiscardLimit transfers.
        for (int i = 0;
             i < kDiscardLimit &&
             libusb_bulk_transfer(m_handle, m_in, chunk, sizeof chunk, &got, 1) == 0 && got > 0;
             ++i) {
        }
    }

    void Wake() override { m_closing.store(true); }

private:
    libusb_device_handle* m_handle;
    int m_interface;
    uint8_t m_in;
    uint8_t m_out;
    std::atomic<bool> m_closing{false};
    PendingBytes m_pending;
};

// The bulk endpoints of a vendor-specific interface, if it has one pair.
bool FindPipe(const libusb_interface_descriptor& alt, uint8_t& in, uint8_t& out) {
    // Only vendor-specific interfaces qualify, so HID and serial-class interfaces are never taken
    // as pipes.
    if (alt.bInterfaceClass != LIBUSB_CLASS_VENDOR_SPEC)
        return false;
    in = out = 0;
    for (int e = 0; e < alt.bNumEndpoints; ++e) {
        const auto& ep = alt.endpoint[e];
        // The low two bits of bmAttributes give the transfer type, so interrupt and isochronous
        // endpoints are skipped.
        if ((ep.bmAttributes & 0x03) != LIBUSB_TRANSFER_TYPE_BULK)
            continue;
        // The first IN and the first OUT bulk endpoint are kept; any later ones are ignored.
        if (ep.bEndpointAddress & LIBUSB_ENDPOINT_IN)
            in = in ? in : ep.bEndpointAddress;
        else
            out = out ? out : ep.bEndpointAddress;
    }
    return in && out;
}

std::string UsbString(libusb_device_handle* handle, uint8_t index) {
    unsigned char text[128] = {};
    // Index 0 means the device has no such string. The read leaves one byte spare, so the text
    // stays null-terminated.
    if (!index || libusb_get_string_descriptor_ascii(handle, index, text, sizeof text - 1) <= 0)
        return {};
    return reinterpret_cast<char*>(text);
}

// Appends after the first count records and returns the new count. When hidapi failed to start,
// count comes back unchanged.
int EnumerateHid(zvds_usb_device* devices, int capacity, int count) {
    if (!HidReady())
        return count;
    // Vendor and product id 0 ask hidapi for every HID device; the usage page filter then picks
    // out the scanners.
    hid_device_info* list = hid_enumerate(0, 0);
    for (hid_device_info* info = list; info && count < capacity; info = info->next) {
        if (info->usage_page != kHidPosUsagePage)
            continue;
        zvds_usb_device& record = devices[count++];
        std::memset(&record, 0, sizeof record);
        CopyText(record.path, sizeof record.path, info->path ? info->path : "");
        CopyText(record.product, sizeof record.product, Narrow(info->product_string));
        CopyText(record.serialNumber, sizeof record.serialNumber, Narrow(info->serial_number));
        record.vendorId = info->vendor_id;
        record.productId = info->product_id;
        // hidapi gives -1 when the interface number is unknown, and that is stored as 0.
        record.interfaceNumber = static_cast<uint8_t>(std::max(0, info->interface_number));
        // Another HID interface of the same device makes it a composite one.
        bool composite = info->interface_number > 0;
        for (hid_device_info* other = list; other && !composite; other = other->next) {
            composite = other != info && other->vendor_id == info->vendor_id &&
                        other->product_id == info->product_id &&
                        other->interface_number != info->interface_number &&
                        std::wcscmp(other->serial_number ? other->serial_number : L"",
                                    info->serial_number ? info->serial_number : L"") == 0;
        }
        record.kind = composite ? ZVDS_USB_HID_POS_COMPOSITE : ZVDS_USB_HID_POS;
    }
    hid_free_enumeration(list);
    return count;
}

// Only the first alternate setting of each interface of the active configuration is examined.
int EnumeratePipes(zvds_usb_device* devices, int capacity, int count) {
    libusb_context* context = UsbContext();
    if (!context)
        return count;
    libusb_device** list = nullptr;
    ssize_t n = libusb_get_device_list(context, &list);
    for (ssize_t i = 0; i < n && count < capacity; ++i) {
        libusb_device* device = list[i];
        libusb_device_descriptor descriptor;
        libusb_config_descriptor* config = nullptr;
        // A device whose descriptors cannot be read, or that has no active configuration, is
        // skipped.
        if (libusb_get_device_descriptor(device, &descriptor) != 0 ||
            libusb_get_active_config_descriptor(device, &config) != 0)
            continue;
        for (int f = 0; f < config->bNumInterfaces && count < capacity; ++f) {
            if (config->interface[f].num_altsetting < 1)
                continue;
            const auto& alt = config->interface[f].altsetting[0];
            uint8_t in = 0;
            uint8_t out = 0;
            if (!FindPipe(alt, in, out))
                continue;
            libusb_device_handle* handle = nullptr;
            // A device this process cannot open is left out, so a data pipe without access rights
            // does not appear in the list.
            if (libusb_open(device, &handle) != 0)
                continue;
            // An interface that a kernel driver serves (a USB serial adapter,
            // for one) is not ours to take.
            if (libusb_kernel_driver_active(handle, alt.bInterfaceNumber) == 1) {
                libusb_close(handle);
                continue;
            }
            zvds_usb_device& record = devices[count++];
            std::memset(&record, 0, sizeof record);
            record.busNumber = libusb_get_bus_number(device);
            record.deviceAddress = libusb_get_device_address(device);
            record.interfaceNumber = alt.bInterfaceNumber;
            record.endpointIn = in;
            record.endpointOut = out;
            record.vendorId = descriptor.idVendor;
            record.productId = descriptor.idProduct;
            // The path names the bus, the address and the interface. For example, bus 1, address
            // 5, interface 0 gives usb:1:5:0.
            std::snprintf(record.path, sizeof record.path, "usb:%u:%u:%u", record.busNumber,
                          record.deviceAddress, record.interfaceNumber);
            CopyText(record.product, sizeof record.product, UsbString(handle, descriptor.iProduct));
            CopyText(record.serialNumber, sizeof record.serialNumber,
                     UsbString(handle, descriptor.iSerialNumber));
            record.kind = ZVDS_USB_DATA_PIPE;
            // The handle was only needed for the strings and the driver check; OpenPipe opens the
            // device again.
            libusb_close(handle);
        }
        libusb_free_config_descriptor(config);
    }
    // A negative count means no list was returned. The 1 drops the references libusb took on each
    // device.
    if (n >= 0)
        libusb_free_device_list(list, 1);
    return count;
}

// Finds the device again by bus, address, vendor id and product id. When nothing matches, rc stays
// LIBUSB_ERROR_NO_DEVICE and the result is ZVDS_ERROR_NOT_EXIST.
std::unique_ptr<Transport> OpenPipe(const zvds_usb_device& record, int32_t& error) {
    libusb_context* context = UsbContext();
    if (!context) {
        error = ZVDS_ERROR_NOT_INITIAL;
        return nullptr;
    }
    libusb_device** list = nullptr;
    ssize_t n = libusb_get_device_list(context, &list);
    libusb_device_handle* handle = nullptr;
    int rc = LIBUSB_ERROR_NO_DEVICE;
    for (ssize_t i = 0; i < n; ++i) {
        libusb_device_descriptor descriptor;
        if (libusb_get_bus_number(list[i]) != record.busNumber ||
            libusb_get_device_address(list[i]) != record.deviceAddress ||
            libusb_get_device_descriptor(list[i], &descriptor) != 0 ||
            descriptor.idVendor != record.vendorId || descriptor.idProduct != record.productId)
            continue;
        rc = libusb_open(list[i], &handle);
        break;
    }
    if (n >= 0)
        libusb_free_device_list(list, 1);
    if (rc == 0)
        rc = libusb_claim_interface(handle, record.interfaceNumber);
    if (rc != 0) {
        if (handle)
            libusb_close(handle);
        // Only an access error sets the hint text, which names the device node and the plugdev
        // group.
        if (rc == LIBUSB_ERROR_ACCESS)
            SetLastSerialOpenProblem(NoPermissionText(
                UsbDeviceNodePath(record.busNumber, record.deviceAddress), "plugdev"));
        error = rc == LIBUSB_ERROR_NO_DEVICE || rc == LIBUSB_ERROR_NOT_FOUND ? ZVDS_ERROR_NOT_EXIST
                : rc == LIBUSB_ERROR_ACCESS || rc == LIBUSB_ERROR_BUSY ? ZVDS_ERROR_ACCESS_DENIED
                                                                       : ZVDS_ERROR_COMMUNICATION;
        return nullptr;
    }
    return std::make_unique<PipeTransport>(handle, record.interfaceNumber, record.endpointIn,
                                           record.endpointOut);
}

} // namespace

// HID scanners fill the array first; data pipes get only the capacity that remains.
int EnumerateUsb(zvds_usb_device* devices, int capacity) {
    int count = EnumerateHid(devices, capacity, 0);
    return EnumeratePipes(devices, capacity, count);
}

std::unique_ptr<Transport> OpenUsb(const zvds_usb_device& device, int32_t& error) {
    // The hint text is cleared first, so zvds_last_open_text reports only problems set by this
    // open.
    SetLastSerialOpenProblem({});
    switch (device.kind) {
    case ZVDS_USB_DATA_PIPE:
        return OpenPipe(device, error);
    case ZVDS_USB_HID_POS:
    case ZVDS_USB_HID_POS_COMPOSITE: {
        if (!HidReady()) {
            error = ZVDS_ERROR_NOT_INITIAL;
            return nullptr;
        }
        if (device.path[0] == 0) {
            error = ZVDS_ERROR_INVALID_PARAMS;
            return nullptr;
        }
        hid_device* hid = hid_open_path(device.path);
        if (!hid) {
            if (LacksPermission(device.path))
                SetLastSerialOpenProblem(NoPermissionText(device.path, "plugdev"));
            // hidraw: a missing node means the device is gone; otherwise the
            // node exists but cannot be opened (permissions, held elsewhere).
            error = access(device.path, F_OK) != 0              ? ZVDS_ERROR_NOT_EXIST
                    : device.kind == ZVDS_USB_HID_POS_COMPOSITE ? ZVDS_ERROR_NOT_CHANGE_MI
                                                                : ZVDS_ERROR_ACCESS_DENIED;
            return nullptr;
        }
        return std::make_unique<HidTransport>(hid);
    }
    default:
        error = ZVDS_ERROR_INVALID_PARAMS;
        return nullptr;
    }
}

} // namespace tovarin::zvds
