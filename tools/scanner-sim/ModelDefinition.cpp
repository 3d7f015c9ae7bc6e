/*
 * Turns model definition XML into an ordered, name-indexed list of command definitions, and
 * answers which values a simulated scanner allows and accepts for each command. Load, Parse and
 * BuiltIn all build the model through FromDocument, which passes every Command element to Add, so
 * document order is kept and the first command of a name wins. AddCodeIdentifiers has to run after
 * the commands are in, because it skips any name that Find already knows. AllowedValuesText and
 * Accepts read settings lists the same way: items separated by bars, each either a decimal "lo-hi"
 * range or a value with an optional "(" or ":" suffix.
 */
#include "ModelDefinition.h"

#include <algorithm>
#include <cctype>
#include <pugixml.hpp>

namespace tovarin::sim {

namespace {

// A missing child or an empty element yields an empty string, because pugixml gives empty text for
// null nodes. Only the first child node's text is read.
std::string Text(const pugi::xml_node& parent, const char* name) {
    return parent.child(name).first_child().value();
}

// "lo-hi" with the "-" neither first nor missing, both sides decimal.
bool SplitRange(const std::string& text, long long& lo, long long& hi) {
    // A dash at position 0 is refused, so a lone negative number such as "-5" stays a plain value.
    // "5--3" splits into 5 and -3, and nothing checks that lo is below hi.
    std::size_t dash = text.find('-');
    if (dash == std::string::npos || dash == 0)
        return false;
    auto low = ParseDecimal(text.substr(0, dash));
    auto high = ParseDecimal(text.substr(dash + 1));
    if (!low || !high)
        return false;
    lo = *low;
    hi = *high;
    return true;
}

// Empty items between bars are kept, so "a||b" gives "a", "" and "b". A trailing bar adds nothing,
// so "a|" gives only "a", and empty text gives no items.
std::vector<std::string> SplitBars(const std::string& text) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t bar = text.find('|', start);
        if (bar == std::string::npos) {
            if (start < text.size())
                items.push_back(text.substr(start));
            break;
        }
        items.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    return items;
}

// The value of a list item: the text before a "(" or ":" suffix.
std::string ItemValue(const std::string& item) {
    // When neither character appears, find_first_of returns npos and the whole item is kept.
    // "1(On)" gives "1".
    return item.substr(0, item.find_first_of("(:"));
}

bool IsHex(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isxdigit(c) != 0; });
}

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// Compares two hexadecimal numbers of any length.
int CompareHex(std::string a, std::string b) {
    // Uppercasing first makes character order match digit order, since ASCII puts '0'-'9' before
    // 'A'-'F'.
    a = Upper(a);
    b = Upper(b);
    // All leading zeros are stripped, so an all-zero number becomes empty. After that, the longer
    // text is the larger number: "0A" against "FF" compares "A" with "FF" and returns -1.
    a.erase(0, std::min(a.find_first_not_of('0'), a.size()));
    b.erase(0, std::min(b.find_first_not_of('0'), b.size()));
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    // Equal lengths fall back to a string compare; callers read only the sign of the result.
    return a.compare(b);
}

bool AcceptsHex(const CommandDefinition& command, const std::string& value) {
    // Hex values must hold whole bytes. An empty value passes both tests.
    if (value.size() % 2 != 0 || !IsHex(value))
        return false;
    // A positive CmdGetLen caps the byte count. The built-in PRESET has 10, so it allows up to 20
    // hex digits. A missing or non-decimal length sets no cap.
    if (auto length = ParseDecimal(command.cmdGetLen);
        length && *length > 0 && static_cast<long long>(value.size() / 2) > *length)
        return false;
    // Without two hex bounds, only the format and the length are checked.
    if (command.minimum.empty() || command.maximum.empty() || !IsHex(command.minimum) ||
        !IsHex(command.maximum))
        return true;
    if (command.minimum.size() <= 2 && command.maximum.size() <= 2) {
        // Bounds of one byte hold for every byte of the string.
        for (std::size_t i = 0; i < value.size(); i += 2) {
            std::string byte = value.substr(i, 2);
            if (CompareHex(byte, command.minimum) < 0 || CompareHex(byte, command.maximum) > 0)
                return false;
        }
        return true;
    }
    // Wider bounds compare the whole value as one number, ignoring leading zeros.
    return CompareHex(value, command.minimum) >= 0 && CompareHex(value, command.maximum) <= 0;
}

bool InList(const std::string& list, const std::string& value) {
    // The value is parsed once. A non-decimal value can still match literal items, but never a
    // range item.
    auto number = ParseDecimal(value);
    for (const std::string& item : SplitBars(list)) {
        long long lo = 0;
        long long hi = 0;
        // A range item is tested only as a number, never as text: "0-20" matches "15" but not the
        // text "0-20".
        if (SplitRange(item, lo, hi)) {
            if (number && *number >= lo && *number <= hi)
                return true;
            continue;
        }
        if (ItemValue(item) == value)
            return true;
    }
    return false;
}

// BuiltIn parses this text; it uses the same element layout that FromDocument reads from files.
const char* kBuiltInModel = R"(<?xml version="1.0" encoding="UTF-8"?>
<DeviceConfiguration>
 <Command><CommandName>232BAD</CommandName><ControlType>COMBOBOX</ControlType><SettingsList>0|1|2|3|4|5|6|7|8|9</SettingsList><Minimum>0</Minimum><Maximum>9</Maximum><Default>8</Default></Command>
 <Command><CommandName>232PAR</CommandName><ControlType>COMBOBOX</ControlType><SettingsList>0|1|2</SettingsList><Minimum>0</Minimum><Maximum>2</Maximum><Default>0</Default></Command>
 <Command><CommandName>232STP</CommandName><ControlType>COMBOBOX</ControlType><SettingsList>0|1</SettingsList><Minimum>0</Minimum><Maximum>1</Maximum><Default>0</Default></Command>
 <Command><CommandName>232DAT</CommandName><ControlType>COMBOBOX</ControlType><SettingsList>0|1</SettingsList><Minimum>0</Minimum><Maximum>1</Maximum><Default>1</Default></Command>
 <Command><CommandName>SCNMOD</CommandName><ControlType>RADIOGROUP</ControlType><SettingsList>0|1|2</SettingsList><Minimum>0</Minimum><Maximum>2</Maximum><Default>0</Default></Command>
 <Command><CommandName>GRBVLL</CommandName><ControlType>RANGEEDIT</ControlType><SettingsList>0-20</SettingsList><Minimum>0</Minimum><Maximum>20</Maximum><Default>10</Default></Command>
 <Command><CommandName>PRESET</CommandName><ControlType>HEXEDIT</ControlType><Minimum>00</Minimum><Maximum>FF</Maximum><Default/><CmdGetLen>10</CmdGetLen></Command>
 <Command><CommandName>USRNAM</CommandName><ControlType>EDIT</ControlType><Minimum>0</Minimum><Maximum>32</Maximum><Default>Scanner</Default></Command>
 <Command><CommandName>DFMSET</CommandName><ControlType>DATAFORMAT</ControlType><Default/></Command>
 <Command><CommandName>SETUPE</CommandName><ControlType>BUTTON</ControlType><SettingsList>0|1</SettingsList><Minimum>0</Minimum><Maximum>1</Maximum><Default>0</Default></Command>
</DeviceConfiguration>
)";

} // namespace

// At most 18 digits are allowed, so value * 10 + digit stays inside long long. "", "-", "+5" and "
// 5" all give nothing, and "-0" gives 0.
std::optional<long long> ParseDecimal(const std::string& text) {
    std::size_t i = 0;
    if (!text.empty() && text[0] == '-')
        i = 1;
    if (i >= text.size() || text.size() - i > 18)
        return std::nullopt;
    long long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return text[0] == '-' ? -value : value;
}

// The error text is written only on failure, which includes a readable catalogue with no keyed
// Device. On success it is left untouched.
std::vector<CatalogueModel> ReadCatalogue(const std::filesystem::path& file, std::string& error) {
    std::vector<CatalogueModel> models;
    pugi::xml_document document;
    pugi::xml_parse_result result = document.load_file(file.c_str());
    if (!result) {
        error = "cannot read the catalogue " + file.string() + ": " + result.description();
        return models;
    }
    pugi::xml_node root = document.document_element();
    if (std::string(root.name()) != "Devices") {
        error = "the catalogue " + file.string() + " has no root element Devices";
        return models;
    }
    // Only Device elements directly under a Category under the root are seen. A Device without a
    // key is skipped.
    for (pugi::xml_node category : root.children("Category"))
        for (pugi::xml_node device : category.children("Device")) {
            CatalogueModel model{device.attribute("key").value(), device.attribute("name").value(),
                                 device.attribute("link").value()};
            if (!model.key.empty())
                models.push_back(model);
        }
    if (models.empty())
        error = "the catalogue " + file.string() + " lists no model";
    return models;
}

namespace {

std::optional<ModelDefinition> FromDocument(const pugi::xml_document& document, std::string& error,
                                            ModelDefinition model) {
    pugi::xml_node root = document.document_element();
    if (std::string(root.name()) != "DeviceConfiguration") {
        error = "the root element is not DeviceConfiguration";
        return std::nullopt;
    }
    // Each Command element becomes a CommandDefinition, with absent elements read as empty text.
    // Add then drops nameless commands and repeated names.
    for (pugi::xml_node node : root.children("Command")) {
        CommandDefinition command;
        command.name = Text(node, "CommandName");
        command.controlType = Text(node, "ControlType");
        command.settingsList = Text(node, "SettingsList");
        command.minimum = Text(node, "Minimum");
        command.maximum = Text(node, "Maximum");
        command.defaultValue = Text(node, "Default");
        command.cmdGetLen = Text(node, "CmdGetLen");
        model.Add(command);
    }
    return model;
}

} // namespace

void ModelDefinition::Add(const CommandDefinition& command) {
    if (command.name.empty() || m_index.count(command.name))
        return; // the first command of a name stays
    // m_index holds each name's position in m_commands, and Find relies on it. Positions stay
    // correct because commands are only ever appended.
    m_index[command.name] = m_commands.size();
    m_commands.push_back(command);
}

std::optional<ModelDefinition> ModelDefinition::Parse(const std::string& xml, std::string& error) {
    pugi::xml_document document;
    pugi::xml_parse_result result = document.load_string(xml.c_str());
    if (!result) {
        error = result.description();
        return std::nullopt;
    }
    return FromDocument(document, error, ModelDefinition());
}

std::optional<ModelDefinition> ModelDefinition::Load(const std::filesystem::path& file,
                                                     std::string& error) {
    pugi::xml_document document;
    pugi::xml_parse_result result = document.load_file(file.c_str());
    if (!result) {
        error = "cannot read the model definition " + file.string() + ": " + result.description();
        return std::nullopt;
    }
    auto model = FromDocument(document, error, ModelDefinition());
    if (!model) {
        // FromDocument's message gets the file prefixed, so every Load error names the file.
        error = "model definition " + file.string() + ": " + error;
        return std::nullopt;
    }
    model->source = file.string();
    return model;
}

ModelDefinition ModelDefinition::BuiltIn() {
    std::string error;
    // kBuiltInModel must stay well-formed with a DeviceConfiguration root, because the parse
    // result is dereferenced without a check.
    ModelDefinition model = *Parse(kBuiltInModel, error);
    model.source = "(built-in model)";
    return model;
}

void ModelDefinition::AddCodeIdentifiers(const std::filesystem::path& pageInfo) {
    // Default codes from the pages' lists "code:label:command".
    std::map<std::string, std::string> pageCodes;
    pugi::xml_document document;
    // An unreadable file, or a root other than Pages, leaves pageCodes empty, so every code falls
    // back to a letter.
    if (document.load_file(pageInfo.c_str()) &&
        std::string(document.document_element().name()) == "Pages") {
        // The XPath finds Command elements at any depth whose ControlType child reads CODEID.
        for (pugi::xpath_node found : document.select_nodes("//Command[ControlType='CODEID']")) {
            for (const std::string& item : SplitBars(Text(found.node(), "SettingsList"))) {
                std::size_t first = item.find(':');
                // Items with fewer than two colons are skipped. "A1:Label:CMDNAM" maps CMDNAM to
                // "A1", and emplace keeps the first code seen for a name.
                std::size_t second = first == std::string::npos ? first : item.find(':', first + 1);
                if (second != std::string::npos)
                    pageCodes.emplace(item.substr(second + 1), item.substr(0, first));
            }
        }
    }
    for (const CommandDefinition& command : m_commands) {
        if (command.controlType != "CODEID")
            continue;
        for (const std::string& item : SplitBars(command.settingsList)) {
            std::string name = ItemValue(item);
            // Only six-character names count. A name that is already recorded, or is already a
            // real command, is skipped, so a second call adds no duplicates.
            if (name.size() != 6 || IsCodeIdentifier(name) || Find(name))
                continue;
            auto code = pageCodes.find(name);
            // Without a page code, the letter follows the number of entries recorded so far,
            // page-derived ones included. With two entries the next is "c", and the 27th entry
            // wraps back to "a".
            std::string value =
                code != pageCodes.end()
                    ? code->second
                    : std::string(1, static_cast<char>('a' + m_codeIds.size() % 26));
            m_codeIds.emplace_back(name, value);
        }
    }
}

const CommandDefinition* ModelDefinition::Find(const std::string& name) const {
    auto found = m_index.find(name);
    // The pointer refers into m_commands and stays valid only until the next Add, which may
    // reallocate the vector.
    return found == m_index.end() ? nullptr : &m_commands[found->second];
}

bool ModelDefinition::HasType(const std::string& controlType) const {
    return std::any_of(m_commands.begin(), m_commands.end(),
                       [&](const CommandDefinition& c) { return c.controlType == controlType; });
}

bool ModelDefinition::IsCodeIdentifier(const std::string& name) const {
    return std::any_of(m_codeIds.begin(), m_codeIds.end(),
                       [&](const auto& entry) { return entry.first == name; });
}

bool ModelDefinition::IsListed(const CommandDefinition& command) {
    static const char* const kWindowOnly[] = {"GROUPNAME", "COMMANDCENTER", "CREATEBARCODE",
                                              "COMPAREDEFAULT", "COMPAREXML"};
    // Names must be exactly six characters long. The two names and five control types below are
    // further exclusions.
    if (command.name.size() != 6)
        return false;
    if (command.name == "CMDCTR" || command.name == "SETCOD")
        return false;
    return std::none_of(std::begin(kWindowOnly), std::end(kWindowOnly),
                        [&](const char* type) { return command.controlType == type; });
}

std::string ModelDefinition::AllowedValuesText(const CommandDefinition& command) {
    const std::string& list = command.settingsList;
    // Both bounds must be non-empty but need not be numeric here. The range text is "min-max",
    // built exactly as written.
    bool hasRange = !command.minimum.empty() && !command.maximum.empty();
    std::string range = hasRange ? command.minimum + "-" + command.maximum : std::string();
    // With no list, the answer is the range alone, or empty text when a bound is missing. USRNAM
    // in the built-in model gives "0-32".
    if (list.empty())
        return range;
    if (hasRange) {
        // A list whose first and last values are the bounds says it all.
        std::vector<std::string> items = SplitBars(list);
        long long lo = 0;
        long long hi = 0;
        std::string first = items.empty() ? "" : items.front();
        std::string last = items.empty() ? "" : items.back();
        // A range item contributes its low end when first and its high end when last. The built-in
        // GRBVLL list "0-20" yields "0" and "20", which equal its bounds, so the answer is just
        // "0-20".
        std::string firstValue = SplitRange(first, lo, hi) ? std::to_string(lo) : ItemValue(first);
        std::string lastValue = SplitRange(last, lo, hi) ? std::to_string(hi) : ItemValue(last);
        // The test compares text: a range item's low end of 0 never equals a minimum written "00",
        // so that list counts as not implied.
        bool implied = firstValue == command.minimum && lastValue == command.maximum;
        // When the list adds something to the bounds, or holds a "_" of its own, the range goes
        // first. Minimum 0, maximum 5 and list "1|2" give "0-5_1|2".
        if (!implied || list.find('_') != std::string::npos)
            return range + "_" + list;
        return list;
    }
    // A "_" inside a bare list would read as the range separator; an empty
    // range in front keeps the list whole.
    if (list.find('_') != std::string::npos)
        return "_" + list;
    return list;
}

bool ModelDefinition::Accepts(const CommandDefinition& command, const std::string& value) {
    const std::string& type = command.controlType;
    // Hex control types take the AcceptsHex path, whose bounds are hex rather than decimal.
    if (type == "HEXEDIT" || type == "HEXEDITKEYBOARD")
        return AcceptsHex(command, value);
    auto low = ParseDecimal(command.minimum);
    auto high = ParseDecimal(command.maximum);
    // A range exists only when both bounds parse as decimal. Below, hex or empty bounds count as
    // no range.
    bool hasRange = low && high;
    if (type == "EDIT") {
        // Text settings: the bounds limit the length of the text.
        if (hasRange && (static_cast<long long>(value.size()) < *low ||
                         static_cast<long long>(value.size()) > *high))
            return false;
        return command.settingsList.empty() || InList(command.settingsList, value);
    }
    bool hasList = !command.settingsList.empty();
    // With neither a list nor a range, any value is accepted, including an empty one.
    if (!hasList && !hasRange)
        return true;
    if (hasList && InList(command.settingsList, value))
        return true;
    // With only a range, the value must be decimal and inside the inclusive bounds.
    if (hasRange && !hasList) {
        auto number = ParseDecimal(value);
        return number && *number >= *low && *number <= *high;
    }
    // A single-item list such as "0-20" has no '|', so InList alone decides it.
    if (hasRange && hasList && command.settingsList.find('|') != std::string::npos) {
        // Range and list: a value inside the range is accepted too, unless
        // the list is the only thing the range describes.
        std::string allowed = AllowedValuesText(command);
        auto number = ParseDecimal(value);
        // The "_" shows the list is not implied by the bounds. Minimum 0, maximum 20 and list
        // "0|5|10" end on "10", so "7" is accepted. The built-in 232BAD list runs 0 to 9, matching
        // its bounds, so "12" is refused.
        if (allowed.find('_') != std::string::npos && number && *number >= *low && *number <= *high)
            return true;
    }
    return false;
}

namespace {
// The line speeds of the "232BAD" values 0 to 9.
const int kBaudCodes[] = {1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200, 230400};
} // namespace

int BaudForSetting(const std::string& value) {
    // Values 0 to 9 index kBaudCodes, so "3" gives 9600. Values from 300 to 4000000 are taken as
    // literal speeds. Values 10 to 299, negatives and non-decimal text give 0.
    auto number = ParseDecimal(value);
    if (!number)
        return 0;
    if (*number >= 0 && *number < 10)
        return kBaudCodes[*number];
    if (*number >= 300 && *number <= 4000000)
        return static_cast<int>(*number);
    return 0;
}

std::string SettingForBaud(int baud) {
    // This is the inverse of BaudForSetting: 9600 gives "3". A speed outside the table, such as
    // 300, comes back as its own digits, which BaudForSetting reads back when they lie in 300 to
    // 4000000.
    for (std::size_t code = 0; code < std::size(kBaudCodes); ++code)
        if (kBaudCodes[code] == baud)
            return std::to_string(code);
    return std::to_string(baud);
}

} // namespace tovarin::sim
