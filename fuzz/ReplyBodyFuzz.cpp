// Reply bodies as a scanner may send them: groups, entries, status
// characters, values holding "," and ";". Every record must come from the
// body, and a bounded parse must keep to its bound.
#include "FuzzSupport.h"
#include "device/CommandTransaction.h"

#include <cstdlib>

using namespace tovarin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(fuzz::AsText(data, size));
    bool leftover = false;
    auto records = CommandTransaction::ParseReplyBody(body, SIZE_MAX, leftover);
    size_t text = 0;
    for (const ReplyRecord& record : records)
        text += record.value.size();
    if (text > body.size())
        std::abort(); // values are pieces of the body
    const size_t bound = size % 7;
    if (CommandTransaction::ParseReplyBody(body, bound, leftover).size() > bound)
        std::abort();
    return 0;
}
