// The USB framing without a device: HID point-of-sale frames split into
// 64-byte output reports and input reports joined into a reply, and the
// data pipe's transfers handed out in order to readers of any buffer size.
#include "device/zvds/UsbFraming.h"

#include <gtest/gtest.h>

#include <string>

namespace tovarin {
namespace {

using namespace zvds;

// Every byte value, repeated to the length.
std::string AllBytes(size_t length) {
    std::string bytes;
    for (size_t i = 0; i < length; ++i)
        bytes += static_cast<char>((i * 7 + 3) & 0xFF);
    return bytes;
}

const uint8_t* Data(const std::string& bytes) {
    return reinterpret_cast<const uint8_t*>(bytes.data());
}

TEST(HidFraming, FramesSplitIntoPaddedOutputReportsAndJoinBack) {
    for (size_t length : {0u, 1u, 61u, 62u, 63u, 124u, 125u, 300u, 512u}) {
        const std::string frame = AllBytes(length);
        const std::vector<HidReport> reports =
            HidOutputReports(Data(frame), static_cast<int>(frame.size()));
        ASSERT_EQ(reports.size(), (length + 61) / 62) << length;
        std::string joined;
        for (size_t i = 0; i < reports.size(); ++i) {
            const HidReport& report = reports[i];
            const size_t payload = std::min<size_t>(62, length - i * 62);
            EXPECT_EQ(report[0], kHidOutputReport) << length;
            EXPECT_EQ(report[1], payload) << length;
            for (size_t k = 2 + payload; k < report.size(); ++k)
                EXPECT_EQ(report[k], 0) << length << " padding at " << k;
            // The scanner's input reports carry the same layout: joining
            // their payloads gives the frame back.
            HidReport input = report;
            input[0] = kHidInputReport;
            const int got = HidInputPayload(input.data(), static_cast<int>(input.size()));
            ASSERT_EQ(got, static_cast<int>(payload)) << length;
            joined.append(reinterpret_cast<const char*>(input.data()) + 2,
                          static_cast<size_t>(got));
        }
        EXPECT_EQ(joined, frame) << length;
    }
}

TEST(HidFraming, InputReportPayloadLengths) {
    struct Case {
        const char* what;
        uint8_t id;
        uint8_t length;
        int got;      // bytes hidapi returned
        int expected; // payload length; -1: not a reply report
    };
    const Case cases[] = {
        {"full report", kHidInputReport, 62, 64, 62},
        {"short payload", kHidInputReport, 5, 64, 5},
        {"empty payload", kHidInputReport, 0, 64, 0},
        {"length beyond the report", kHidInputReport, 200, 64, 62},
        {"length beyond what arrived", kHidInputReport, 10, 8, 6},
        {"output report id", kHidOutputReport, 5, 64, -1},
        {"other id", 0x01, 5, 64, -1},
        {"too short to hold a length", kHidInputReport, 5, 1, -1},
        {"nothing", kHidInputReport, 5, 0, -1},
    };
    for (const Case& c : cases) {
        HidReport report{};
        report[0] = c.id;
        report[1] = c.length;
        EXPECT_EQ(HidInputPayload(report.data(), c.got), c.expected) << c.what;
    }
}

TEST(DataPipeFraming, ATransferIsHandedOutInOrderToAnyBufferSize) {
    const std::string transfer = AllBytes(16384);
    for (int capacity : {1, 7, 62, 4096, 16384, 20000}) {
        PendingBytes pending;
        pending.Put(Data(transfer), static_cast<int>(transfer.size()));
        std::string out;
        std::vector<uint8_t> buffer(static_cast<size_t>(capacity));
        while (!pending.Empty()) {
            const int n = pending.Take(buffer.data(), capacity);
            ASSERT_GT(n, 0) << capacity;
            ASSERT_LE(n, capacity);
            out.append(reinterpret_cast<const char*>(buffer.data()), static_cast<size_t>(n));
        }
        EXPECT_EQ(out, transfer) << capacity;
        EXPECT_EQ(pending.Take(buffer.data(), capacity), 0) << capacity;
    }
    // A clean drops what was left; a new transfer replaces it whole.
    PendingBytes pending;
    uint8_t buffer[4];
    pending.Put(Data(transfer), 10);
    pending.Take(buffer, 4);
    pending.Clear();
    EXPECT_TRUE(pending.Empty());
    pending.Put(Data("abc"), 3);
    ASSERT_EQ(pending.Take(buffer, 4), 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 3), "abc");
}

} // namespace
} // namespace tovarin
