// HID report framing and the pending bytes of the USB transports.
#include "device/zvds/UsbFraming.h"

#include <algorithm>
#include <cstring>

namespace tovarin::zvds {

// Splits the bytes into 62-byte payloads. For example, 130 bytes give reports of 62, 62 and 6
// bytes, each zero-padded; zero bytes give no reports.
std::vector<HidReport> HidOutputReports(const uint8_t* bytes, int count) {
    std::vector<HidReport> reports;
    for (int done = 0; done < count;) {
        HidReport report{};
        const int n = std::min(kHidPayload, count - done);
        report[0] = kHidOutputReport;
        report[1] = static_cast<uint8_t>(n);
        std::memcpy(report.data() + 2, bytes + done, static_cast<size_t>(n));
        reports.push_back(report);
        done += n;
    }
    return reports;
}

int HidInputPayload(const uint8_t* report, int got) {
    if (got < 2 || report[0] != kHidInputReport)
        return -1;
    // Example: with got 10 and a length byte of 62, the result is 8, the bytes after the id and
    // the length.
    return std::min<int>({report[1], got - 2, kHidPayload});
}

int PendingBytes::Take(uint8_t* buffer, int capacity) {
    const int n = std::min(capacity, static_cast<int>(m_bytes.size() - m_pos));
    std::memcpy(buffer, m_bytes.data() + m_pos, static_cast<size_t>(n));
    m_pos += static_cast<size_t>(n);
    // Resetting once everything is handed out makes Empty true again.
    if (m_pos == m_bytes.size())
        Clear();
    return n;
}

void PendingBytes::Put(const uint8_t* bytes, int count) {
    // Earlier pending bytes are dropped; the transports only call Put after finding it Empty.
    m_bytes.assign(bytes, bytes + count);
    m_pos = 0;
}

void PendingBytes::Clear() {
    m_bytes.clear();
    m_pos = 0;
}

} // namespace tovarin::zvds
