#include "config/ControlKeywords.h"

#include <array>
#include <ostream>

namespace tovarin {
namespace {

using Kind = KeywordKind;
using Flag = KeywordFlag;

// In the order the factory registers them. The rows of the embedded tools
// (comparisons, settings barcodes, command center, image capture, data
// formats, licence settings) are plain controls until those tools are
// built; each tool's class then takes its row here, with its own height.
constexpr std::array<ControlKeyword, 29> kKeywords = {{
    {"CODEID", Kind::kList, Flag::kNone, 200, "CCodeIDControl"},
    {"DATATIME", Kind::kValue, Flag::kTodaysDate, 20, "CDateTimeControl"},
    {"FILESELECT", Kind::kList, Flag::kNone, 30, "CFileSelectControl"},
    {"GROUPNAME", Kind::kAction, Flag::kNone, 30, "CGroupNameControl"},
    {"RADIOGROUP", Kind::kValue, Flag::kChoiceLabels | Flag::kExpandsList, 100,
     "CGroupRadioControl"},
    {"MULFILESELECT", Kind::kList, Flag::kNone, 100, "CMulFileSelectControl"},
    {"MULVALUE", Kind::kList, Flag::kNone, 100, "CMulValueControl"},
    {"COMPAREDEFAULT", Kind::kAction, Flag::kNone, 30, "CControlBase"},
    {"COMPAREXML", Kind::kAction, Flag::kNone, 30, "CControlBase"},
    {"CREATEBARCODE", Kind::kAction, Flag::kNone, 30, "CControlBase"},
    {"COMMANDCENTER", Kind::kAction, Flag::kNone, 30, "CControlBase"},
    {"EDIT", Kind::kValue, Flag::kNone, 30, "CEditControl"},
    {"EDITCOMBOBOX", Kind::kValue, Flag::kChoiceLabels | Flag::kExpandsList, 30,
     "CEditComboBoxControl"},
    {"HEXEDIT", Kind::kValue, Flag::kHexRange, 30, "CEdidHexControl"},
    {"HEXEDITKEYBOARD", Kind::kValue, Flag::kNone, 30, "CEdidHexKayboardControl"},
    {"RANGEEDIT", Kind::kValue, Flag::kRangeAskedOnline, 30, "CEditRangeControl"},
    {"EDIT_READONLY", Kind::kValue, Flag::kNone, 30, "CEditReadOnlyControl"},
    {"COMBOBOX", Kind::kValue, Flag::kChoiceLabels | Flag::kExpandsList, 30, "CComboBoxControl"},
    {"COMBOBOXCUSTOM", Kind::kValue, Flag::kLabelFirst | Flag::kExpandsList | Flag::kKeepsRange, 30,
     "CComboBoxCustomControl"},
    {"BUTTON", Kind::kAction, Flag::kNone, 30, "CButtonControl"},
    {"BUTTONGETTEXT", Kind::kAction, Flag::kNone, 30, "CButtonGetTextControl"},
    {"DEFCMD", Kind::kAction, Flag::kNotRestored, 30, "CDefaultButtonControl"},
    {"BUTTONGROUP", Kind::kList, Flag::kExpandsList, 100, "CGroupButtonControl"},
    {"MNUCMD", Kind::kAction, Flag::kNotRestored, 30, "CMnuCmdButtonControl"},
    {"RADIO", Kind::kValue, Flag::kChoiceLabels, 32, "CToggleButtonControl"},
    {"RADIO#", Kind::kValue, Flag::kChoiceLabels, 32, "CToggleButtonControl"},
    {"DATAFORMAT", Kind::kValue, Flag::kScannerOnly, 240, "CDataFormatControl"},
    {"LICENSECODE", Kind::kValue, Flag::kScannerOnly, 30, "CControlBase"},
    {"IMAGE", Kind::kAction, Flag::kNone, 30, "CControlBase"},
}};

// The rows by a hash of length, first and last letter, probed linearly: a
// record looks its keyword up once when it is read, hundreds of times per
// model opened. The multipliers give each keyword a slot of its own, so a
// lookup is one hash and one comparison.
constexpr size_t kSlots = 64;

constexpr size_t SlotOf(std::string_view keyword) {
    return (keyword.size() * 3 + static_cast<uint8_t>(keyword.front()) * 8 +
            static_cast<uint8_t>(keyword.back()) * 9) &
           (kSlots - 1);
}

constexpr auto kIndex = [] {
    std::array<int8_t, kSlots> slots{};
    slots.fill(-1);
    for (size_t row = 0; row < kKeywords.size(); ++row) {
        size_t slot = SlotOf(kKeywords[row].keyword);
        while (slots[slot] >= 0)
            slot = (slot + 1) & (kSlots - 1);
        slots[slot] = static_cast<int8_t>(row);
    }
    return slots;
}();

} // namespace

const ControlKeyword kUnknownControlKeyword{"", KeywordKind::kValue, KeywordFlag::kNone, 30,
                                            "CControlBase"};

std::span<const ControlKeyword> ControlKeywords() {
    return kKeywords;
}

const ControlKeyword* FindControlKeyword(std::string_view keyword) {
    if (keyword.empty())
        return nullptr;
    for (size_t slot = SlotOf(keyword); kIndex[slot] >= 0; slot = (slot + 1) & (kSlots - 1))
        if (kKeywords[kIndex[slot]].keyword == keyword)
            return &kKeywords[kIndex[slot]];
    return nullptr;
}

const ControlKeyword& ControlKeywordOf(std::string_view keyword) {
    const ControlKeyword* row = FindControlKeyword(keyword);
    return row ? *row : kUnknownControlKeyword;
}

KeywordText& KeywordText::operator=(std::string_view text) {
    m_text.assign(text);
    m_row = &ControlKeywordOf(m_text);
    return *this;
}

std::ostream& operator<<(std::ostream& out, const KeywordText& keyword) {
    return out << keyword.m_text;
}

} // namespace tovarin
