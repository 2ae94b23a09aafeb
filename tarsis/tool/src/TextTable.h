// Prints rows of text in columns padded to their widest cell; widths count
// characters (UTF-8 code points). A table too long to hold is printed in two
// passes over its rows: measure each row, then print the header and print
// each row again.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace tarsis {

class TextTable {
public:
    static constexpr std::size_t kWhole = 0;

    // A cell longer than cellWidth characters is cut to that width, its
    // last character an ellipsis; kWhole prints every cell whole.
    explicit TextTable(std::vector<std::string> header, std::size_t cellWidth = kWhole,
                       std::string indent = "");

    // Widens the columns to the row's cells.
    void measure(const std::vector<std::string>& row);
    void printHeader(std::ostream& out) const;
    void printRow(std::ostream& out, const std::vector<std::string>& row) const;

    // A table held whole: addRow measures and keeps the row, print prints
    // the header and every row kept.
    void addRow(std::vector<std::string> row);
    void print(std::ostream& out) const;

private:
    std::size_t width(const std::string& cell) const;

    std::vector<std::string> m_header;
    std::size_t m_cellWidth;
    std::string m_indent;
    std::vector<std::size_t> m_widths;
    std::vector<std::vector<std::string>> m_rows;
};

// A number as short as it reads back exactly for the values we store.
std::string formatNumber(double value);

// A length in the unit of a measuring system (0 inch, 2 metric), to four
// decimals of an inch or two of a millimetre, without trailing zeros: what
// a shop measures, without the digits a conversion leaves (6000 mm in inches
// is 236.2205, not 236.2204724). A system of no known unit gives the number
// as formatNumber does.
std::string formatLength(double value, int measuringSystem);
// "in", "mm", or "" for a system of no known unit.
std::string_view lengthUnit(int measuringSystem);
// formatLength with its unit after a blank, when it has one.
std::string lengthWithUnit(double value, int measuringSystem);

} // namespace tarsis
