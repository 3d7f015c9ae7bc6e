/*
 * Finds scanners on USB and on serial ports, identifies each through text queries, and keeps them
 * as a list of links, one of which at a time is open as the current device. A conversation writes
 * a command with WriteText, which first drains the replies still owed to earlier frames, then
 * collects one reply with ReadReply or ReadImageReply through the shared CollectReply loop. The
 * receive buffer, the owed-reply count and the abort flag are shared by all reads. CloseDevice may
 * run on another thread: it raises the abort flag, then detaches the handle under m_currentMutex
 * and closes it outside the lock.
 */
#include "device/CZADaruVuzovuMnt.h"

#include "base/LanguageTable.h"
#include "base/Singleton.h"
#include "device/CommandTransaction.h"
#include "device/DeviceText.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <thread>

namespace tovarin {

namespace {

// The frame end every read stops at: ";" followed by ETX, passed with its length 2 to
// zvds_read_until.
const unsigned char kTerminator[2] = {';', 0x03};

// An identity value: the part after the first ":" (all of it without one),
// less one leading blank, with every CR LF pair removed.
std::string IdentityValue(const std::string& value) {
    // Example: "PDN: AB\r\nC" becomes "AB\r\nC" after the colon and blank, then "ABC" once the CR
    // LF pair is removed.
    const size_t colon = value.find(':');
    std::string text = colon == std::string::npos ? value : value.substr(colon + 1);
    if (!text.empty() && text[0] == ' ')
        text.erase(0, 1);
    // The search restarts from the beginning after each erase, so pairs that only meet after an
    // earlier removal are removed too.
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;)
        text.erase(at, 2);
    return text;
}

// The firmware version named in a system information text: the value of the
// first line whose label mentions "firmware" (any letter case).
std::string FirmwareVersionOf(const std::string& systemInformation) {
    size_t start = 0;
    while (start < systemInformation.size()) {
        // A CR LF ending gives an empty line between '\r' and '\n'; it has no colon and is passed
        // over. Example: "Model: X\r\nFirmware Ver: 1.2 \r\n" yields "1.2".
        size_t end = systemInformation.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = systemInformation.size();
        const std::string line = systemInformation.substr(start, end - start);
        const size_t colon = line.find(':');
        if (colon != std::string::npos) {
            std::string label = line.substr(0, colon);
            std::transform(label.begin(), label.end(), label.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (label.find("firmware") != std::string::npos) {
                std::string value = line.substr(colon + 1);
                const size_t first = value.find_first_not_of(" \t");
                const size_t last = value.find_last_not_of(" \t");
                // A label that matches with a blank value yields an empty string and ends the
                // search; later lines are not tried.
                return first == std::string::npos ? std::string()
                                                  : value.substr(first, last - first + 1);
            }
        }
        start = end + 1;
    }
    return {};
}

} // namespace

CZADaruVuzovuMnt::CZADaruVuzovuMnt() : m_receive(kInitialReceiveCapacity) {}

CZADaruVuzovuMnt::~CZADaruVuzovuMnt() {
    // Runs before the list is cleared, so m_current never points into a freed link while the
    // handle is closed.
    ReleaseDevice(); // nobody reads any more: the owed replies can be waited out
    m_devices.clear();
}

// Asked for by the windows and by the wait dialog's worker.
using ManagerSingleton = Singleton<CZADaruVuzovuMnt, SingletonThreads::kAny>;

CZADaruVuzovuMnt& CZADaruVuzovuMnt::Instance() {
    return ManagerSingleton::Instance();
}

void CZADaruVuzovuMnt::DeleteInstance() {
    ManagerSingleton::Delete();
}

int CZADaruVuzovuMnt::EnumerateDevices() {
    // Also raises the abort flag, which is cleared again just below so the detection reads are not
    // cut short.
    CloseDevice(0); // the current device is one of the links about to go
    m_devices.clear();
    SetAbort(false);

    std::vector<zvds_usb_device> usb(256);
    std::memset(usb.data(), 0, usb.size() * sizeof(zvds_usb_device));
    // The library fills at most 256 records and returns how many it filled; each one becomes a USB
    // link, identified or not.
    const int usbCount = zvds_enum_usb_device(usb.data(), static_cast<int>(usb.size()));
    for (int i = 0; i < usbCount; ++i) {
        auto link = std::make_unique<DeviceLink>();
        link->kind = DeviceLink::kUsb;
        link->usbRecord = usb[static_cast<size_t>(i)];
        m_devices.push_back(std::move(link));
    }

    const int savedTimeout = ReadTimeout();
    // Probing is done with a 100 ms read time-out so silent ports are skipped quickly; the
    // caller's time-out is restored after the probe.
    SetReadTimeout(kDetectReadTimeoutMs);
    std::vector<zvds_serial_settings> ports(256);
    std::memset(ports.data(), 0, ports.size() * sizeof(zvds_serial_settings));
    const int portCount = zvds_enum_serial_ports(ports.data(), static_cast<int>(ports.size()));
    if (portCount > 0) {
        const int examined =
            zvds_detect_serial_settings(ports.data(), portCount, kDetectReadTimeoutMs);
        for (int i = 0; i < examined; ++i) {
            // A port where detection found no scanner is left with baud rate 0 and is not listed.
            if (ports[static_cast<size_t>(i)].baudRate == 0)
                continue;
            auto link = std::make_unique<DeviceLink>();
            link->kind = DeviceLink::kSerial;
            link->serialRecord = ports[static_cast<size_t>(i)];
            m_devices.push_back(std::move(link));
        }
    }
    SetReadTimeout(savedTimeout);

    // Each link is opened, queried and closed in turn, so no device is left open when the
    // enumeration returns.
    IdentifyDevices();
    return DeviceCount();
}

void CZADaruVuzovuMnt::IdentifyDevices() {
    for (auto& link : m_devices)
        IdentifyOne(*link);
}

void CZADaruVuzovuMnt::IdentifyOne(DeviceLink& link) {
    if (!OpenDevice(link))
        return; // listed all the same, with empty identity strings
    CommandTransaction transaction(*this);
    // One query asks for three records; the loop below matches them by name rather than by
    // position.
    transaction.SendQuery("@QRYSYS,PDN,PSN", "");
    // A device that refuses one of the three still tells the other two.
    for (const ReplyRecord& record : transaction.LastRecords()) {
        if (!record.Ok())
            continue;
        if (record.name == "QRYSYS")
            link.systemInformation = record.value;
        else if (record.name == "QRYPDN")
            link.productName = IdentityValue(record.value);
        else if (record.name == "QRYPSN")
            link.serialNumber = IdentityValue(record.value);
    }
    // The pause before the second query comes from SetIdentifyPause and is 1000 ms unless changed.
    if (m_identifyPauseMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(m_identifyPauseMs));
    auto basic = transaction.SendQuery("BASQSY", "");
    // The device is closed right after the second query and before its reply is stored; a link
    // that failed to open returned earlier with empty identity strings.
    ReleaseDevice();
    if (basic && !basic->empty() && basic->front().name == "BASQSY") {
        const std::string& value = basic->front().value;
        // The second reply is appended after a CR LF pair, so the firmware search below looks
        // through both texts.
        link.systemInformation =
            link.systemInformation.empty() ? value : link.systemInformation + "\r\n" + value;
    }
    link.firmwareVersion = FirmwareVersionOf(link.systemInformation);
}

void CZADaruVuzovuMnt::RemoveUnmatchedDevices() {
    DeviceLink* current = CurrentDevice();
    // The current link is closed before it is erased, so m_current never refers to a destroyed
    // link.
    if (current && !current->HasModel())
        CloseDevice(0);
    std::erase_if(m_devices,
                  [](const std::unique_ptr<DeviceLink>& link) { return !link->HasModel(); });
}

DeviceLink& CZADaruVuzovuMnt::AddDevice(std::unique_ptr<DeviceLink> link) {
    m_devices.push_back(std::move(link));
    // The reference stays valid while the link remains in the list: growing the vector moves only
    // the owning pointer, not the DeviceLink.
    return *m_devices.back();
}

bool CZADaruVuzovuMnt::OpenDevice(DeviceLink& link) {
    DeviceLink* current = CurrentDevice();
    // Only one device is open at a time; opening another closes the current one first.
    if (current && current != &link)
        CloseDevice(0);
    zvds_handle old = 0;
    {
        std::lock_guard lock(m_currentMutex);
        // When this link is already current or still holds a handle, that handle is detached under
        // the lock and then closed outside it. Every opening therefore starts from a new handle.
        old = link.handle;
        link.handle = 0;
        if (m_current == &link)
            m_current = nullptr;
    }
    if (old != 0) {
        zvds_close(old);
        zvds_destory(old);
    }
    const zvds_handle handle = zvds_create();
    if (handle == 0)
        return false;
    int32_t error = 0;
    int opened = 0;
    if (link.kind == DeviceLink::kSerial)
        opened = zvds_open_com(handle, &link.serialRecord, &error);
    else if (link.kind == DeviceLink::kUsb)
        opened = zvds_open_usb(handle, &link.usbRecord, 3, &error);
    else
        error = ZVDS_ERROR_INVALID_PARAMS;
    if (!opened) {
        zvds_destory(handle);
        std::lock_guard lock(m_currentMutex);
        // A failure the library reports as 0 is stored as ZVDS_ERROR_UNKNOWN, so LastError can
        // tell it apart from success. m_lastOpenError keeps it for LastError once no device is
        // current.
        link.lastError = error ? error : ZVDS_ERROR_UNKNOWN;
        m_lastOpenError = link.lastError;
        return false;
    }
    {
        std::lock_guard lock(m_currentMutex);
        link.lastError = 0;
        link.handle = handle;
        m_current = &link;
        m_lastOpenError = 0;
    }
    // Clears the abort flag raised by any earlier CloseDevice; otherwise the first read on the new
    // opening would return at once. The input is then emptied of anything left on the port.
    SetAbort(false);
    zvds_clean(handle, 0);
    return true;
}

int CZADaruVuzovuMnt::CloseDevice(int delayMs) {
    {
        std::lock_guard lock(m_currentMutex);
        // With nothing open the abort flag is left alone, so a read that is not running is not cut
        // short.
        if (!m_current || m_current->handle == 0)
            return 1;
    }
    // The flag is raised outside the lock so that a read on another thread sees it at its next
    // step while this thread waits.
    SetAbort(true);
    if (delayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    zvds_handle handle = 0;
    {
        std::lock_guard lock(m_currentMutex);
        // Checked again because another thread may have closed the device during the delay.
        if (!m_current)
            return 1;
        handle = m_current->handle;
        m_current->handle = 0;
        m_current = nullptr;
    }
    if (handle != 0) {
        zvds_close(handle); // returns once a running read has let go
        zvds_destory(handle);
    }
    return 1;
}

int CZADaruVuzovuMnt::ReleaseDevice() {
    // Only a device that has answered on this opening is waited for: one
    // silent from the start most likely owes nothing, and waiting on it
    // would make every failure on a dead port three time-outs longer.
    const zvds_handle handle = CurrentHandle();
    // m_answeredHandle is set by CollectReply when a reply arrives whole on this handle.
    if (handle != 0 && handle == m_answeredHandle)
        DropLateReplies(handle);
    return CloseDevice(0);
}

DeviceLink* CZADaruVuzovuMnt::CurrentDevice() const {
    std::lock_guard lock(m_currentMutex);
    return m_current;
}

bool CZADaruVuzovuMnt::IsOpen() const {
    return CurrentHandle() != 0;
}

zvds_handle CZADaruVuzovuMnt::CurrentHandle(DeviceLink** link) const {
    std::lock_guard lock(m_currentMutex);
    if (link)
        *link = m_current;
    return m_current ? m_current->handle : 0;
}

void CZADaruVuzovuMnt::StoreError(DeviceLink* link, int32_t error) {
    std::lock_guard lock(m_currentMutex);
    if (link && link == m_current)
        link->lastError = error;
}

int CZADaruVuzovuMnt::ChangeSerial(void (*change)(zvds_serial_settings&, int), int value) {
    // The lock is held across the library call, so a CloseDevice on another thread cannot destroy
    // the handle while the settings are changed.
    std::lock_guard lock(m_currentMutex);
    if (!m_current || m_current->handle == 0 || m_current->kind != DeviceLink::kSerial)
        return 0;
    zvds_serial_settings wanted = m_current->serialRecord;
    change(wanted, value);
    const int result = zvds_change_serial_settings(m_current->handle, &wanted);
    // The stored record is updated only when the library reports success.
    if (result)
        m_current->serialRecord = wanted; // a refused value leaves the record as the port is
    return result;
}

int CZADaruVuzovuMnt::SetBaudRate(int value) {
    // Each setter passes a lambda without captures, which converts to the plain function pointer
    // ChangeSerial takes.
    return ChangeSerial([](zvds_serial_settings& s, int v) { s.baudRate = v; }, value);
}
int CZADaruVuzovuMnt::SetDataBits(int value) {
    return ChangeSerial(
        [](zvds_serial_settings& s, int v) { s.dataBits = static_cast<uint8_t>(v); }, value);
}
int CZADaruVuzovuMnt::SetStopBits(int code) {
    return ChangeSerial(
        [](zvds_serial_settings& s, int v) { s.stopBits = static_cast<uint8_t>(v); }, code);
}
int CZADaruVuzovuMnt::SetParity(int code) {
    return ChangeSerial([](zvds_serial_settings& s, int v) { s.parity = static_cast<uint8_t>(v); },
                        code);
}

int CZADaruVuzovuMnt::ClearInput() {
    const zvds_handle handle = CurrentHandle();
    // Returns 1 only when a device is open and the library reports the input cleaned.
    return handle && zvds_clean(handle, 0) ? 1 : 0;
}

int CZADaruVuzovuMnt::WriteText(std::string_view text) {
    const zvds_handle handle = CurrentHandle();
    if (!handle)
        return 0;
    // Owed replies are read and counted first; the clean that follows then removes any other
    // input, including what was left after the wait ran out.
    DropLateReplies(handle);
    zvds_clean(handle, 0);
    // Values travel as the bytes they stand for (U+00NN is byte 0xNN).
    const std::string bytes = ValueToDeviceBytes(text);
    const int written = zvds_write(handle, reinterpret_cast<const unsigned char*>(bytes.data()),
                                   static_cast<int>(bytes.size()));
    NoteWritten(handle, written);
    return written;
}

int CZADaruVuzovuMnt::ResendText(std::string_view text) {
    // The flag tells DropLateReplies, called from WriteText, to skip its wait for this write only.
    m_resending = true;
    const int written = WriteText(text);
    m_resending = false;
    return written;
}

int CZADaruVuzovuMnt::LateReplyWait() const {
    // Example: with the default 2000 ms read time-out and no explicit wait, a late reply is waited
    // for up to 6000 ms after the last write.
    return m_lateReplyWaitMs > 0 ? m_lateReplyWaitMs : kLateReplyTimeouts * ReadTimeout();
}

void CZADaruVuzovuMnt::NoteWritten(zvds_handle handle, int result) {
    if (result <= 0)
        return;
    // The count is kept per handle: the first write on a new opening restarts it at 1. The
    // deadline always runs from the latest write.
    if (m_unansweredHandle != handle)
        m_unanswered = 0;
    m_unansweredHandle = handle;
    ++m_unanswered;
    m_lateReplyDeadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(LateReplyWait());
}

void CZADaruVuzovuMnt::DropLateReplies(zvds_handle handle) {
    if (m_unansweredHandle != handle) {
        m_unanswered = 0; // another opening: what it owed was dropped at the open
        m_unansweredHandle = handle;
    }
    if (m_resending)
        return; // the reply owed to the first sending answers the resend too
    // A reply counts as one frame end (";" ETX); the read stops at each.
    unsigned char chunk[4096];
    unsigned char last = 0;
    // Stops when every owed reply has ended, the abort flag is raised, the deadline passes or a
    // read returns nothing. Whatever is still owed after that is forgotten.
    while (m_unanswered > 0 && !AbortRequested()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              m_lateReplyDeadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0)
            break;
        int32_t error = 0;
        const int got = zvds_read_until(handle, chunk, sizeof chunk, static_cast<int>(left),
                                        ZVDS_READ_AVAILABLE, kTerminator, 2, &error);
        if (got <= 0)
            break;
        // A frame end can be split across two reads: when a read returns a single byte, it
        // completes a frame only if the previous read ended with ';'. Example: "...;" then "\x03"
        // counts as one reply.
        const bool ended = got >= 2 ? chunk[got - 2] == ';' && chunk[got - 1] == 0x03
                                    : last == ';' && chunk[0] == 0x03;
        last = chunk[got - 1];
        if (ended) {
            --m_unanswered;
            DeviceDebugMessage("=== 丢弃迟到的回复");
        }
    }
    m_unanswered = 0;
}

bool CZADaruVuzovuMnt::EnsureRoom(size_t& want) {
    if (m_receivedLength >= m_replySizeLimit)
        return false;
    // Example: with 16 MiB as the limit and 100 bytes short of it, this read asks for only 100
    // bytes rather than 10240.
    want = std::min<size_t>(kReadChunk, m_replySizeLimit - m_receivedLength);
    // Each read appends at the end; the buffer doubles only when less than
    // one read's worth of room is left, and never beyond the size limit.
    const size_t cap = std::max(m_replySizeLimit, kInitialReceiveCapacity);
    while (m_receivedLength + want > m_receive.size())
        m_receive.resize(std::max(m_receivedLength + want, std::min(m_receive.size() * 2, cap)));
    return true;
}

bool CZADaruVuzovuMnt::ReplyComplete(std::string_view bytes) {
    static const char kHeader[] = "\x02\x01"
                                  "0000";
    // Bytes shorter than the 6-byte header are compared only as far as they go. "\x02\x01" alone
    // therefore counts as the start of a framed reply and stays incomplete, while "OK" is complete
    // at once.
    const size_t n = std::min(bytes.size(), sizeof kHeader - 1);
    if (bytes.compare(0, n, std::string_view(kHeader, n)) != 0)
        return true; // not a framed reply: whatever came is all there is
    // A framed reply must be longer than 7 bytes, more than the 6-byte header alone, and end with
    // ";" ETX.
    return bytes.size() > 7 && bytes.substr(bytes.size() - 2) == ";\x03";
}

CZADaruVuzovuMnt::ReadStep CZADaruVuzovuMnt::ReadMore(zvds_handle handle, DeviceLink* link,
                                                      int timeoutMs, int32_t& error) {
    size_t want = 0;
    if (!EnsureRoom(want))
        return ReadStep::Full;
    const int got =
        zvds_read_until(handle, m_receive.data() + m_receivedLength, static_cast<int>(want),
                        timeoutMs, ZVDS_READ_AVAILABLE, kTerminator, 2, &error);
    // The library's error is stored on the link before the abort check, so LastError still reports
    // it after an aborted read.
    StoreError(link, error);
    if (AbortRequested()) {
        // An aborted read keeps no bytes, so ReplyBytes is empty afterwards.
        m_receivedLength = 0;
        return ReadStep::Aborted;
    }
    if (got <= 0)
        return ReadStep::Nothing;
    m_receivedLength += static_cast<size_t>(got);
    return ReadStep::Appended;
}

template <class Judge>
int CZADaruVuzovuMnt::CollectReply(int readTimeoutMs, int limitMs, Judge judge) {
    // Each reply starts at the front of the buffer, replacing the previous one.
    m_receivedLength = 0;
    m_readFailure.clear();
    DeviceLink* link = nullptr;
    const zvds_handle handle = CurrentHandle(&link);
    if (!handle)
        return 0;
    const std::string port = link ? link->PortText() : std::string("the device");
    const auto start = std::chrono::steady_clock::now();
    bool complete = false;
    try {
        for (;;) {
            int32_t error = 0;
            const ReadStep step = ReadMore(handle, link, readTimeoutMs, error);
            if (step == ReadStep::Aborted)
                return 0;
            if (step == ReadStep::Full) {
                m_readFailure = "reply from " + port + " exceeds " +
                                std::to_string(m_replySizeLimit) + " bytes; cut off";
                break;
            }
            if (step == ReadStep::Nothing)
                break;
            // The judge sees all the bytes gathered so far, not only the latest read.
            const ReplyState state = judge(ReplyBytes());
            if (state == ReplyState::Complete) {
                complete = true;
                break;
            }
            if (error != 0)
                break; // the port failed after these bytes
            // The overall time limit applies only to replies whose end cannot be foreseen; a sized
            // reply goes on while data keeps arriving within each read time-out.
            if (state == ReplyState::Unsized &&
                std::chrono::steady_clock::now() - start > std::chrono::milliseconds(limitMs))
                break;
        }
    } catch (const std::bad_alloc&) {
        m_readFailure = "out of memory reading the reply from " + port + " after " +
                        std::to_string(m_receivedLength) + " bytes";
        m_receivedLength = 0;
        // Frees the buffer entirely; EnsureRoom grows it again on the next reply.
        m_receive.clear();
        m_receive.shrink_to_fit();
    }
    // A reply that came to its end, even one the read had to wait out
    // (no ";" before ETX), is no longer owed.
    if (m_receivedLength > 0 && m_unansweredHandle == handle && m_unanswered > 0 &&
        (complete || m_receive[m_receivedLength - 1] == 0x03)) {
        --m_unanswered;
        m_answeredHandle = handle;
    }
    // Also returns 1 when no byte is kept but a failure was recorded, so the caller looks at
    // ReadFailure.
    return m_receivedLength > 0 || !m_readFailure.empty() ? 1 : 0;
}

int CZADaruVuzovuMnt::ReadReply(int timeoutMs) {
    int readTimeout = ReadTimeout();
    // Example: ReadReply(500) waits at most 500 ms per read and 500 ms overall. ReadReply(0) uses
    // the current read time-out per read and m_replyLimitMs (60000 ms by default) overall.
    if (timeoutMs > 0 && timeoutMs < readTimeout)
        readTimeout = timeoutMs;
    // A framed reply tells its end only when it arrives.
    return CollectReply(
        readTimeout, timeoutMs > 0 ? timeoutMs : m_replyLimitMs, [](std::string_view bytes) {
            return ReplyComplete(bytes) ? ReplyState::Complete : ReplyState::Unsized;
        });
}

size_t CZADaruVuzovuMnt::ExpectedImageLength(std::string_view bytes, bool sizeFlag,
                                             bool extraFlag) {
    if (bytes.size() < 32)
        return 0;
    // The length field begins 7 bytes after a header of 8 or 12 bytes, plus 2 when extraFlag is
    // set. When sizeFlag is set, it begins only after the first 'H' found within the next 31
    // bytes.
    const size_t header = (sizeFlag ? 8 : 12) + (extraFlag ? 2 : 0);
    size_t field = header + 7;
    size_t skipped = 0;
    if (sizeFlag) {
        const std::string_view window = bytes.substr(std::min(field, bytes.size()), 31);
        const size_t h = window.find('H');
        if (h == std::string_view::npos)
            return 0;
        skipped = h + 1;
        field += skipped;
    }
    if (field + 8 > bytes.size())
        return 0;
    uint32_t announced = 0;
    // Reads 8 hex digits, either letter case, most significant first. Example: "00000100"
    // announces 256.
    for (size_t i = 0; i < 8; ++i) {
        const char c = bytes[field + i];
        uint32_t digit = 0;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        announced = (announced << 4) | digit;
    }
    // Example: sizeFlag false, extraFlag false, 256 announced: 256 + 0 + 12 + 18 = 286 bytes in
    // all. With sizeFlag and an 'H' at offset 3 of the window, skipped is 4 and adds to the total.
    return static_cast<size_t>(announced) + skipped + header + 18;
}

int CZADaruVuzovuMnt::ReadImageReply(bool sizeFlag, bool extraFlag) {
    // Image data may hold the reply terminator anywhere: the reply ends
    // with the length it announces near its start.
    size_t expected = 0;
    return CollectReply(ReadTimeout(), m_replyLimitMs, [&](std::string_view bytes) {
        // expected is captured by reference, so once the length is known it is kept for the rest
        // of this reply and not parsed again.
        if (expected == 0) {
            expected = ExpectedImageLength(bytes, sizeFlag, extraFlag);
            if (expected != 0)
                DeviceDebugMessage("========图像长度 = " + std::to_string(expected));
        }
        if (expected == 0)
            return ReplyState::Unsized;
        // Once the length is known the state is Sized, so the 60-second overall limit no longer
        // applies; a silent read or the size limit still ends the read.
        return bytes.size() >= expected ? ReplyState::Complete : ReplyState::Sized;
    });
}

// Every reply is read with the same mapping, one character per byte, so a
// value keeps its bytes whatever else the reply holds.
std::string CZADaruVuzovuMnt::ReplyToText() const {
    return DeviceBytesToValue(ReplyBytes());
}

std::string CZADaruVuzovuMnt::ReplyToTextAuto() const {
    return DeviceBytesToValue(ReplyBytes());
}

int CZADaruVuzovuMnt::LastError() const {
    std::lock_guard lock(m_currentMutex);
    // While a device is open, its own last error is reported; otherwise the error of the last
    // failed open.
    if (m_current && m_current->handle != 0)
        return m_current->lastError;
    return m_lastOpenError;
}

std::string CZADaruVuzovuMnt::LastErrorText() const {
    const int code = LastError();
    // A port the user may not open says which group to join and how.
    if (code == ZVDS_ERROR_ACCESS_DENIED) {
        char text[512] = {};
        // The library text is used only when it returns a non-empty message; otherwise the message
        // comes from the table below.
        if (zvds_last_open_text(text, sizeof text) > 0)
            return text;
    }
    return ErrorText(code);
}

std::string CZADaruVuzovuMnt::ErrorText(int code) {
    // Codes 1 to 14 are looked up by ID in the language table, with a built-in text for when the
    // ID is missing; any other code, 0 included, gives an empty string.
    switch (code) {
    case 1:
        return LookupText("ID_DEVICE_ERROR_UNKOWN", "未知错误!");
    case 2:
        return LookupText("ID_DEVICE_ERROR_NOTEXIST", "不存在!");
    case 3:
        return LookupText("ID_DEVICE_ERROR_NOT_OPEN", "未打开!");
    case 4:
        return LookupText("ID_DEVICE_ERROR_ALREADY_OPEN", "已经打开!");
    case 5:
        return LookupText("ID_DEVICE_ERROR_ACCESS_DENIED", "无法访问设备文件(可能被其它程序占用)!");
    case 6:
        return LookupText("ID_DEVICE_ERROR_NOT_INITIAL", "未初始化!");
    case 7:
        return LookupText("ID_DEVICE_ERROR_NOT_CHANGE_MI",
                          "复合设备，无法将当前接口切换到HID-POS模式!");
    case 8:
        return LookupText("ID_DEVICE_ERROR_INVALID_PARAMS", "无效参数!");
    case 9:
        return LookupText("ID_DEVICE_ERROR_INVALID_FILE_FORMAT", "无效文件格式参数!");
    case 10:
        return LookupText("ID_DEVICE_ERROR_FILENAME_EXT", "错误文件拓展名!");
    case 11:
        return LookupText("ID_DEVICE_ERROR_COMMUNICATION", "通讯失败!");
    case 12:
        return LookupText("ID_DEVICE_ERROR_MALLOC", "分配内存失败!");
    case 13:
        return LookupText("ID_DEVICE_ERROR_UPDATE_FAILED", "更新出错!");
    case 14:
        return LookupText("ID_DEVICE_ERROR_NO_UPDATE_OBJECT", "无更新目标!");
    default:
        return {};
    }
}

int CZADaruVuzovuMnt::UpdateFirmware(zvds_upgrade_progress* progress, const std::wstring& path) {
    DeviceLink* link = nullptr;
    const zvds_handle handle = CurrentHandle(&link);
    // A null progress pointer is refused before the library is called, as is the case with no
    // device open.
    if (!handle || !progress)
        return 0;
    int32_t error = 0;
    const int result =
        zvds_update_firmware_file(handle, path.c_str(), 30, progress, nullptr, &error);
    // The error is stored only if the link is still the current device when the call returns.
    StoreError(link, error);
    return result;
}

} // namespace tovarin
