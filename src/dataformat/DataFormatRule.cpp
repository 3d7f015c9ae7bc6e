/*
 * Builds the rule catalogue once from a table of rows, each giving a rule's group, code, name,
 * parameter form, prompts and help key. BoxesOf turns a row's form and prompts into the editor's
 * parameter boxes, and BuildCatalogue numbers each rule within its group. The catalogue lives in a
 * function-local static built on first use, and FindRule and RuleGroups read it in table order.
 * That order is the display order, and the rules of one group must stand together, since both
 * group positions and the group list are worked out from neighbouring rows.
 */
#include "dataformat/DataFormatRule.h"

#include "base/LanguageTable.h"

namespace tovarin {

std::string TextKey::Text() const {
    return LookupText(Key, Fallback);
}

// Every rule shares the one fallback text when its help key is missing.
std::string DataFormatRule::HelpText() const {
    return LookupText(HelpKey, kRuleHelpFallback);
}

namespace {

// A text box for a single byte; minimum and maximum play no part for text.
ParameterBox CharBox(TextKey prompt) {
    return {std::move(prompt), ParameterBox::Kind::Text, 0, 0, 1};
}

// Numbers from 0 to maximum, typed in at most digits digits.
ParameterBox CountBox(TextKey prompt, int maximum, int digits) {
    return {std::move(prompt), ParameterBox::Kind::Number, 0, maximum, digits};
}

// The byte limit is stored as an int; the limits passed here are at most 9999.
ParameterBox TextBox(TextKey prompt, std::size_t bytes) {
    return {std::move(prompt), ParameterBox::Kind::Text, 0, 0, static_cast<int>(bytes)};
}

// One table line; maxNumber and digits are read only for the Number form and stay 0 otherwise.
struct Row {
    TextKey group;
    const char* code;
    TextKey name;
    RuleForm form;
    std::vector<TextKey> prompts;
    const char* help;
    int maxNumber = 0;
    int digits = 0;
};

// The boxes follow from the form; the prompts from the row.
std::vector<ParameterBox> BoxesOf(const Row& row) {
    // at throws std::out_of_range when a row lists fewer prompts than its form has boxes, so a new
    // row needs one prompt per box.
    const auto& p = row.prompts;
    switch (row.form) {
    case RuleForm::Char:
        return {CharBox(p.at(0))};
    case RuleForm::CountChar:
        // Counts inside a parameter are fixed at 0 to 99, two digits.
        return {CountBox(p.at(0), 99, 2), CharBox(p.at(1))};
    case RuleForm::CharChar:
        return {CharBox(p.at(0)), CharBox(p.at(1))};
    case RuleForm::CharCount:
        return {CharBox(p.at(0)), CountBox(p.at(1), 99, 2)};
    case RuleForm::Number:
        return {CountBox(p.at(0), row.maxNumber, row.digits)};
    case RuleForm::None:
        return {};
    case RuleForm::String:
        return {TextBox(p.at(0), kMaxRuleStringBytes)};
    case RuleForm::ShortString:
        return {TextBox(p.at(0), kMaxShortStringBytes)};
    case RuleForm::ReplaceTimes:
        // The times first, then the string to find and its replacement, each up to
        // kMaxReplaceBytes.
        return {CountBox(p.at(0), 99, 2), TextBox(p.at(1), kMaxReplaceBytes),
                TextBox(p.at(2), kMaxReplaceBytes)};
    case RuleForm::Keys:
        // Here LengthLimit counts keys, not bytes.
        return {{p.at(0), ParameterBox::Kind::KeyCodes, 0, 0, static_cast<int>(kMaxKeyStrokes)}};
    }
    // Reached only for a value outside the enumerators.
    return {};
}

std::vector<Row> Rows() {
    // Group and shared prompt texts; groups are told apart by Key alone.
    const TextKey send{"ID_DATAFORMAT_SEND", "Send"};
    const TextKey insert{"ID_DATAFORMAT_INSERT", "Insert"};
    const TextKey deprecated{"ID_DATAFORMAT_DEPRECATED", "弃用"};
    const TextKey cycle{"ID_DATAFORMAT_CYCLE", "循环"};
    const TextKey replace{"ID_DATAFORMAT_REPLACE", "替换"};
    const TextKey suppress{"ID_DATAFORMAT_SUPPRESS", "Suppress"};
    const TextKey forward{"ID_DATAFORMAT_SEARCH_FORWARD", "Search Forward"};
    const TextKey backward{"ID_DATAFORMAT_SEARCH_BACK", "Search Backward"};
    const TextKey move{"ID_DATAFORMAT_MOVE", "Move the Pointer"};
    const TextKey compare{"ID_DATAFORMAT_COMPARE", "Compare"};
    const TextKey delay{"ID_DATAFORMAT_DELAY", "延迟"};
    const TextKey sendChar{"ID_DATAFORMAT_SEND_TEXT_ALL_CHAR", "输入发送字符"};
    using F = RuleForm;
    // 29 rows in display order; only Number rows give maxNumber and digits, e.g. EF allows 9999 in
    // four digits, so at most 9999 x 5 = 49995 ms of delay per rule.
    return {
        {send,
         "F1",
         {"ID_DATAFORMAT_SEND_ALL", "All Characters"},
         F::Char,
         {sendChar},
         "ID_DATAFORMAT_SEND_ALL_HELP"},
        {send,
         "B9",
         {"ID_DATAFORMAT_SEARCH_BACK_STR", "Before a string of all characters"},
         F::String,
         {{"ID_DATAFORMAT_B9", "发送某字符串前的所有字符"}},
         "ID_DATAFORMAT_B9_HELP"},
        {send,
         "F2",
         {"ID_DATAFORMAT_SEND_A_NUM", "A Number of Characters"},
         F::CountChar,
         {{"ID_DATAFORMAT_SEND_TEXT_NUM_CHAR", "输入发送的字符个数"}, sendChar},
         "ID_DATAFORMAT_SEND_A_NUM_HELP"},
        {send,
         "F3",
         {"ID_DATAFORMAT_SEND_TO_CHAR", "Up to a Character"},
         F::CharChar,
         {{"ID_DATAFORMAT_SEND_TEXT_SEARCH_CHAR", "输入要查找的字符"}, sendChar},
         "ID_DATAFORMAT_SEND_TO_CHAR_HELP"},
        {send,
         "E9",
         {"ID_DATAFORMAT_SEND_ALL_BUT", "All but Exclude"},
         F::Number,
         {{"ID_DATAFORMAT_SEND_TEXT_REMOVE_CHAR", "输入从末尾开始要删除字符的个数"}},
         "ID_DATAFORMAT_SEND_ALL_BUT_HELP",
         99,
         2},
        {send,
         "F4",
         {"ID_DATAFORMAT_SEND_A_CHAR", "A Characters multiple times"},
         F::CharCount,
         {sendChar, {"ID_DATAFORMAT_SEND_TEXT_TIMES_CHAR", "输入字符发送的次数"}},
         "ID_DATAFORMAT_SEND_A_CHAR_HELP"},
        {insert,
         "B3",
         {"ID_DATAFORMAT_INSERT_SYMBOLOGY", "Symbology Name"},
         F::None,
         {},
         "ID_DATAFORMAT_INSERT_SYMBOLOGY_HELP"},
        {insert,
         "B4",
         {"ID_DATAFORMAT_INSERT_LENGTH", "Bar Code Length"},
         F::None,
         {},
         "ID_DATAFORMAT_INSERT_LENGTH_HELP"},
        {insert,
         "B5",
         {"ID_DATAFORMAT_INSERT_KEY", "Key Strokes"},
         F::Keys,
         {{"ID_DATAFORMAT_INSERT_KEY_STROKES", "输入按键"}},
         "ID_DATAFORMAT_INSERT_KEY_HELP"},
        {deprecated,
         "B8",
         {"ID_DATAFORMAT_DEPRECATED", "deprecated"},
         F::None,
         {},
         "ID_DATAFORMAT_B8_HELP"},
        {cycle,
         "EE",
         {"ID_DATAFORMAT_EE", "Characters"},
         F::Number,
         {{"ID_DATAFORMAT_EE", "循环执行"}},
         "ID_DATAFORMAT_EE_HELP",
         99,
         2},
        {replace,
         "E4",
         {"ID_DATAFORMAT_REPLACE_CHAR", "Characters"},
         F::ShortString,
         {{"ID_DATAFORMAT_REPLACE_SEARCH_REPLACE", "输入搜索和替换的字符"}},
         "ID_DATAFORMAT_REPLACE_CHAR_HELP"},
        {replace,
         "BA",
         {"ID_DATAFORMAT_REPLACE_STRING_TIMES", "替换字符串多次"},
         F::ReplaceTimes,
         {{"ID_DATAFORMAT_REPLACE_TIMES", "替换次数"},
          {"ID_DATAFORMAT_REPLACE_REPLACED_STRING", "被替换字符串"},
          {"ID_DATAFORMAT_REPLACE_NEW_STRING", "新字符串"}},
         "ID_DATAFORMAT_REPLACE_STRING_TIMES_HELP"},
        {suppress,
         "FB",
         {"ID_DATAFORMAT_SUPPRESS_CHAR", "Characters"},
         F::ShortString,
         {{"ID_DATAFORMAT_SUPPRESS_CHAR", "输入要阻止输出字符"}},
         "ID_DATAFORMAT_SUPPRESS_CHAR_HELP"},
        {forward,
         "F8",
         {"ID_DATAFORMAT_SEARCH_BACK_M", "Matching Character"},
         F::Char,
         {{"ID_DATAFORMAT_SEARCH_FORWARD_CHAR", "输入向前搜索的字符"}},
         "ID_DATAFORMAT_SEARCH_FORWARD_M_HELP"},
        {forward,
         "E6",
         {"ID_DATAFORMAT_SEARCH_BACK_NM", "Non-Matching Character"},
         F::Char,
         {{"ID_DATAFORMAT_SEARCH_FORWARD_CHAR_NON_MATCHING", "输入要查找的字符"}},
         "ID_DATAFORMAT_SEARCH_FORWARD_NM_HELP"},
        {forward,
         "B0",
         {"ID_DATAFORMAT_SEARCH_BACK_STR", "String"},
         F::String,
         {{"ID_DATAFORMAT_SEARCH_FORWARD_STRING", "输入向前搜索的字符串"}},
         "ID_DATAFORMAT_SEARCH_FORWARD_STR_HELP"},
        {forward, "ED", {"ID_DATAFORMAT_ED", "非数字"}, F::None, {}, "ID_DATAFORMAT_ED_HELP"},
        {forward, "EC", {"ID_DATAFORMAT_EC", "数字"}, F::None, {}, "ID_DATAFORMAT_EC_HELP"},
        {backward,
         "F9",
         {"ID_DATAFORMAT_SEARCH_BACK_M", "Matching Character"},
         F::Char,
         {{"ID_DATAFORMAT_SEARCH_BACKWARD_CHAR", "输入向后搜索的字符"}},
         "ID_DATAFORMAT_SEARCH_BACK_M_HELP"},
        {backward,
         "E7",
         {"ID_DATAFORMAT_SEARCH_BACK_NM", "Non-Matching Character"},
         F::Char,
         {{"ID_DATAFORMAT_SEARCH_BACKWARD_CHAR_NON_MATCHING", "输入要查找的字符"}},
         "ID_DATAFORMAT_SEARCH_BACK_NM_HELP"},
        {backward,
         "B1",
         {"ID_DATAFORMAT_SEARCH_BACK_STR", "String"},
         F::String,
         {{"ID_DATAFORMAT_SEARCH_BACKWARD_STRING", "输入向后搜索的字符串"}},
         "ID_DATAFORMAT_SEARCH_BACK_STR_HELP"},
        {move,
         "F5",
         {"ID_DATAFORMAT_MOVE_FORW", "Forward"},
         F::Number,
         {{"ID_DATAFORMAT_MOVE_CHAR_CURSOR", "向前移动光标字符个数"}},
         "ID_DATAFORMAT_MOVE_FORW_HELP",
         99,
         2},
        {move,
         "F6",
         {"ID_DATAFORMAT_MOVE_BACK", "Backward"},
         F::Number,
         {{"ID_DATAFORMAT_MOVE_CHAR_CURSOR_BACK", "向后移动光标字符个数"}},
         "ID_DATAFORMAT_MOVE_BACK_HELP",
         99,
         2},
        {move,
         "F7",
         {"ID_DATAFORMAT_MOVE_BEGIN", "Beginning of String"},
         F::None,
         {},
         "ID_DATAFORMAT_MOVE_BEGIN_HELP"},
        {move,
         "EA",
         {"ID_DATAFORMAT_MOVE_END", "End of String"},
         F::None,
         {},
         "ID_DATAFORMAT_MOVE_END_HELP"},
        {compare,
         "FE",
         {"ID_DATAFORMAT_COMPARE_CHAR", "比较字符"},
         F::Char,
         {{"ID_DATAFORMAT_COMPARE_ENTER_CHAR", "输入光标跳过的比较字符"}},
         "ID_DATAFORMAT_COMPARE_CHAR_HELP"},
        {compare,
         "B2",
         {"ID_DATAFORMAT_B2", "Compare String"},
         F::String,
         {{"ID_DATAFORMAT_B2", "比较字符串"}},
         "ID_DATAFORMAT_B2_HELP"},
        {delay,
         "EF",
         {"ID_DATAFORMAT_DELAY_TIME", "延迟时间"},
         F::Number,
         {{"ID_DATAFORMAT_SEARCH_DELAY_TIME_5MS", "延迟时间（5ms 的倍数）"}},
         "ID_DATAFORMAT_DELAY_TIME_HELP",
         9999,
         4},
    };
}

std::vector<DataFormatRule> BuildCatalogue() {
    std::vector<DataFormatRule> rules;
    for (const Row& row : Rows()) {
        DataFormatRule rule;
        rule.Code = row.code;
        rule.Group = row.group;
        // The position restarts at 1 with each new group and counts up along consecutive rows of
        // one group: the six send rules get 1 to 6, and B3 starts insert at 1 again.
        rule.GroupPosition = 1;
        if (!rules.empty() && rules.back().Group.Key == row.group.Key)
            rule.GroupPosition = rules.back().GroupPosition + 1;
        rule.Name = row.name;
        // Boxes come from BoxesOf; MaxNumber and Digits are copied too, for the Number form.
        rule.Boxes = BoxesOf(row);
        rule.HelpKey = row.help;
        rule.Form = row.form;
        rule.MaxNumber = row.maxNumber;
        rule.Digits = row.digits;
        rules.push_back(std::move(rule));
    }
    return rules;
}

} // namespace

const std::vector<DataFormatRule>& GetRuleCatalogue() {
    // C++ runs this initialisation once even when several threads call at the same time; the
    // vector is never changed afterwards, so references and pointers into it stay valid.
    static const std::vector<DataFormatRule> catalogue = BuildCatalogue();
    return catalogue;
}

// Exact, case-sensitive match in catalogue order; the result points into the static catalogue.
const DataFormatRule* FindRule(std::string_view code) {
    for (const DataFormatRule& rule : GetRuleCatalogue())
        if (rule.Code == code)
            return &rule;
    return nullptr;
}

// Adds a group only when it differs from the previous rule's, so a group split across the table
// would be listed twice.
std::vector<TextKey> RuleGroups() {
    std::vector<TextKey> groups;
    for (const DataFormatRule& rule : GetRuleCatalogue())
        if (groups.empty() || groups.back().Key != rule.Group.Key)
            groups.push_back(rule.Group);
    return groups;
}

// Belongs to no rule; it has its own key and fallback.
TextKey GeneralRuleHelp() {
    return {"ID_DATAFORMAT_HELP", "Rule Help:..."};
}

} // namespace tovarin
