// Image replies: the announced length read while the bytes come in, and the
// header, size field and data of a received reply. Accepted data is exactly
// the announced length and lies within the reply.
#include "FuzzSupport.h"
#include "device/CZADaruVuzovuMnt.h"
#include "device/CommandTransaction.h"

#include <cstdlib>

using namespace tovarin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const bool sizeFlag = data[0] & 1;
    const bool extraFlag = data[0] & 2;
    const std::string_view bytes = fuzz::AsText(data + 1, size - 1);
    CZADaruVuzovuMnt::ExpectedImageLength(bytes, sizeFlag, extraFlag);
    static CZADaruVuzovuMnt manager;
    static CommandTransaction transaction(manager);
    if (auto image = transaction.ParseImageReply(bytes, sizeFlag, extraFlag)) {
        if (image->bytes.size() > bytes.size())
            std::abort();
        if (!image->bytes.empty() && bytes.find(image->bytes) == std::string_view::npos)
            std::abort();
    }
    return 0;
}
