// The child elements of a Command in the definition files, recognised by
// name without measuring the name first (this runs for every element of
// every command each time a model is opened). Internal to the loaders.
#pragma once

#include <cstddef>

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

} // namespace tovarin
