// The data-stream manager: finds and identifies scanners, keeps the list of
// them, opens one at a time as the current device, writes command text and
// collects reply bytes until a reply is complete. One process-wide instance
// (Instance) serves the windows; a batch job constructs its own. Used by one
// thread at a time, except CloseDevice / SetAbort, which may be called from
// another thread while a read runs (the read then returns 0 promptly).
#pragma once

#include "device/DeviceLink.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace tovarin {

class CZADaruVuzovuMnt {
public:
    static constexpr int kDefaultReadTimeoutMs = 2000;
    static constexpr int kDetectReadTimeoutMs = 100;
    static constexpr int kReadChunk = 10240;
    static constexpr size_t kInitialReceiveCapacity = 102400;
    static constexpr int kIdentifyPauseMs = 1000;
    // A reply read with the default time-out (or an image reply that has not
    // announced its length) that is still coming after this long is cut off:
    // a device streaming without end must not hang a query.
    static constexpr int kReplyLimitMs = 60000;
    // A reply is also cut off once it holds this many bytes (16 MiB, far
    // above any real reply): a device that starts a reply and never ends it
    // must not fill the memory within the time limit.
    static constexpr size_t kDefaultReplySizeLimit = size_t{16} << 20;
    // After a frame whose reply did not come within the read time-out, the
    // next frame waits up to this many read time-outs from the last write for
    // the late reply, which is then dropped instead of being taken for the
    // next answer.
    static constexpr int kLateReplyTimeouts = 3;

    CZADaruVuzovuMnt();
    ~CZADaruVuzovuMnt(); // closes the current device
    CZADaruVuzovuMnt(const CZADaruVuzovuMnt&) = delete;
    CZADaruVuzovuMnt& operator=(const CZADaruVuzovuMnt&) = delete;

    // The process-wide manager, created on first call; deleted at tear-down.
    static CZADaruVuzovuMnt& Instance();
    static void DeleteInstance();

    // Replaces the device list with the USB scanners and the serial ports
    // where a scanner answered, then identifies them. Returns the count.
    int EnumerateDevices();
    // Fills the identity strings of every link (open, query, close).
    void IdentifyDevices();
    // Deletes every link without a model.
    void RemoveUnmatchedDevices();

    const std::vector<std::unique_ptr<DeviceLink>>& Devices() const { return m_devices; }
    int DeviceCount() const { return static_cast<int>(m_devices.size()); }
    // Adds a link made by the caller (a port chosen by hand, a batch row).
    DeviceLink& AddDevice(std::unique_ptr<DeviceLink> link);

    // Opens the link and makes it the current device (closing the one before).
    bool OpenDevice(DeviceLink& link);
    bool Open(DeviceLink& link) { return OpenDevice(link); }
    // Sets the abort flag, waits delayMs, closes and destroys the handle of
    // the current device. Always returns 1. Safe from another thread.
    int CloseDevice(int delayMs = 0);
    // The orderly end of a conversation, on the thread that talks to the
    // device: when the device has answered on this opening, waits out the
    // replies it still owes (see SetLateReplyWait), then closes. Otherwise
    // they would greet whoever opens the port next as the answer to its own
    // first request.
    int ReleaseDevice();
    void Close() { CloseDevice(0); }

    DeviceLink* CurrentDevice() const;
    bool IsOpen() const;

    // Serial settings of the current device: change one field and apply.
    // The library's result; 0 when no device is open.
    int SetBaudRate(int value);
    int SetDataBits(int value);
    int SetStopBits(int code);
    int SetParity(int code);

    // Discards pending input: 1, or 0 when no device is open.
    int ClearInput();
    // Discards pending input and writes the bytes the text stands for (each
    // character U+0000..U+00FF as its byte, higher ones as UTF-8): the
    // library's result, 0 when no device is open.
    int WriteText(std::string_view text);
    int WriteText(const char* text, size_t length) {
        return WriteText(std::string_view(text, length));
    }
    // WriteText for the one resend of a frame that got no reply: the late
    // reply of the first sending answers the same request, so it is not
    // waited out first.
    int ResendText(std::string_view text);
    // Frames written whose replies have not been read whole yet.
    int UnansweredFrames() const { return m_unanswered; }

    // Collects one reply: 1 when any byte arrived, else 0. timeoutMs 0 means
    // the read time-out (2000 ms); a smaller non-zero value also caps the
    // whole reply. Returns 0 at once when the abort flag is set.
    int ReadReply(int timeoutMs);
    // Collects an image reply until the length it announces has arrived.
    int ReadImageReply(bool sizeFlag, bool extraFlag);

    // Why the last read stopped short for a cause other than the device's
    // silence (the size limit, memory), naming the port and the size; empty
    // otherwise. The read still returns the bytes it kept.
    const std::string& ReadFailure() const { return m_readFailure; }

    // The bytes of the last reply.
    std::string_view ReplyBytes() const {
        return {reinterpret_cast<const char*>(m_receive.data()), m_receivedLength};
    }
    size_t ReceivedLength() const { return m_receivedLength; }
    size_t ReceiveCapacity() const { return m_receive.size(); }

    // The last reply as program text, one character per byte (byte 0xNN is
    // U+00NN) whatever the bytes are, so no byte is lost or reinterpreted.
    std::string ReplyToText() const;
    std::string ReplyToTextAuto() const;

    // Message for the current device's last library error. With no device
    // open: the error of the last failed OpenDevice (a port held by another
    // program...), empty when there is none or the code is unknown.
    std::string LastErrorText() const;
    int LastError() const;
    static std::string ErrorText(int code);

    // Firmware update of the current device (not available in this build:
    // returns 0 with error 14 from the library).
    int UpdateFirmware(zvds_upgrade_progress* progress, const std::wstring& path);

    // The abort flag: set by CloseDevice, cleared by OpenDevice and
    // EnumerateDevices; a running read returns 0 at its next step.
    void SetAbort(bool abort) { m_abort.store(abort ? 1 : 0); }
    bool AbortRequested() const { return m_abort.load() != 0; }

    int ReadTimeout() const { return m_readTimeoutMs.load(); }
    void SetReadTimeout(int ms) { m_readTimeoutMs.store(ms); }
    // The pause between the two identity queries (1000 ms).
    void SetIdentifyPause(int ms) { m_identifyPauseMs = ms; }
    void SetReplyLimit(int ms) { m_replyLimitMs = ms; }
    void SetReplySizeLimit(size_t bytes) { m_replySizeLimit = bytes; }
    size_t ReplySizeLimit() const { return m_replySizeLimit; }
    // How long after its writing a frame's reply is still waited for before
    // the next frame; 0 (the default) means kLateReplyTimeouts read time-outs.
    void SetLateReplyWait(int ms) { m_lateReplyWaitMs = ms; }
    int LateReplyWait() const;

    // Reply completeness: not a framed reply (first bytes differ from STX SOH
    // "0000"), or more than 7 bytes ending with ";" ETX.
    static bool ReplyComplete(std::string_view bytes);
    // The total length an image reply announces, 0 while it cannot be known.
    static size_t ExpectedImageLength(std::string_view bytes, bool sizeFlag, bool extraFlag);

private:
    zvds_handle CurrentHandle(DeviceLink** link = nullptr) const;
    void StoreError(DeviceLink* link, int32_t error);
    // Room for one more read of at most `want` bytes: true, or false when
    // the reply reached the size limit.
    bool EnsureRoom(size_t& want);
    // Before a new frame: reads and drops the replies still owed to earlier
    // frames until they arrived or their wait ran out, then drops any other
    // input.
    void DropLateReplies(zvds_handle handle);
    void NoteWritten(zvds_handle handle, int result);
    // One read into the receive buffer, appending what arrived.
    enum class ReadStep { Appended, Nothing, Aborted, Full };
    ReadStep ReadMore(zvds_handle handle, DeviceLink* link, int timeoutMs, int32_t& error);
    // What the bytes collected so far are: a whole reply; part of one whose
    // length is known; part of one whose end cannot be foreseen, which the
    // overall time limit cuts off.
    enum class ReplyState { Complete, Sized, Unsized };
    // The read loop of every reply: reads until `judge` (ReplyState of the
    // bytes) finds them complete, nothing arrives within readTimeoutMs, the
    // port fails, or an unsized reply is still coming after limitMs. 1 when
    // any byte arrived, 0 when none did or the read was aborted.
    template <class Judge> int CollectReply(int readTimeoutMs, int limitMs, Judge judge);
    int ChangeSerial(void (*change)(zvds_serial_settings&, int), int value);
    void IdentifyOne(DeviceLink& link);

    std::vector<std::unique_ptr<DeviceLink>> m_devices;
    std::atomic<int> m_abort{0};
    std::atomic<int> m_readTimeoutMs{kDefaultReadTimeoutMs};
    int m_identifyPauseMs = kIdentifyPauseMs;
    int m_replyLimitMs = kReplyLimitMs;
    size_t m_replySizeLimit = kDefaultReplySizeLimit;
    int m_lateReplyWaitMs = 0;
    // Replies owed by the device on m_unansweredHandle, and when the wait for
    // them ends.
    int m_unanswered = 0;
    zvds_handle m_unansweredHandle = 0;
    zvds_handle m_answeredHandle = 0; // the opening that a reply came to its end on
    std::chrono::steady_clock::time_point m_lateReplyDeadline;
    bool m_resending = false;
    std::string m_readFailure;
    mutable std::mutex m_currentMutex; // guards m_current and the links' handle/lastError
    DeviceLink* m_current = nullptr;
    int32_t m_lastOpenError = 0; // of the last failed OpenDevice
    std::vector<uint8_t> m_receive;
    size_t m_receivedLength = 0;
};

} // namespace tovarin
