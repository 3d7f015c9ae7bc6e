// The device communication library: fifteen plain C functions through which
// every byte to and from a scanner travels (serial ports, USB HID
// point-of-sale, USB data pipe). Handles are non-zero 32-bit values; failures
// are a zero result plus an error code written through the error pointer.
// All functions are thread-safe; zvds_close may be called while another
// thread is inside zvds_read_until on the same handle (the read then returns
// 0 at once with error 3).
#pragma once

#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t zvds_handle;

// Error codes written through the error pointers.
enum {
    ZVDS_ERROR_NONE = 0,
    ZVDS_ERROR_UNKNOWN = 1,
    ZVDS_ERROR_NOT_EXIST = 2,
    ZVDS_ERROR_NOT_OPEN = 3,
    ZVDS_ERROR_ALREADY_OPEN = 4,
    ZVDS_ERROR_ACCESS_DENIED = 5, // e.g. the port is held by another program
    ZVDS_ERROR_NOT_INITIAL = 6,
    ZVDS_ERROR_NOT_CHANGE_MI = 7,
    ZVDS_ERROR_INVALID_PARAMS = 8,
    ZVDS_ERROR_INVALID_FILE_FORMAT = 9,
    ZVDS_ERROR_FILENAME_EXT = 10,
    ZVDS_ERROR_COMMUNICATION = 11, // e.g. the port vanished
    ZVDS_ERROR_MALLOC = 12,
    ZVDS_ERROR_UPDATE_FAILED = 13,
    ZVDS_ERROR_NO_UPDATE_OBJECT = 14
};

// USB interface kinds (byte 508 of the USB device record).
enum { ZVDS_USB_DATA_PIPE = 1, ZVDS_USB_HID_POS = 2, ZVDS_USB_HID_POS_COMPOSITE = 3 };

// zvds_read_until modes: what a read does once the first byte has arrived.
enum {
    ZVDS_READ_FILL = -1,     // keep reading until the buffer is full, the
                             // terminator arrived or the time-out ran out
    ZVDS_READ_AVAILABLE = -2 // return what has arrived (up to the terminator)
    // a value >= 0: keep reading while each further byte arrives within that
    // many milliseconds of the previous one
};

// Serial settings record, 12 bytes.
typedef struct zvds_serial_settings {
    int32_t port;     // port number, 1.. (shown as COM<port>)
    int32_t baudRate; // 0 = no scanner found on the port
    uint8_t dataBits; // 5..8
    uint8_t stopBits; // 0 = 1, 1 = 1.5, 2 = 2
    uint8_t parity;   // 0 none, 1 odd, 2 even, 3 mark, 4 space
    uint8_t spare;
} zvds_serial_settings;

// USB device record, 512 bytes. Callers use only `kind`; the rest is the
// library's own description of where the device is.
typedef struct zvds_usb_device {
    char path[256];    // hidraw path, or "usb:<bus>:<address>:<interface>"
    char product[128]; // product string as UTF-8, may be empty
    char serialNumber[64];
    uint16_t vendorId;
    uint16_t productId;
    uint8_t busNumber;
    uint8_t deviceAddress;
    uint8_t interfaceNumber;
    uint8_t endpointIn;  // data pipe only
    uint8_t endpointOut; // data pipe only
    uint8_t reserved[51];
    int32_t kind; // ZVDS_USB_*; at byte 508
} zvds_usb_device;

// Kernel information from a firmware file, 524 bytes, little-endian.
// Strings are narrow and NUL-terminated. Bytes from 68 on depend on the
// file kind (see the firmware documentation).
typedef struct zvds_kernel_info {
    uint8_t reserved[8];
    int32_t kind;          // 0 unspecified, 1 package, 2 firmware image, 3 NFP
    char hardwareName[32]; // at 12
    char version[24];      // at 44
    uint8_t kindFields[456];
} zvds_kernel_info;

// Progress of a firmware update, 84 bytes; written by the library while the
// update runs and polled by another thread.
typedef struct zvds_upgrade_progress {
    int32_t phasePercent[4];
    int32_t phase; // 0..3
    int32_t unused1;
    int32_t moduleIndex;
    uint8_t unused2[8];
    uint8_t moduleKinds[48];
} zvds_upgrade_progress;

#ifdef __cplusplus
static_assert(sizeof(zvds_serial_settings) == 12, "serial settings record is 12 bytes");
static_assert(sizeof(zvds_usb_device) == 512, "USB device record is 512 bytes");
static_assert(offsetof(zvds_usb_device, kind) == 508, "USB kind sits at byte 508");
static_assert(sizeof(zvds_kernel_info) == 524, "kernel information record is 524 bytes");
static_assert(offsetof(zvds_kernel_info, hardwareName) == 12, "hardware name at 12");
static_assert(offsetof(zvds_kernel_info, version) == 44, "version at 44");
static_assert(sizeof(zvds_upgrade_progress) == 84, "upgrade progress record is 84 bytes");
static_assert(offsetof(zvds_upgrade_progress, moduleKinds) == 36, "module kinds at 36");
#endif

// Fills the port numbers of up to `capacity` zeroed records (other fields
// stay zero); returns the number of ports. Ports are the system's serial
// ports, then the extra paths the program installed with
// SetExtraSerialPortSource (SerialPorts.h). A path keeps its number for the
// life of the process.
int zvds_enum_serial_ports(zvds_serial_settings* ports, int capacity);

// Probes each of the `count` records' ports with an identity query at the
// usual baud rates (115200 first), `timeoutMs` per attempt. A port where a
// scanner answered gets baud rate, data bits, stop bits and parity; others
// keep baud rate 0. Returns the number of records examined.
int zvds_detect_serial_settings(zvds_serial_settings* ports, int count, int timeoutMs);

// Fills up to `capacity` zeroed USB records; returns the device count.
int zvds_enum_usb_device(zvds_usb_device* devices, int capacity);

zvds_handle zvds_create(void);
void zvds_destory(zvds_handle handle);

int zvds_open_com(zvds_handle handle, const zvds_serial_settings* settings, int32_t* error);
// mode 3: open the scanner's interface as recorded (HID-POS or data pipe).
int zvds_open_usb(zvds_handle handle, const zvds_usb_device* device, int mode, int32_t* error);
int zvds_is_open(zvds_handle handle);
int zvds_close(zvds_handle handle);
int zvds_change_serial_settings(zvds_handle handle, const zvds_serial_settings* settings);
// Discards pending input (what = 0).
int zvds_clean(zvds_handle handle, int what);
int zvds_write(zvds_handle handle, const unsigned char* bytes, int count);

// Reads at most `capacity` bytes. Waits up to `timeoutMs` for the first byte,
// then continues as `mode` says; stops right after the terminator (bytes
// after it stay pending for the next read). Returns the bytes read: 0 with
// error 0 when none arrived in time. Error 3 (closed meanwhile) or 11 (the
// port failed or vanished) says why a read stopped early; bytes that came
// before are still returned.
int zvds_read_until(zvds_handle handle, unsigned char* buffer, int capacity, int timeoutMs,
                    int mode, const unsigned char* terminator, int terminatorLength,
                    int32_t* error);

// Firmware files and updates: not available in this build; both return 0
// (zvds_update_firmware_file sets error 14).
int zvds_get_kernel_info(const wchar_t* path, zvds_kernel_info* info, int32_t* reserved);
int zvds_update_firmware_file(zvds_handle handle, const wchar_t* path, int packetSize,
                              zvds_upgrade_progress* progress, void* reserved, int32_t* error);

// Beyond the fifteen: the device path of a port number (for showing beside
// "COM<n>"). Returns the path length, 0 for an unknown port.
int zvds_serial_port_path(int port, char* buffer, int capacity);
// The number of a port path (given one on first sight), 0 for an empty path.
// Lets a caller open a port it knows by path.
int zvds_serial_port_number(const char* path);
// Holds a serial port for the length of a command: opens it and takes its
// lock, so that the opens and closes of the command's handles never leave
// it free for another program. Opens of this process share the hold's
// lock. Holds nest; each needs a release. Returns 1, or 0 with the error:
// 5 with *holderPid the PID of the program that has the port (-1 when it
// cannot be found) when it is in use, 5 with *holderPid 0 when the port may
// not be opened, 2 when it does not exist, 8 when it is not a terminal.
int zvds_hold_serial_port(int port, int32_t* error, int32_t* holderPid);
int zvds_release_serial_port(int port);
// Why the last serial or USB open (or hold) on the calling thread failed, in
// words (e.g. "the port refused 14400 baud 8N1 (Invalid argument)", or a
// missing permission with the group to join, "dialout" or "plugdev"); the
// text length, 0 when there is nothing to say.
int zvds_last_open_text(char* buffer, int capacity);

#ifdef __cplusplus
}
#endif
