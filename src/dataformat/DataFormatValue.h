// The value of a "DATAFORMAT" setting: four records "Data Format N:" holding
// one data format each ("DFMSET") or a "|"-separated list ("DFMADD"), each
// ended by ";\r\n". Reads a value into rows, keeping what does not parse as
// raw text with a message naming the slot and the place, and composes rows
// back into a value. Plain value type; any thread.
#pragma once

#include "dataformat/DataFormatEntry.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tovarin {

enum class DataFormatMode { Set, Add }; // "DFMSET": four fixed slots; "DFMADD": a list

inline constexpr int kDataFormatSlots = 4;
// Records of this many characters or fewer hold no data format.
inline constexpr std::size_t kEmptyRecordLength = 25;

// The mode of a setting's command name: "DFMADD" adds, anything else sets.
DataFormatMode DataFormatModeOf(std::string_view commandName);

struct DataFormatRow {
    int Slot = 0;
    DataFormatEntry Entry;
    // Set when the entry did not parse: composed back exactly as read until
    // the row is edited (the caller clears it).
    std::optional<std::string> RawText;
};

struct DataFormatProblem {
    int Slot = 0;
    std::size_t Position = 0; // 1-based, in the text after the record's ":"
    std::string Message;      // "Data Format 2, character 15: unknown rule code "ZZ""
};

class DataFormatValue {
public:
    explicit DataFormatValue(DataFormatMode mode = DataFormatMode::Set);

    // "Data Format 0:;\r\n" ... "Data Format 3:;\r\n".
    static const std::string& EmptyValue();
    // Reads a value. maxCommandLength limits each entry (0: no limit).
    static DataFormatValue Parse(std::string_view value, DataFormatMode mode,
                                 std::size_t maxCommandLength = 0);

    // The value of the rows: each row's entry (type digit = its slot) in its
    // slot's record, several joined by "|"; empty sequences are left out.
    std::string Compose() const;

    DataFormatMode Mode() const { return m_mode; }
    std::vector<DataFormatRow>& Rows() { return m_rows; }
    const std::vector<DataFormatRow>& Rows() const { return m_rows; }
    const std::vector<DataFormatProblem>& Problems() const { return m_problems; }
    // The data formats that parsed, in slot order then list order: the order
    // in which a scanner tries them.
    std::vector<DataFormatEntry> Entries() const;

private:
    void AddRecord(int slot, std::string_view text, std::size_t maxCommandLength);
    void AddProblem(int slot, std::size_t position, const std::string& reason);

    DataFormatMode m_mode;
    std::vector<DataFormatRow> m_rows;
    std::vector<std::string> m_extraRecords; // records of slots above 3, kept as read
    std::vector<DataFormatProblem> m_problems;
};

// The text after the colon of every record of a value that holds a data
// format (longer than 25 characters, its first ":" at index 11 or later), in
// order: what a save sends after "DFMCAL", one command per slot, and what the
// settings barcodes spell out digit by digit.
std::vector<std::string> DataFormatSlotTexts(std::string_view value);

} // namespace tovarin
