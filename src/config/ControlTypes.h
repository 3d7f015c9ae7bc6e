// Classes of control keywords that the configuration model works with: rows
// that carry no value of their own, rows whose value is not one scalar, and
// from these which settings have a value and which are sent to a scanner.
// Pure functions, any thread.
#pragma once

#include <string_view>

namespace tovarin {

// DEFCMD, BUTTON, BUTTONGETTEXT, MNUCMD, GROUPNAME, COMMANDCENTER,
// CREATEBARCODE, COMPAREDEFAULT, COMPAREXML, IMAGE.
bool IsActionType(std::string_view keyword);
// The action types plus CODEID, FILESELECT, MULFILESELECT, MULVALUE,
// BUTTONGROUP.
bool IsListType(std::string_view keyword);
// A setting has a value unless it is an action type (saved to files).
inline bool HasValue(std::string_view keyword) {
    return !IsActionType(keyword);
}
// A setting is sent to a scanner unless it is a list type.
inline bool IsSent(std::string_view keyword) {
    return !IsListType(keyword);
}

} // namespace tovarin
