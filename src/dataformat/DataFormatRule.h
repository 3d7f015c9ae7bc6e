// The data-format rule catalogue: every rule a scanner's data format may hold,
// with its opcode, its place in the editor's tree, its texts, the parameter
// boxes it asks for and how they are encoded. Constant data; any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovarin {

// How a rule's parameters are laid out after its two-character code.
enum class RuleForm {
    Char,         // one byte, 2 hex digits
    CountChar,    // 2-digit count, then one byte
    CharChar,     // two bytes
    CharCount,    // one byte, then a 2-digit count
    Number,       // a number of Digits decimal digits
    None,         // the code alone
    String,       // 4-digit byte count, then the bytes
    ShortString,  // 2-digit byte count (at most 15), then the bytes
    ReplaceTimes, // 2-digit times, then two strings with 2-digit counts
    Keys          // 2-digit key count, then 4 hex digits a key
};

// A language key with the text used when the language file lacks it.
struct TextKey {
    std::string Key;
    std::string Fallback;
    std::string Text() const; // LookupText(Key, Fallback)
};

// One parameter box of the rule editor: a number box, a box of characters
// (key names allowed) or a box of key-pad codes.
struct ParameterBox {
    enum class Kind { Number, Text, KeyCodes };
    TextKey Prompt;
    Kind BoxKind = Kind::Text;
    int Minimum = 0;     // number boxes
    int Maximum = 0;     // number boxes
    int LengthLimit = 0; // digits of a number box, bytes of a text box, keys of a key box
};

struct DataFormatRule {
    std::string Code; // two upper-case hex digits
    TextKey Group;
    int GroupPosition = 0; // 1-based place in its group
    TextKey Name;
    std::vector<ParameterBox> Boxes; // in order; Prompt1..3 are their prompts
    std::string HelpKey;             // falls back to kRuleHelpFallback
    RuleForm Form = RuleForm::None;
    int MaxNumber = 0; // Number form
    int Digits = 0;    // Number form
    std::string HelpText() const;
};

inline constexpr const char* kRuleHelpFallback = "规则帮助";
inline constexpr std::size_t kMaxRuleStringBytes = 9999;
inline constexpr std::size_t kMaxShortStringBytes = 15;
inline constexpr std::size_t kMaxReplaceBytes = 99;
inline constexpr std::size_t kMaxKeyStrokes = 99;

// The 29 rules in display order, grouped.
const std::vector<DataFormatRule>& GetRuleCatalogue();
// The rule with this code (upper case), or nullptr.
const DataFormatRule* FindRule(std::string_view code);
// The groups in display order, each once.
std::vector<TextKey> RuleGroups();
// The help text shown before a rule is chosen.
TextKey GeneralRuleHelp();

} // namespace tovarin
