// Column printing for the tarsis tool.
#include "TextTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace tarsis {
namespace {

bool continuationByte(char c)
{
    // A UTF-8 continuation byte has the bit pattern 10xxxxxx, so masking the top two bits and
    // comparing with 0x80 finds it; the cast keeps a signed char from sign-extending.
    return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

std::size_t characters(const std::string& text)
{
    // Counts each byte that starts a character, so a two-byte é counts once: "Gé" has three bytes
    // and two characters.
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !continuationByte(c); }));
}

// The first width characters of text, the last of them an ellipsis when
// text is longer.
std::string cut(const std::string& text, std::size_t width)
{
    // kWhole is zero, so a width of zero never cuts.
    if (width == TextTable::kWhole || characters(text) <= width)
        return text;
    std::size_t kept = 0;
    std::size_t end = 0;
    // Keeps width - 1 characters and leaves the last place for the ellipsis: width 24 on a
    // 39-character job keeps 23 and returns 24 characters.
    while (end < text.size() && kept < width - 1) {
        ++end;
        // Steps past the continuation bytes of the character just kept, so the cut falls between
        // characters and never inside one.
        while (end < text.size() && continuationByte(text[end]))
            ++end;
        ++kept;
    }
    return text.substr(0, end) + "\u2026";
}

constexpr int kInch = 0;
constexpr int kMetric = 2;

} // namespace

TextTable::TextTable(std::vector<std::string> header, std::size_t cellWidth, std::string indent)
    : m_header(std::move(header)), m_cellWidth(cellWidth), m_indent(std::move(indent))
{
    // Column widths start at the header's, so a column is never narrower than its heading.
    measure(m_header);
}

// The characters of a cell as printed.
std::size_t TextTable::width(const std::string& cell) const
{
    const std::size_t whole = characters(cell);
    // A cut cell prints exactly m_cellWidth characters, the ellipsis included, so its width is
    // capped here too.
    return m_cellWidth == kWhole ? whole : std::min(whole, m_cellWidth);
}

void TextTable::measure(const std::vector<std::string>& row)
{
    // Columns only grow: a row with fewer cells leaves the later widths as they were, and new
    // columns start at zero.
    if (m_widths.size() < row.size())
        m_widths.resize(row.size());
    for (std::size_t i = 0; i < row.size(); ++i)
        m_widths[i] = std::max(m_widths[i], width(row[i]));
}

void TextTable::printHeader(std::ostream& out) const
{
    printRow(out, m_header);
}

void TextTable::printRow(std::ostream& out, const std::vector<std::string>& row) const
{
    std::string line = m_indent;
    for (std::size_t i = 0; i < row.size(); ++i) {
        const std::size_t printed = width(row[i]);
        // Only a cell whose printed width is below its length is cut; with kWhole the two are
        // equal, so no cell is.
        if (printed < characters(row[i]))
            line += cut(row[i], m_cellWidth);
        else
            line += row[i];
        if (i + 1 < row.size()) {
            // A row with more cells than any measured row gets the two-blank gap alone after its
            // extra cells.
            const std::size_t column = i < m_widths.size() ? m_widths[i] : 0;
            // Pads to the column width and adds the two-blank gap; the last cell gets neither, so
            // lines carry no trailing blanks.
            line.append(std::max(column, printed) - printed + 2, ' ');
        }
    }
    line += '\n';
    out << line;
}

void TextTable::addRow(std::vector<std::string> row)
{
    measure(row);
    m_rows.push_back(std::move(row));
}

void TextTable::print(std::ostream& out) const
{
    printHeader(out);
    for (const auto& row : m_rows)
        printRow(out, row);
}

std::string formatNumber(double value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    return buffer;
}

std::string formatLength(double value, int measuringSystem)
{
    // Unknown systems, NaN and infinity take the %.10g form of formatNumber.
    if ((measuringSystem != kInch && measuringSystem != kMetric) || !std::isfinite(value))
        return formatNumber(value);
    // Fixed notation of the largest finite double needs 309 integer digits, so 400 bytes hold it
    // with sign, point and decimals.
    char buffer[400];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                      measuringSystem == kInch ? 4 : 2);
    if (error != std::errc())
        return formatNumber(value);
    std::string text(buffer, end);
    // Precision 4 or 2 always gives a point, so only decimals are stripped: 6000 mm gives
    // "6000.00", then "6000.", then "6000"; 6000 / 25.4 inches rounds to "236.2205".
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    // A small negative value rounds to "-0.0000", which the steps above reduce to "-0"; it prints
    // as "0".
    return text == "-0" ? "0" : text;
}

std::string_view lengthUnit(int measuringSystem)
{
    return measuringSystem == kInch ? "in" : measuringSystem == kMetric ? "mm" : "";
}

std::string lengthWithUnit(double value, int measuringSystem)
{
    const std::string_view unit = lengthUnit(measuringSystem);
    return formatLength(value, measuringSystem) + (unit.empty() ? "" : " ") + std::string(unit);
}

} // namespace tarsis
