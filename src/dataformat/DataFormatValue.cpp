/*
 * Reads a DATAFORMAT value into rows and composes rows back into a value. Parse splits the value
 * into records at ";" with SplitRecords. Each record with a slot digit 0 to 3 goes to AddRecord;
 * any other record is kept whole as an extra record, and AddProblem reports it. AddRecord parses
 * entries through DataFormatEntry::Parse. In the set form it overwrites the row the constructor
 * made for the slot; in the add form it appends one row per "|"-separated entry. Compose regroups
 * the rows by Slot into four records, Entries lists the parsed rows in slot order, and
 * DataFormatSlotTexts reads each record's text straight from a value.
 */
#include "dataformat/DataFormatValue.h"

#include "base/LanguageTable.h"

namespace tovarin {

namespace {

// Prefix of every composed record. DataFormatSlotTexts uses its length, 12, minus one as the
// lowest index at which a record's colon may sit.
constexpr std::string_view kRecordWords = "Data Format ";

// A blank entry whose type digit is the slot. It fills the rows of an empty set-form value and
// replaces an entry that failed to parse.
DataFormatEntry EmptyEntry(int slot) {
    DataFormatEntry entry;
    entry.Type = slot;
    return entry;
}

// Records end with ";", a device or file may follow it with CR LF or LF.
std::vector<std::string_view> SplitRecords(std::string_view value) {
    std::vector<std::string_view> records;
    // Leading CR and LF are skipped, so a value of only line ends gives no records. A last record
    // without ";" runs to the end of the value: "A;\r\nB" gives "A" and "B".
    std::size_t start = value.find_first_not_of("\r\n");
    while (start < value.size()) {
        std::size_t end = value.find(';', start);
        if (end == std::string_view::npos)
            end = value.size();
        records.push_back(value.substr(start, end - start));
        // Skips the ";" and any CR or LF after it, so a line end never starts a record and text
        // ending in ";\r\n" adds no empty record at the end.
        start = end + 1;
        while (start < value.size() && (value[start] == '\r' || value[start] == '\n'))
            ++start;
    }
    return records;
}

} // namespace

DataFormatMode DataFormatModeOf(std::string_view commandName) {
    // Only the exact, case-sensitive name "DFMADD" selects the add form.
    return commandName == "DFMADD" ? DataFormatMode::Add : DataFormatMode::Set;
}

DataFormatValue::DataFormatValue(DataFormatMode mode) : m_mode(mode) {
    // The set form starts with one empty row per slot 0 to 3, so AddRecord can overwrite
    // m_rows[slot] by index. The add form starts with no rows and appends them.
    if (m_mode == DataFormatMode::Set)
        for (int slot = 0; slot < kDataFormatSlots; ++slot)
            m_rows.push_back(DataFormatRow{slot, EmptyEntry(slot), std::nullopt});
}

const std::string& DataFormatValue::EmptyValue() {
    // Composed once from an empty set-form value and kept. Initialization of a function-local
    // static is thread-safe in C++11.
    static const std::string empty = DataFormatValue(DataFormatMode::Set).Compose();
    return empty;
}

DataFormatValue DataFormatValue::Parse(std::string_view value, DataFormatMode mode,
                                       std::size_t maxCommandLength) {
    DataFormatValue result(mode);
    for (std::string_view record : SplitRecords(value)) {
        std::size_t colon = record.find(':');
        // A record with no ":", or with ":" as its first character, has no slot digit in front of
        // the colon.
        if (colon == std::string_view::npos || colon == 0) {
            // Kept as read, after the four slots, so that nothing is lost.
            if (record.size() > kEmptyRecordLength) {
                // Only records longer than kEmptyRecordLength are kept and reported; shorter ones
                // are dropped without a message. Slot -1 and position 1 give the message
                // "character 1: ..." with no slot named.
                result.m_extraRecords.emplace_back(record);
                result.AddProblem(-1, 1,
                                  LookupText("ID_DATAFORMAT_ERROR_RECORD",
                                             "a record without \"Data Format N:\""));
            }
            continue;
        }
        std::string_view text = record.substr(colon + 1);
        // A short record with nothing after its colon, such as "Data Format 2:" (14 characters),
        // is an empty slot. It is skipped, and the set form keeps the slot's empty row.
        if (record.size() <= kEmptyRecordLength && text.empty())
            continue;
        // The slot digit is the character just before the first colon, whatever comes before it;
        // "Data Format 7:x" gives '7'.
        char digit = record[colon - 1];
        if (digit < '0' || digit > '3') {
            result.m_extraRecords.emplace_back(record);
            // A digit 4 to 9 is named as the slot in the message; any other character gives -1 and
            // no slot. Position 0 leaves the character part out of the message.
            result.AddProblem(
                digit >= '0' && digit <= '9' ? digit - '0' : -1, 0,
                LookupText("ID_DATAFORMAT_ERROR_SLOT", "the slot digit must be 0 to 3"));
            continue;
        }
        result.AddRecord(digit - '0', text, maxCommandLength);
    }
    return result;
}

void DataFormatValue::AddRecord(int slot, std::string_view text, std::size_t maxCommandLength) {
    // In the set form the record is the entry of its slot's row; in the add
    // form it is a list, each entry naming its slot by its first digit.
    auto store = [&](std::string_view entryText, std::size_t offset) {
        // Each entry is parsed on its own. offset is where the entry starts in the record's text,
        // so the problem names offset + error position + 1. Example: in "A|BCD", an error at
        // position 1 of "BCD" (offset 2) is reported as character 4.
        DataFormatEntry::Parsed parsed = DataFormatEntry::Parse(entryText, maxCommandLength);
        DataFormatRow row{slot, parsed.Entry, std::nullopt};
        // A failed entry keeps its text in RawText, so Compose writes it back unchanged, and the
        // row holds an empty entry instead.
        if (!parsed.Ok()) {
            row.RawText = std::string(entryText);
            row.Entry = EmptyEntry(slot);
            AddProblem(slot, offset + parsed.Error->Position + 1, parsed.Error->Describe());
        } else if (m_mode == DataFormatMode::Add) {
            // In the add form the row's slot becomes the parsed entry's own type digit, not the
            // record's slot. In the set form the record's slot wins.
            row.Slot = parsed.Entry.Type;
        }
        // The entry's Type is forced to the row's slot so that both agree.
        row.Entry.Type = row.Slot;
        // The set form overwrites the constructor's row, so a second record for the same slot
        // replaces the first.
        if (m_mode == DataFormatMode::Set)
            m_rows[static_cast<std::size_t>(slot)] = std::move(row);
        else
            m_rows.push_back(std::move(row));
    };
    if (m_mode == DataFormatMode::Set) {
        store(text, 0);
        return;
    }
    std::size_t from = 0;
    // The loop runs on "<=" so that an empty text or a trailing "|" still gets one pass. Empty
    // pieces (end == from) store nothing, so "A||B" gives two rows.
    while (from <= text.size()) {
        std::size_t bar = text.find('|', from);
        std::size_t end = bar == std::string_view::npos ? text.size() : bar;
        if (end > from)
            store(text.substr(from, end - from), from);
        if (bar == std::string_view::npos)
            break;
        from = bar + 1;
    }
}

// Builds "<slot words> N, <character words> P: reason". The slot part is dropped when slot is
// negative and the character part when position is 0; with both dropped, the message is just the
// reason.
void DataFormatValue::AddProblem(int slot, std::size_t position, const std::string& reason) {
    std::string message;
    if (slot >= 0)
        message = LookupText("ID_DATAFORMAT_DATA_FORMAT_SLOT", "Data Format") + " " +
                  std::to_string(slot);
    if (position > 0)
        message += (message.empty() ? "" : ", ") +
                   LookupText("ID_DATAFORMAT_ERROR_CHARACTER", "character") + " " +
                   std::to_string(position);
    message += (message.empty() ? "" : ": ") + reason;
    m_problems.push_back({slot, position, std::move(message)});
}

std::string DataFormatValue::Compose() const {
    // Rows are collected into one text per slot; rows whose slot is outside 0 to 3 are left out.
    std::string slots[kDataFormatSlots];
    for (const DataFormatRow& row : m_rows) {
        if (row.Slot < 0 || row.Slot >= kDataFormatSlots)
            continue;
        std::string entry;
        // Raw text goes back exactly as it was read. A parsed entry is formatted with its type
        // forced to the row's slot.
        if (row.RawText) {
            entry = *row.RawText;
        } else {
            DataFormatEntry typed = row.Entry;
            typed.Type = row.Slot;
            entry = typed.Format();
        }
        // An entry that formats to nothing adds neither text nor a "|".
        if (entry.empty())
            continue;
        std::string& text = slots[row.Slot];
        text += (text.empty() ? "" : "|") + entry;
    }
    std::string value;
    // All four records are always written, an empty one as "Data Format N:;\r\n". The extra
    // records follow in the order read, each ended again with ";\r\n".
    for (int slot = 0; slot < kDataFormatSlots; ++slot)
        value += std::string(kRecordWords) + std::to_string(slot) + ":" + slots[slot] + ";\r\n";
    for (const std::string& record : m_extraRecords)
        value += record + ";\r\n";
    return value;
}

std::vector<DataFormatEntry> DataFormatValue::Entries() const {
    std::vector<DataFormatEntry> entries;
    // Scans all rows once per slot, so the result is ordered by slot and then by row order. Rows
    // kept as raw text and entries with an empty Sequence are left out.
    for (int slot = 0; slot < kDataFormatSlots; ++slot)
        for (const DataFormatRow& row : m_rows)
            if (row.Slot == slot && !row.RawText && !row.Entry.Sequence.empty())
                entries.push_back(row.Entry);
    return entries;
}

std::vector<std::string> DataFormatSlotTexts(std::string_view value) {
    std::vector<std::string> texts;
    std::size_t start = 0;
    // Splits at ";", CR and LF alike; the empty pieces between a ";" and its line end fail the
    // length test. In a composed record the colon is at index 13, which passes the test of 11 or
    // later.
    while (start <= value.size()) {
        std::size_t end = value.find_first_of(";\r\n", start);
        if (end == std::string_view::npos)
            end = value.size();
        std::string_view piece = value.substr(start, end - start);
        std::size_t colon = piece.find(':');
        if (piece.size() > kEmptyRecordLength && colon != std::string_view::npos &&
            colon >= kRecordWords.size() - 1)
            texts.emplace_back(piece.substr(colon + 1));
        start = end + 1;
    }
    return texts;
}

} // namespace tovarin
