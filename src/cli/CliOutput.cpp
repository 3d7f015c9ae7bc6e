/*
 * Implements the tool's output: messages on the error stream, aligned text tables and JSON for
 * reply records. Table cells go through ShownText when they are added, so column widths are
 * measured on the text as shown. JSON values are written as given, and PrintJson replaces any
 * bytes that are not valid UTF-8 instead of letting the dump throw.
 */
#include "cli/CliOutput.h"

#include "cli/CliResult.h"
#include "device/DeviceText.h"

#include <algorithm>
#include <cstdio>

namespace tovarin::cli {

// Returns the code it was given, so a command can end with "return context.Fail(...)" and report
// the failure in one step.
int CliContext::Fail(int code, const std::string& message) const {
    Warn(message);
    return code;
}

void CliContext::Warn(const std::string& message) const {
    // With an empty command name the prefix is just "tovarin-cli: ", with no extra blank.
    err << "tovarin-cli" << (command.empty() ? "" : " " + command) << ": " << message << '\n';
}

TextTable::TextTable(std::vector<std::string> headers) : m_headers(std::move(headers)) {}

void TextTable::AddRow(std::vector<std::string> cells) {
    // Tables are read by people: a value whose bytes are UTF-8 shows as that
    // text; --json keeps one character per byte.
    for (std::string& cell : cells)
        cell = ShownText(cell);
    // Rows are padded with empty cells or cut to the number of headers, so Print never indexes
    // past its list of widths.
    cells.resize(m_headers.size());
    m_rows.push_back(std::move(cells));
}

void TextTable::Print(std::ostream& out) const {
    std::vector<size_t> widths;
    for (const std::string& header : m_headers)
        widths.push_back(header.size());
    // Each column is as wide as its widest cell or its header, counted in bytes.
    for (const auto& row : m_rows)
        for (size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], row[i].size());
    auto printRow = [&](const std::vector<std::string>& row) {
        std::string line;
        for (size_t i = 0; i < row.size(); ++i) {
            line += row[i];
            // Every cell but the last is followed by enough blanks to reach its column width, plus
            // two. A 3-byte cell in a 7-wide column gets 6 blanks.
            if (i + 1 < row.size())
                line += std::string(widths[i] - row[i].size() + 2, ' ');
        }
        // Trailing blanks are dropped, so a row whose last cells are empty ends right after its
        // last non-empty cell.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out << line << '\n';
    };
    printRow(m_headers);
    for (const auto& row : m_rows)
        printRow(row);
}

// After VisibleControls, DEL becomes <DEL> and each two-byte C1 character becomes <xNN>, so C2 9B
// gives <x9B>. The ++i skips the second byte so it is not copied on its own.
std::string ShownText(std::string_view value) {
    const std::string visible = VisibleControls(ValueForDisplay(value));
    // ValueForDisplay gives UTF-8: a C1 control is C2 80..C2 9F.
    std::string text;
    for (size_t i = 0; i < visible.size(); ++i) {
        const auto c = static_cast<unsigned char>(visible[i]);
        // At the last byte next is 0, which lies outside 80..9F, so a lone C2 at the end is copied
        // unchanged.
        const auto next = i + 1 < visible.size() ? static_cast<unsigned char>(visible[i + 1]) : 0;
        if (c == 0x7F) {
            text += "<DEL>";
        } else if (c == 0xC2 && next >= 0x80 && next <= 0x9F) {
            char name[8];
            std::snprintf(name, sizeof name, "<x%02X>", next);
            text += name;
            ++i;
        } else {
            text += visible[i];
        }
    }
    return text;
}

std::string ShownList(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + ShownText(name);
    return text;
}

std::string StatusText(char status) {
    switch (status) {
    case kAck:
        return "ACK";
    case kNak:
        return "NAK";
    case kEnq:
        return "ENQ";
    case 0:
        return "none";
    default: {
        char text[8];
        std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned char>(status));
        return text;
    }
    }
}

Json RecordJson(const ReplyRecord& record) {
    return {{"name", record.name}, {"status", StatusText(record.status)}, {"value", record.value}};
}

Json NameValueJson(const std::vector<ReplyRecord>& records) {
    Json list = Json::array();
    for (const ReplyRecord& record : records)
        list.push_back({{"name", record.name}, {"value", record.value}});
    return list;
}

void PrintJson(std::ostream& out, const Json& value) {
    // Device values hold one character per byte, so every string is valid
    // UTF-8; replace stays as a guard.
    out << value.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

} // namespace tovarin::cli
