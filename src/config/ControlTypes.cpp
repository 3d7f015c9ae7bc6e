/*
 * Answers by exact, case-sensitive comparison against two fixed keyword tables whether a control
 * keyword is an action type or a list type; every action type also counts as a list type.
 */
#include "config/ControlTypes.h"

#include <array>

namespace tovarin {

bool IsActionType(std::string_view keyword) {
    // A linear scan is enough for ten entries; "button" does not match "BUTTON".
    static constexpr std::array<std::string_view, 10> kAction = {
        "DEFCMD",        "BUTTON",        "BUTTONGETTEXT",  "MNUCMD",     "GROUPNAME",
        "COMMANDCENTER", "CREATEBARCODE", "COMPAREDEFAULT", "COMPAREXML", "IMAGE"};
    for (auto type : kAction)
        if (type == keyword)
            return true;
    return false;
}

bool IsListType(std::string_view keyword) {
    static constexpr std::array<std::string_view, 5> kList = {
        "CODEID", "FILESELECT", "MULFILESELECT", "MULVALUE", "BUTTONGROUP"};
    for (auto type : kList)
        if (type == keyword)
            return true;
    return IsActionType(keyword);
}

} // namespace tovarin
