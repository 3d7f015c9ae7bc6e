// Complete reply frames: the bytes a read collects, in the chunks they may
// arrive in, tested for completeness after each chunk as ReadReply does;
// then turned into text as ReplyToText and ReplyToTextAuto do and parsed.
// The text of valid UTF-8 is the bytes themselves; any other bytes become
// valid UTF-8 without losing one.
#include "FuzzSupport.h"
#include "device/CZADaruVuzovuMnt.h"
#include "device/CommandTransaction.h"
#include "device/DeviceText.h"

#include <cstdlib>

using namespace tovarin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    // The first byte sets the chunk size of the simulated reads.
    const size_t chunk = 1 + data[0] % 64;
    const std::string_view bytes = fuzz::AsText(data + 1, size - 1);
    size_t received = 0;
    while (received < bytes.size()) {
        received = std::min(bytes.size(), received + chunk);
        if (CZADaruVuzovuMnt::ReplyComplete(bytes.substr(0, received)))
            break;
    }
    const std::string_view reply = bytes.substr(0, received);
    const std::string text = DeviceBytesToText(reply);
    if (!IsValidUtf8(text))
        std::abort();
    if (IsValidUtf8(reply) ? text != reply : text.size() < reply.size())
        std::abort();
    bool leftover = false;
    CommandTransaction::ParseReplyBody(CommandTransaction::ReplyBody(text), SIZE_MAX, leftover);
    return 0;
}
