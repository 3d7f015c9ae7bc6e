// The library's functions: a table of handles, each with the transport chosen
// at open and the bytes read past a terminator. A read holds the
// connection's read lock; zvds_close wakes it and waits for it to leave, so
// the port is really closed when zvds_close returns.
#include "device/zvds/zvds.h"

#include "device/zvds/PortLock.h"
#include "device/zvds/SerialLine.h"
#include "device/zvds/SerialPorts.h"
#include "device/zvds/Transport.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace tovarin::zvds {
namespace {

// Locks are taken readMutex first, then mutex; OpenWith and CloseConnection both keep that order.
// Current takes mutex alone and holds it only while copying.
struct Connection {
    std::mutex mutex; // guards transport
    // Shared, so a read or write keeps the transport alive while CloseConnection drops the
    // connection's copy.
    std::shared_ptr<Transport> transport;
    std::mutex readMutex; // one reader at a time; guards what follows
    // pending holds bytes read past a terminator; pendingPos counts how many of them were already
    // handed out.
    std::vector<uint8_t> pending;
    size_t pendingPos = 0;
    int lastByte = -1; // the last byte handed out, for a terminator split over two reads

    std::shared_ptr<Transport> Current() {
        std::lock_guard lock(mutex);
        return transport;
    }
};

// Maps handles to connections; next is the handle that the next zvds_create returns.
struct HandleTable {
    std::mutex mutex;
    std::map<zvds_handle, std::shared_ptr<Connection>> connections;
    zvds_handle next = 1;
};

HandleTable& Table() {
    static HandleTable table;
    return table;
}

// Returns a shared copy, so the connection outlives a concurrent zvds_destory while the caller
// still uses it.
std::shared_ptr<Connection> Find(zvds_handle handle) {
    HandleTable& table = Table();
    std::lock_guard lock(table.mutex);
    auto found = table.connections.find(handle);
    return found == table.connections.end() ? nullptr : found->second;
}

void SetError(int32_t* error, int32_t code) {
    if (error)
        *error = code;
}

// Closes the connection's transport once no read is using it.
void CloseConnection(Connection& connection) {
    std::shared_ptr<Transport> transport = connection.Current();
    if (!transport)
        return;
    // The wake comes first. A read blocked in ReadSome then returns kClosed and releases
    // readMutex; without it, taking the lock would wait out the reader's timeout.
    transport->Wake();
    std::lock_guard readLock(connection.readMutex);
    {
        std::lock_guard lock(connection.mutex);
        // Reset only if the same transport is still installed, because another close and open may
        // have run between Current and taking this lock.
        if (connection.transport == transport)
            connection.transport.reset();
    }
    connection.pending.clear();
    connection.pendingPos = 0;
    connection.lastByte = -1;
    transport.reset(); // the last reference: the port closes here
}

bool OpenWith(zvds_handle handle, int32_t* error,
              const std::function<std::unique_ptr<Transport>(int32_t&)>& open) {
    std::shared_ptr<Connection> connection = Find(handle);
    if (!connection) {
        SetError(error, ZVDS_ERROR_NOT_INITIAL);
        return false;
    }
    // Both locks are held across the open itself, so a read, clean or close on this handle waits
    // until the open has finished.
    std::lock_guard readLock(connection->readMutex);
    std::lock_guard lock(connection->mutex);
    if (connection->transport) {
        SetError(error, ZVDS_ERROR_ALREADY_OPEN);
        return false;
    }
    int32_t code = ZVDS_ERROR_NONE;
    std::unique_ptr<Transport> transport = open(code);
    if (!transport) {
        // A factory that fails without setting a code is reported as ZVDS_ERROR_UNKNOWN.
        SetError(error, code ? code : ZVDS_ERROR_UNKNOWN);
        return false;
    }
    connection->transport = std::move(transport);
    connection->pending.clear();
    connection->pendingPos = 0;
    connection->lastByte = -1;
    SetError(error, ZVDS_ERROR_NONE);
    return true;
}

// The end of the first terminator among buffer[from, to), or -1. The byte
// before `from` may come from the previous read (lastByte).
int FindTerminator(const uint8_t* buffer, int from, int to, const uint8_t* terminator, int length,
                   int lastByte) {
    if (!terminator || length <= 0)
        return -1;
    // memchr finds the terminator's final byte, then the bytes before it are checked backwards.
    // Example: terminator CR LF in "a b CR LF", from 0 to 4: LF is at 3, CR at 2 matches, and the
    // result is 4.
    const uint8_t final = terminator[length - 1];
    for (int i = from; i < to;) {
        const void* hit = std::memchr(buffer + i, final, static_cast<size_t>(to - i));
        if (!hit)
            return -1;
        const int at = static_cast<int>(static_cast<const uint8_t*>(hit) - buffer);
        bool match = true;
        for (int k = 1; k < length && match; ++k) {
            const int index = at - k;
            // Index -1 is the byte before the buffer (lastByte). Earlier indices give -1, which
            // matches no byte, so only one byte of an earlier read can complete a terminator.
            const int byte = index >= 0 ? buffer[index] : (index == -1 ? lastByte : -1);
            match = byte == terminator[length - 1 - k];
        }
        if (match)
            return at + 1;
        i = at + 1;
    }
    return -1;
}

} // namespace
} // namespace tovarin::zvds

using namespace tovarin::zvds;

extern "C" {

int zvds_enum_serial_ports(zvds_serial_settings* ports, int capacity) {
    if (!ports || capacity <= 0)
        return 0;
    int count = 0;
    for (const std::string& path : SerialPortPaths()) {
        // Ports beyond capacity are not numbered by this call.
        if (count == capacity)
            break;
        // Each record is zeroed apart from its port number.
        std::memset(&ports[count], 0, sizeof ports[count]);
        ports[count++].port = SerialPortNumber(path);
    }
    return count;
}

int zvds_detect_serial_settings(zvds_serial_settings* ports, int count, int timeoutMs) {
    if (!ports || count <= 0)
        return 0;
    // Ports are probed side by side: a silent port costs its time-outs once,
    // not once per port.
    std::vector<std::thread> probes;
    probes.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Each thread writes only its own record, so no locking is needed. A port that gave no
        // answer gets baudRate 0 and keeps its other fields.
        probes.emplace_back([record = &ports[i], timeoutMs] {
            zvds_serial_settings found = *record;
            if (DetectSerialSettings(found, timeoutMs))
                *record = found;
            else
                record->baudRate = 0;
        });
    }
    for (auto& probe : probes)
        probe.join();
    // Returns count whatever the probes found; a found port is one with a non-zero baudRate.
    return count;
}

int zvds_enum_usb_device(zvds_usb_device* devices, int capacity) {
    if (!devices || capacity <= 0)
        return 0;
    return EnumerateUsb(devices, capacity);
}

zvds_handle zvds_create(void) {
    HandleTable& table = Table();
    std::lock_guard lock(table.mutex);
    zvds_handle handle = table.next++;
    // Handle 0 is skipped when the counter wraps, so 0 is never handed out.
    if (table.next == 0)
        table.next = 1;
    table.connections.emplace(handle, std::make_shared<Connection>());
    return handle;
}

void zvds_destory(zvds_handle handle) {
    std::shared_ptr<Connection> connection;
    {
        HandleTable& table = Table();
        std::lock_guard lock(table.mutex);
        auto found = table.connections.find(handle);
        if (found == table.connections.end())
            return;
        connection = found->second;
        // Removed from the table first, so no new call can find it. The transport is closed only
        // after the table lock is released, because closing waits for any running read.
        table.connections.erase(found);
    }
    CloseConnection(*connection);
}

int zvds_open_com(zvds_handle handle, const zvds_serial_settings* settings, int32_t* error) {
    if (!settings) {
        SetError(error, ZVDS_ERROR_INVALID_PARAMS);
        return 0;
    }
    const zvds_serial_settings record = *settings;
    return OpenWith(handle, error, [&record](int32_t& code) -> std::unique_ptr<Transport> {
        // The port number must already have been given out, by enumeration or
        // zvds_serial_port_number. An unknown number gives ZVDS_ERROR_NOT_EXIST.
        const std::string path = SerialPortPath(record.port);
        if (path.empty()) {
            code = ZVDS_ERROR_NOT_EXIST;
            return nullptr;
        }
        return OpenSerial(path, record, code);
    });
}

int zvds_open_usb(zvds_handle handle, const zvds_usb_device* device, int mode, int32_t* error) {
    // Only mode 3 is accepted; any other value gives ZVDS_ERROR_INVALID_PARAMS.
    if (!device || mode != 3) {
        SetError(error, ZVDS_ERROR_INVALID_PARAMS);
        return 0;
    }
    const zvds_usb_device record = *device;
    return OpenWith(handle, error, [&record](int32_t& code) { return OpenUsb(record, code); });
}

int zvds_is_open(zvds_handle handle) {
    std::shared_ptr<Connection> connection = Find(handle);
    return connection && connection->Current() ? 1 : 0;
}

int zvds_close(zvds_handle handle) {
    std::shared_ptr<Connection> connection = Find(handle);
    if (!connection)
        return 0;
    CloseConnection(*connection);
    return 1;
}

int zvds_change_serial_settings(zvds_handle handle, const zvds_serial_settings* settings) {
    std::shared_ptr<Connection> connection = Find(handle);
    std::shared_ptr<Transport> transport = connection ? connection->Current() : nullptr;
    // USB transports keep the default ApplySerial, so this returns 0 for them.
    return transport && settings && transport->ApplySerial(*settings) ? 1 : 0;
}

int zvds_clean(zvds_handle handle, int /*what*/) {
    std::shared_ptr<Connection> connection = Find(handle);
    if (!connection)
        return 0;
    // The read lock makes the clean wait for any running read, so pending cannot be refilled while
    // it is cleared. The what argument is ignored.
    std::lock_guard readLock(connection->readMutex);
    std::shared_ptr<Transport> transport = connection->Current();
    if (!transport)
        return 0;
    connection->pending.clear();
    connection->pendingPos = 0;
    connection->lastByte = -1;
    transport->DiscardInput();
    return 1;
}

int zvds_write(zvds_handle handle, const unsigned char* bytes, int count) {
    std::shared_ptr<Connection> connection = Find(handle);
    std::shared_ptr<Transport> transport = connection ? connection->Current() : nullptr;
    // Writes do not take readMutex, so they may run while a read waits. A count of 0 writes
    // nothing and returns 1.
    if (!transport || !bytes || count < 0)
        return 0;
    int32_t error = 0;
    return transport->Write(bytes, count, error) ? 1 : 0;
}

int zvds_read_until(zvds_handle handle, unsigned char* buffer, int capacity, int timeoutMs,
                    int mode, const unsigned char* terminator, int terminatorLength,
                    int32_t* error) {
    SetError(error, ZVDS_ERROR_NONE);
    std::shared_ptr<Connection> connection = Find(handle);
    if (!connection) {
        SetError(error, ZVDS_ERROR_NOT_OPEN);
        return 0;
    }
    if (!buffer || capacity <= 0) {
        SetError(error, ZVDS_ERROR_INVALID_PARAMS);
        return 0;
    }
    std::lock_guard readLock(connection->readMutex);
    std::shared_ptr<Transport> transport = connection->Current();
    if (!transport) {
        SetError(error, ZVDS_ERROR_NOT_OPEN);
        return 0;
    }
    using Clock = std::chrono::steady_clock;
    // A negative timeout counts as 0.
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(0, timeoutMs));
    auto msLeft = [&deadline] {
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        return left > 0 ? static_cast<int>(left) : 0;
    };
    Connection& c = *connection;
    int n = 0;
    while (n < capacity) {
        const int before = n;
        bool fromPending = false;
        if (c.pendingPos < c.pending.size()) {
            const int take =
                std::min(capacity - n, static_cast<int>(c.pending.size() - c.pendingPos));
            std::memcpy(buffer + n, c.pending.data() + c.pendingPos, static_cast<size_t>(take));
            c.pendingPos += static_cast<size_t>(take);
            n += take;
            fromPending = true;
        } else {
            // The first chunk, and every chunk in ZVDS_READ_FILL mode, waits for what is left of
            // timeoutMs. Otherwise a mode of 0 or more is the wait in ms for each further chunk,
            // not capped by the deadline, and a negative mode takes only what is already there.
            // Example: with timeout 1000 and mode 20, the first bytes may take up to 1000 ms, then
            // each further chunk 20 ms.
            int wait = 0;
            if (n == 0 || mode == ZVDS_READ_FILL)
                wait = msLeft();
            else if (mode >= 0)
                wait = mode;
            int32_t code = ZVDS_ERROR_NONE;
            const int got = transport->ReadSome(buffer + n, capacity - n, wait, code);
            if (got == Transport::kClosed) {
                SetError(error, ZVDS_ERROR_NOT_OPEN);
                // A close during the read ends it with ZVDS_ERROR_NOT_OPEN, and the bytes already
                // gathered are still returned.
                break;
            }
            if (got == Transport::kFailed) {
                SetError(error, code ? code : ZVDS_ERROR_COMMUNICATION);
                break;
            }
            // When nothing more comes in time, the read ends without an error. If no terminator is
            // found, a full buffer also ends it.
            if (got == 0)
                break;
            n += got;
        }
        // Only the bytes added in this step are searched. The byte before them comes from this
        // call or, at the start, from lastByte, so a two-byte terminator split across calls is
        // still found.
        const int end = FindTerminator(buffer, before, n, terminator, terminatorLength,
                                       before > 0 ? buffer[before - 1] : c.lastByte);
        if (end >= 0) {
            // Bytes after the terminator wait for the next read.
            if (fromPending) {
                // The bytes past the terminator came from pending, so pendingPos steps back over
                // them. Example: if 10 pending bytes were taken and the terminator ends at 4,
                // pendingPos moves back by 6.
                c.pendingPos -= static_cast<size_t>(n - end);
            } else {
                // Bytes read from the transport past the terminator become the new pending;
                // pending was empty in this branch.
                c.pending.assign(buffer + end, buffer + n);
                c.pendingPos = 0;
            }
            n = end;
            break;
        }
        if (fromPending && c.pendingPos == c.pending.size()) {
            c.pending.clear();
            c.pendingPos = 0;
        }
    }
    // Remembered so that the next call can complete a terminator whose first byte ended this one.
    if (n > 0)
        c.lastByte = buffer[n - 1];
    return n;
}

int zvds_get_kernel_info(const wchar_t* /*path*/, zvds_kernel_info* /*info*/,
                         int32_t* /*reserved*/) {
    // Kernel info is not provided; the result is always 0.
    return 0;
}

int zvds_update_firmware_file(zvds_handle /*handle*/, const wchar_t* /*path*/, int /*packetSize*/,
                              zvds_upgrade_progress* /*progress*/, void* /*reserved*/,
                              int32_t* error) {
    SetError(error, ZVDS_ERROR_NO_UPDATE_OBJECT);
    return 0;
}

int zvds_serial_port_path(int port, char* buffer, int capacity) {
    const std::string path = SerialPortPath(port);
    // capacity must exceed the length to hold the null byte. 0 means an unknown number or a buffer
    // too small.
    if (path.empty() || !buffer || capacity <= static_cast<int>(path.size()))
        return 0;
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return static_cast<int>(path.size());
}

int zvds_serial_port_number(const char* path) {
    // A non-empty path is given a number even if no such port exists.
    return path && *path ? SerialPortNumber(path) : 0;
}

int zvds_hold_serial_port(int port, int32_t* error, int32_t* holderPid) {
    // holderPid starts at 0. HoldPort's code and holder are then passed out as given, even on
    // success.
    SetError(holderPid, 0);
    const std::string path = SerialPortPath(port);
    if (path.empty()) {
        SetError(error, ZVDS_ERROR_NOT_EXIST);
        return 0;
    }
    int32_t code = ZVDS_ERROR_NONE;
    int32_t holder = 0;
    const bool held = HoldPort(path, code, holder);
    SetError(error, code);
    SetError(holderPid, holder);
    return held ? 1 : 0;
}

int zvds_release_serial_port(int port) {
    const std::string path = SerialPortPath(port);
    if (path.empty())
        return 0;
    // Returns 1 for any known number, whatever ReleasePort found.
    ReleasePort(path);
    return 1;
}

int zvds_last_open_text(char* buffer, int capacity) {
    const std::string text = LastSerialOpenProblem();
    // Same rule as zvds_serial_port_path: 0 when there is no text, or when it does not fit with
    // its null byte.
    if (text.empty() || !buffer || capacity <= static_cast<int>(text.size()))
        return 0;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size());
}

} // extern "C"
