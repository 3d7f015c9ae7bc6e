// Language files: the index (language.xml) and a strings file, each read
// from the fuzzed bytes in turn; lookups then answer from what loaded.
#include "FuzzSupport.h"
#include "base/LanguageTable.h"

using namespace tovarin;

namespace {
const char kIndex[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<language>\n"
    " <property name=\"en\" file=\"strings.xml\" help=\"help_en.html\">English</property>\n"
    " <default name=\"en\"/>\n"
    "</language>\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto config = fuzz::Scratch() / "Config";
    const std::string_view bytes = fuzz::AsText(data, size);
    // As the index.
    fuzz::WriteScratch("Config/language.xml", bytes);
    {
        LanguageTable table(config, fuzz::Scratch());
        if (table.LoadIndex()) {
            table.StartupEntryIndex("en");
            for (const auto& entry : table.Entries())
                table.LoadLanguage(entry.name);
            table.CurrentHelpFile();
        }
    }
    // As the strings file of a good index.
    fuzz::WriteScratch("Config/language.xml", kIndex);
    fuzz::WriteScratch("Config/strings.xml", bytes);
    LanguageTable table(config, fuzz::Scratch());
    if (table.LoadIndex() && table.LoadLanguage("en")) {
        table.Lookup("ID_OK", "OK");
        table.Lookup(std::string(bytes.substr(0, 16)), "");
    }
    return 0;
}
