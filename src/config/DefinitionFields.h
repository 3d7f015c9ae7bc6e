// The child elements of a Command in the definition files, recognised by
// name without measuring the name first (this runs for every element of
// every command each time a model is opened). Internal to the loaders.
#pragma once

#include <cstddef>
#include <pugixml.hpp>

namespace tovarin {

enum class DefinitionField {
    kOther,
    kCommandName,
    kControlType,
    kFriendlyText,
    kLangId,
    kSettingsList,
    kMinimum,
    kMaximum,
    kDefault,
    kCmdGetLen,
    kUnSupportSettingsList,
};
constexpr size_t kDefinitionFieldCount =
    static_cast<size_t>(DefinitionField::kUnSupportSettingsList) + 1;

// True when the NUL-terminated name equals the literal; written out rather
// than calling strcmp, which costs a library call per element.
template <size_t N> inline bool IsElementName(const char* name, const char (&wanted)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (name[i] != wanted[i])
            return false;
    return true;
}

inline DefinitionField DefinitionFieldOf(const char* name) {
    auto is = [name](const auto& wanted) { return IsElementName(name, wanted); };
    switch (name[0]) {
    case 'C':
        if (is("CommandName"))
            return DefinitionField::kCommandName;
        if (is("ControlType"))
            return DefinitionField::kControlType;
        if (is("CmdGetLen"))
            return DefinitionField::kCmdGetLen;
        break;
    case 'F':
        if (is("FriendlyText"))
            return DefinitionField::kFriendlyText;
        break;
    case 'l':
        if (is("langID"))
            return DefinitionField::kLangId;
        break;
    case 'S':
        if (is("SettingsList"))
            return DefinitionField::kSettingsList;
        break;
    case 'M':
        if (is("Minimum"))
            return DefinitionField::kMinimum;
        if (is("Maximum"))
            return DefinitionField::kMaximum;
        break;
    case 'D':
        if (is("Default"))
            return DefinitionField::kDefault;
        break;
    case 'U':
        if (is("UnSupportSettingsList"))
            return DefinitionField::kUnSupportSettingsList;
        break;
    default:
        break;
    }
    return DefinitionField::kOther;
}

// The texts of one Command element, pointing into its document: absent
// fields are null. A command's name is its first CommandName; of the other
// fields the last one counts. Which fields were seen is kept as bits, so a
// new set of texts is one word to clear rather than a row of pointers.
class DefinitionTexts {
public:
    const char* Get(DefinitionField which) const {
        const size_t at = static_cast<size_t>(which);
        return m_seen & (1u << at) ? m_field[at] : nullptr;
    }
    // The SettingsList's "langID" attribute; "" when it has none.
    const char* ListLangId() const { return m_listLangId; }

    static DefinitionTexts Read(pugi::xml_node command) {
        DefinitionTexts texts;
        for (pugi::xml_node child = command.first_child(); child; child = child.next_sibling()) {
            const DefinitionField which = DefinitionFieldOf(child.name());
            const size_t at = static_cast<size_t>(which);
            const unsigned bit = 1u << at;
            if (which == DefinitionField::kOther ||
                (which == DefinitionField::kCommandName && (texts.m_seen & bit)))
                continue;
            texts.m_seen |= bit;
            texts.m_field[at] = child.child_value();
            if (which == DefinitionField::kSettingsList)
                texts.m_listLangId = child.attribute("langID").value();
        }
        return texts;
    }

private:
    DefinitionTexts() = default;

    unsigned m_seen = 0;
    const char* m_field[kDefinitionFieldCount]; // set where m_seen has the bit
    const char* m_listLangId = "";
};

} // namespace tovarin
