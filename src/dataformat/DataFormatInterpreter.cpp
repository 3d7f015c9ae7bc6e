/*
 * Runs a parsed data format over a decoded bar code. A RuleRun holds a working copy of the data, a
 * cursor into it, a set of suppressed bytes and the output pieces, and it steps through the rules
 * in order until one fails or all have run. A loop runs its body on a copy of the run and keeps
 * the copy only when the body succeeds, while one Budget shared by every copy caps the steps and
 * output of the whole run. ApplyDataFormats tries each entry that fits the bar code and otherwise
 * falls back to the raw data; KeyStrokeCharacter turns the key strokes of rule B5 into characters.
 */
#include "dataformat/DataFormatInterpreter.h"

#include <bitset>
#include <map>

namespace tovarin {

namespace {

// ASCII digits only; ED and EC search by this test.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// One pass of a rule list over one bar code. It is copyable so that a loop can try its body on a
// copy, and the rules, bar code and budget it points to must outlive it.
class RuleRun {
public:
    // Shared by the copies a loop tries: a run beyond the limits stops whole.
    struct Budget {
        // Rules started across all copies, each repeat of a loop body included.
        std::size_t steps = 0;
        // Sticky: once set, every later Step of any copy sharing this budget fails at once.
        bool exhausted = false;
    };

    // m_data starts as a copy of the decoded bytes, so the replacing rules change only this run's
    // view; the first output piece has no delay.
    RuleRun(const std::vector<RuleCall>& rules, const ScannedBarcode& barcode, Budget& budget)
        : m_rules(&rules), m_barcode(&barcode), m_data(barcode.Data), m_budget(&budget) {
        m_output.Pieces.push_back({});
    }

    // Returns nothing at the first failing rule, so a format applies only when every rule
    // succeeds.
    std::optional<FormattedOutput> Execute() {
        std::size_t index = 0;
        while (index < m_rules->size())
            if (!Step(index))
                return std::nullopt;
        // When output began with a delay rule, the leading piece stays empty with no delay and is
        // dropped; e.g. EF with 2 and then F1 gives pieces {0,""} and {10,data}, and only the
        // second is kept.
        if (m_output.Pieces.size() > 1 && m_output.Pieces.front().Bytes.empty() &&
            m_output.Pieces.front().DelayMs == 0)
            m_output.Pieces.erase(m_output.Pieces.begin());
        return std::move(m_output);
    }

private:
    // Runs the rule at index and moves index past it (and past what a loop
    // repeats). False when the rule fails.
    bool Step(std::size_t& index) {
        // Counts every rule started; past kMaxSteps this run and every copy sharing the budget
        // stop.
        if (m_budget->exhausted || ++m_budget->steps > DataFormatInterpreter::kMaxSteps) {
            m_budget->exhausted = true;
            return false;
        }
        const RuleCall& rule = (*m_rules)[index];
        // A loop moves index itself, past its body.
        if (rule.Code == "EE")
            return Loop(index);
        ++index;
        if (!Apply(rule))
            return false;
        // m_sent counts every byte handed to Send or Insert, suppressed ones included; going past
        // kMaxOutput fails this rule and, through the shared flag, the whole run.
        if (m_sent > DataFormatInterpreter::kMaxOutput)
            m_budget->exhausted = true;
        return !m_budget->exhausted;
    }

    // EEnn runs the next rule up to nn times; the loop ends early, and
    // quietly, when that rule fails. A loop with nothing after it does nothing.
    bool Loop(std::size_t& index) {
        // A count of 0 never runs the body but still skips it.
        int times = (*m_rules)[index].Number;
        std::size_t body = index + 1;
        if (body >= m_rules->size()) {
            index = body;
            return true;
        }
        std::size_t after = body;
        // after lands past the body; when the body is itself a loop, past the inner loops and the
        // one rule they repeat.
        SkipRule(after);
        for (int k = 0; k < times; ++k) {
            // Each iteration works on a copy that is kept only if the body succeeds, so a failing
            // iteration leaves no partial output or cursor move. Example: EE 5 with body F2 (count
            // 2, ',') over "abcdef" sends "ab,cd,ef,"; the fourth try finds 0 characters left,
            // fails and is dropped.
            RuleRun trial = *this;
            std::size_t next = body;
            if (!trial.Step(next))
                break;
            *this = std::move(trial);
        }
        // A stop caused by the budget is not a quiet loop end: it fails the run.
        if (m_budget->exhausted)
            return false;
        index = after;
        return true;
    }

    // Moves index past one rule and, for a loop, past the rule it repeats.
    void SkipRule(std::size_t& index) const {
        // A chain of loops repeats the single rule after the chain, so all of them are skipped and
        // then that rule.
        while (index < m_rules->size() && (*m_rules)[index].Code == "EE")
            ++index;
        if (index < m_rules->size())
            ++index;
    }

    // Send drops suppressed bytes, while Insert below writes its bytes as given; both append to
    // the newest piece, so bytes after an EF delay go out with that delay.
    void Send(std::string_view bytes) {
        std::string& out = m_output.Pieces.back().Bytes;
        for (char c : bytes)
            if (!m_suppressed[static_cast<unsigned char>(c)])
                out += c;
        m_sent += bytes.size();
    }
    void Insert(std::string_view bytes) {
        m_output.Pieces.back().Bytes += bytes;
        m_sent += bytes.size();
    }
    // The cursor never passes m_data.size(): every move is checked against it, and replacements
    // happen at or after the cursor.
    std::size_t Remaining() const { return m_data.size() - m_cursor; }
    // An empty parameter stands for the zero byte.
    char Byte(const std::string& bytes) const { return bytes.empty() ? '\0' : bytes[0]; }

    bool Apply(const RuleCall& rule) {
        const std::string& code = rule.Code;
        // Unsigned, for comparing with Remaining and the cursor.
        auto n = static_cast<std::size_t>(rule.Number);
        // Sends the rest of the data, adds the parameter byte unsuppressed and leaves the cursor
        // at the end.
        if (code == "F1") { // all characters, then one
            Send(std::string_view(m_data).substr(m_cursor));
            Insert(rule.First);
            m_cursor = m_data.size();
        } else if (code == "B9") { // all characters before a string
            // The cursor stops at the start of the found string, so a following rule can send or
            // skip it.
            std::size_t found = m_data.find(rule.First, m_cursor);
            if (found == std::string::npos)
                return false;
            Send(std::string_view(m_data).substr(m_cursor, found - m_cursor));
            m_cursor = found;
        } else if (code == "F2") { // a number of characters, then one
            // Fails rather than sending a short piece when fewer than n characters are left.
            if (Remaining() < n)
                return false;
            Send(std::string_view(m_data).substr(m_cursor, n));
            Insert(rule.First);
            m_cursor += n;
        } else if (code == "F3") { // up to a character, then one
            // The cursor stops on the found character; it is neither sent nor passed.
            std::size_t found = m_data.find(Byte(rule.First), m_cursor);
            if (found == std::string::npos)
                return false;
            Send(std::string_view(m_data).substr(m_cursor, found - m_cursor));
            Insert(rule.Second);
            m_cursor = found;
        } else if (code == "E9") { // all but the last n
            // With "12345" left and n = 2, sends "123" and leaves the cursor on '4'.
            if (Remaining() < n)
                return false;
            Send(std::string_view(m_data).substr(m_cursor, Remaining() - n));
            m_cursor = m_data.size() - n;
        } else if (code == "F4") { // one character n times
            // Touches neither the data nor the cursor.
            Insert(std::string(n, Byte(rule.First)));
        } else if (code == "B3") {
            Insert(m_barcode->SymbologyName.empty() ? m_barcode->SymbologyId
                                                    : m_barcode->SymbologyName);
        } else if (code == "B4") {
            // The length of the decoded data, not of the working copy after replacements.
            Insert(std::to_string(m_barcode->Data.size()));
        } else if (code == "B5") {
            // Each key is four hex digits, two for the modifiers and two for the key code; a
            // trailing group shorter than four is ignored, and keys that type nothing add nothing.
            for (std::size_t k = 0; k + 4 <= rule.Keys.size(); k += 4) {
                int modifiers = std::stoi(rule.Keys.substr(k, 2), nullptr, 16);
                int key = std::stoi(rule.Keys.substr(k + 2, 2), nullptr, 16);
                if (auto c = KeyStrokeCharacter(modifiers, key))
                    Insert(std::string(1, *c));
            }
        } else if (code == "B8") {
            // Kept so that old sequences still run; does nothing.
        } else if (code == "E4") { // replace characters, in pairs
            // Pairs are source then target; for a repeated source the first pair wins, since
            // emplace keeps it, and an odd last byte is ignored. Only data from the cursor on
            // changes.
            std::map<char, char> pairs;
            for (std::size_t k = 0; k + 1 < rule.First.size(); k += 2)
                pairs.emplace(rule.First[k], rule.First[k + 1]);
            for (std::size_t k = m_cursor; k < m_data.size(); ++k)
                if (auto found = pairs.find(m_data[k]); found != pairs.end())
                    m_data[k] = found->second;
        } else if (code == "BA") { // replace a string n times (0: every time)
            if (rule.First.empty())
                return true;
            std::size_t from = m_cursor;
            // from moves past each replacement, so a new string that contains the searched one is
            // not replaced again.
            for (int done = 0; rule.Number == 0 || done < rule.Number; ++done) {
                std::size_t found = m_data.find(rule.First, from);
                if (found == std::string::npos)
                    break;
                m_data.replace(found, rule.First.size(), rule.Second);
                from = found + rule.Second.size();
            }
        } else if (code == "FB") { // suppress characters; none listed: suppress none
            // Suppression adds to that of earlier FB rules; only an empty list clears it.
            if (rule.First.empty())
                m_suppressed.reset();
            for (char c : rule.First)
                m_suppressed.set(static_cast<unsigned char>(c));
        } else if (code == "F8") {
            // Forward searches start at the cursor itself, so a match under the cursor leaves it
            // in place.
            return MoveTo(m_data.find(Byte(rule.First), m_cursor));
        } else if (code == "E6") {
            return MoveTo(m_data.find_first_not_of(Byte(rule.First), m_cursor));
        } else if (code == "B0") {
            return MoveTo(m_data.find(rule.First, m_cursor));
        } else if (code == "ED" || code == "EC") {
            bool wantDigit = code == "EC";
            for (std::size_t k = m_cursor; k < m_data.size(); ++k)
                if (IsDigit(m_data[k]) == wantDigit)
                    return MoveTo(k);
            return false;
        } else if (code == "F9" || code == "E7") {
            bool match = code == "F9";
            // Walks from the byte before the cursor down to 0; the k-- > 0 form stops without
            // wrapping below zero.
            for (std::size_t k = m_cursor; k-- > 0;)
                if ((m_data[k] == Byte(rule.First)) == match)
                    return MoveTo(k);
            return false;
        } else if (code == "B1") {
            // rfind from cursor-1 finds a string that starts before the cursor; at 0 there is
            // nothing before it.
            if (m_cursor == 0)
                return false;
            return MoveTo(m_data.rfind(rule.First, m_cursor - 1));
        } else if (code == "F5") {
            if (Remaining() < n)
                return false;
            m_cursor += n;
        } else if (code == "F6") {
            if (m_cursor < n)
                return false;
            m_cursor -= n;
        } else if (code == "F7") {
            m_cursor = 0;
        } else if (code == "EA") {
            m_cursor = m_data.size();
        } else if (code == "FE") {
            // FE and B2 check the data at the cursor and step past what matched.
            if (Remaining() < 1 || m_data[m_cursor] != Byte(rule.First))
                return false;
            ++m_cursor;
        } else if (code == "B2") {
            if (m_data.compare(m_cursor, rule.First.size(), rule.First) != 0)
                return false;
            m_cursor += rule.First.size();
        } else if (code == "EF") { // wait n x 5 ms before what follows
            // Starts a piece with Number x 5 ms of delay, e.g. 100 gives 500 ms; later bytes go
            // into it.
            m_output.Pieces.push_back({rule.Number * 5, {}});
        } else {
            // Any other code fails the rule, and so the format.
            return false;
        }
        return true;
    }

    // Turns a search result into a cursor move; npos, not found, fails the rule and leaves the
    // cursor.
    bool MoveTo(std::size_t position) {
        if (position == std::string::npos)
            return false;
        m_cursor = position;
        return true;
    }

    const std::vector<RuleCall>* m_rules;
    const ScannedBarcode* m_barcode;
    std::string m_data;
    std::size_t m_cursor = 0;
    // One bit per byte value, set for bytes that Send must drop.
    std::bitset<256> m_suppressed;
    FormattedOutput m_output;
    // Kept per copy and carried along when a loop keeps its copy.
    std::size_t m_sent = 0;
    // Shared by the copies of one run; it lives in the caller of Execute.
    Budget* m_budget;
};

} // namespace

// Delays play no part here; TotalDelayMs sums them separately.
std::string FormattedOutput::Bytes() const {
    std::string bytes;
    for (const Piece& piece : Pieces)
        bytes += piece.Bytes;
    return bytes;
}

int FormattedOutput::TotalDelayMs() const {
    int total = 0;
    for (const Piece& piece : Pieces)
        total += piece.DelayMs;
    return total;
}

std::optional<FormattedOutput> DataFormatInterpreter::Run(const std::vector<RuleCall>& rules,
                                                          const ScannedBarcode& barcode) {
    // Each Run gets a fresh budget, so the limits hold per format tried.
    RuleRun::Budget budget;
    return RuleRun(rules, barcode, budget).Execute();
}

std::optional<FormattedOutput> DataFormatInterpreter::Run(std::string_view sequence,
                                                          const ScannedBarcode& barcode) {
    // A sequence that does not parse counts as a failing format.
    ParsedSequence parsed = ParseRuleSequence(sequence);
    if (!parsed.Ok())
        return std::nullopt;
    return Run(parsed.Rules, barcode);
}

AppliedDataFormat ApplyDataFormats(const std::vector<DataFormatEntry>& entries,
                                   const ScannedBarcode& barcode) {
    // Entries are tried in list order; one that fits but whose rules fail or do not parse passes
    // the turn to the next.
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const DataFormatEntry& entry = entries[index];
        if (!entry.AppliesTo(barcode.SymbologyId, barcode.Data.size()))
            continue;
        if (auto output = DataFormatInterpreter::Run(entry.Sequence, barcode))
            return {index, std::move(*output)};
    }
    // No format applied: one piece, no delay, the decoded data unchanged.
    return {std::nullopt, FormattedOutput{{{0, barcode.Data}}}};
}

std::optional<char> KeyStrokeCharacter(int modifiers, int keyCode) {
    // Key codes are the key pad's position numbers of a PC keyboard; the
    // characters are those of the US layout.
    struct Key {
        int code;
        char normal, shifted;
    };
    static const Key kKeys[] = {
        {1, '`', '~'},    {2, '1', '!'},        {3, '2', '@'},         {4, '3', '#'},
        {5, '4', '$'},    {6, '5', '%'},        {7, '6', '^'},         {8, '7', '&'},
        {9, '8', '*'},    {10, '9', '('},       {11, '0', ')'},        {12, '-', '_'},
        {13, '=', '+'},   {15, '\b', '\b'},     {16, '\t', '\t'},      {17, 'q', 'Q'},
        {18, 'w', 'W'},   {19, 'e', 'E'},       {20, 'r', 'R'},        {21, 't', 'T'},
        {22, 'y', 'Y'},   {23, 'u', 'U'},       {24, 'i', 'I'},        {25, 'o', 'O'},
        {26, 'p', 'P'},   {27, '[', '{'},       {28, ']', '}'},        {29, '\\', '|'},
        {31, 'a', 'A'},   {32, 's', 'S'},       {33, 'd', 'D'},        {34, 'f', 'F'},
        {35, 'g', 'G'},   {36, 'h', 'H'},       {37, 'j', 'J'},        {38, 'k', 'K'},
        {39, 'l', 'L'},   {40, ';', ':'},       {41, '\'', '"'},       {42, '#', '~'},
        {43, '\r', '\r'}, {45, '\\', '|'},      {46, 'z', 'Z'},        {47, 'x', 'X'},
        {48, 'c', 'C'},   {49, 'v', 'V'},       {50, 'b', 'B'},        {51, 'n', 'N'},
        {52, 'm', 'M'},   {53, ',', '<'},       {54, '.', '>'},        {55, '/', '?'},
        {61, ' ', ' '},   {76, '\x7f', '\x7f'}, {91, '7', '7'},        {92, '4', '4'},
        {93, '1', '1'},   {95, '/', '/'},       {96, '8', '8'},        {97, '5', '5'},
        {98, '2', '2'},   {99, '0', '0'},       {100, '*', '*'},       {101, '9', '9'},
        {102, '6', '6'},  {103, '3', '3'},      {104, '.', '.'},       {105, '-', '-'},
        {106, '+', '+'},  {108, '\r', '\r'},    {110, '\x1b', '\x1b'},
    };
    // Either of the two bits in each mask counts as that modifier; other modifier bits are
    // ignored.
    constexpr int kShift = 1 | 2;
    constexpr int kCtrl = 16 | 32;
    // Linear search of the table; a code absent from it gives nothing.
    for (const Key& key : kKeys) {
        if (key.code != keyCode)
            continue;
        // Ctrl changes letters only, and with Shift too the result is the same: 'M' (0x4D) & 0x1F
        // and 'm' (0x6D) & 0x1F both give 0x0D.
        char c = (modifiers & kShift) ? key.shifted : key.normal;
        // Ctrl with a letter types its control character (Ctrl+M is CR).
        if ((modifiers & kCtrl) && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')))
            return static_cast<char>((c & 0x1F));
        return c;
    }
    return std::nullopt;
}

} // namespace tovarin
