// Output helpers of the command-line tool: aligned text tables whose cells
// show values whose bytes are UTF-8 as that text and control characters as
// <CR>, <LF>..., reply statuses as words, and the JSON forms of reply records
// (values one character per byte). Plain functions, one thread.
#pragma once

#include "device/ReplyRecord.h"

#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace tovarin::cli {

// JSON objects keep their keys in the order written.
using Json = nlohmann::ordered_json;

class TextTable {
public:
    explicit TextTable(std::vector<std::string> headers);
    void AddRow(std::vector<std::string> cells);
    // Columns separated by two blanks, the last one not padded.
    void Print(std::ostream& out) const;
    bool Empty() const { return m_rows.empty(); }

private:
    std::vector<std::string> m_headers;
    std::vector<std::vector<std::string>> m_rows;
};

// A value or name as a person's terminal shows it: its text when its bytes
// are UTF-8, control characters as <ESC>, <CR>..., DEL as <DEL> and the
// C1 controls (which some terminals obey) as <x9B>...
std::string ShownText(std::string_view value);
// Names joined with ", ", each shown as above.
std::string ShownList(const std::vector<std::string>& names);

// "ACK", "NAK", "ENQ", "none" for a missing record (0), else "0xNN".
std::string StatusText(char status);

// {"name": ..., "status": ..., "value": ...}
Json RecordJson(const ReplyRecord& record);
// {"name": ..., "value": ...} for each record.
Json NameValueJson(const std::vector<ReplyRecord>& records);

// Pretty-printed JSON followed by a line feed.
void PrintJson(std::ostream& out, const Json& value);

} // namespace tovarin::cli
