// Data-format sequences and setting values as a device or a hand-written
// file may hold them. A sequence that parses must encode back to rules that
// parse the same and run within the interpreter's limits; a value read and
// composed must read back to the same composition, in both forms.
#include "FuzzSupport.h"
#include "dataformat/DataFormatInterpreter.h"
#include "dataformat/DataFormatValue.h"
#include "dataformat/RuleSequence.h"

#include <cstdlib>

using namespace tovarin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(fuzz::AsText(data, size));

    ParsedSequence parsed = ParseRuleSequence(text);
    if (parsed.Ok()) {
        std::string joined;
        for (const std::string& rule : parsed.Texts)
            joined += rule;
        if (joined != text)
            std::abort(); // the rule texts are the sequence cut up
        auto encoded = EncodeSequence(parsed.Rules);
        if (!encoded || ParseRuleSequence(*encoded).Rules != parsed.Rules)
            std::abort();
        auto output = DataFormatInterpreter::Run(parsed.Rules, {text.substr(0, 64), "999", ""});
        if (output && output->Bytes().size() > DataFormatInterpreter::kMaxOutput + 256)
            std::abort();
    } else if (parsed.Error->Position > text.size()) {
        std::abort();
    }

    for (DataFormatMode mode : {DataFormatMode::Set, DataFormatMode::Add}) {
        std::string composed = DataFormatValue::Parse(text, mode, size % 200).Compose();
        if (DataFormatValue::Parse(composed, mode, size % 200).Compose() != composed)
            std::abort();
    }
    return 0;
}
