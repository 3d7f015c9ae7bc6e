// Inside the device library: the framing of the USB transports, apart from
// the USB calls so it is checked without a device. HID point-of-sale
// reports are 64 bytes: report id, payload length, payload zero-padded
// (0x04 host to scanner, 0x02 scanner to host). The data pipe carries bytes
// unframed; a transfer larger than the reader's buffer is handed out in
// order over several reads. Any thread; PendingBytes belongs to one reader.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tovarin::zvds {

constexpr uint8_t kHidInputReport = 0x02;
constexpr uint8_t kHidOutputReport = 0x04;
constexpr int kHidReportSize = 64;
constexpr int kHidPayload = kHidReportSize - 2;

using HidReport = std::array<uint8_t, kHidReportSize>;

// The output reports that carry a frame, in order (none for no bytes).
std::vector<HidReport> HidOutputReports(const uint8_t* bytes, int count);

// The payload length of a report of `got` bytes as hidapi read it (its
// bytes follow the length byte); -1 for a report that is not an input
// report. A length byte larger than the report is cut to what arrived.
int HidInputPayload(const uint8_t* report, int got);

// Bytes of one report or transfer not yet handed out.
class PendingBytes {
public:
    // Hands out up to `capacity` bytes; the count.
    int Take(uint8_t* buffer, int capacity);
    bool Empty() const { return m_bytes.empty(); }
    // Replaces what is pending.
    void Put(const uint8_t* bytes, int count);
    void Clear();

private:
    std::vector<uint8_t> m_bytes;
    size_t m_pos = 0;
};

} // namespace tovarin::zvds
