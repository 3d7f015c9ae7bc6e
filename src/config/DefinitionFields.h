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
// fields the last one counts.
struct DefinitionTexts {
    const char* field[kDefinitionFieldCount] = {};
    const char* listLangId = ""; // the SettingsList's "langID" attribute

    const char* Get(DefinitionField which) const { return field[static_cast<size_t>(which)]; }
};

inline DefinitionTexts ReadDefinitionTexts(pugi::xml_node command) {
    DefinitionTexts texts;
    for (pugi::xml_node child = command.first_child(); child; child = child.next_sibling()) {
        DefinitionField which = DefinitionFieldOf(child.name());
        const char*& text = texts.field[static_cast<size_t>(which)];
        if (which == DefinitionField::kOther || (which == DefinitionField::kCommandName && text))
            continue;
        text = child.child_value();
        if (which == DefinitionField::kSettingsList)
            texts.listLangId = child.attribute("langID").value();
    }
    return texts;
}

} // namespace tovarin
