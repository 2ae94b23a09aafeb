// CBreakString: words, numbers, fixed breaks, delimiters and the path rule;
// the file's text as a failure text shows it.
#include "vlmrlib/CBreakString.h"
#include "vlmrlib/FileAndLine.h"

#include "vlmrexcept/CvmException.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Copies by length, so bytes after an embedded NUL still take part in the comparison.
std::string bytes(const CString& s)
{
    return std::string(s, static_cast<std::size_t>(s.GetLength()));
}
} // namespace

TEST(CBreakString, BreakDoubleTakesTheLongestNumberAndLeavesTheRest)
{
    // Each case gives the text, the number expected and what must remain.
    struct Case {
        const char* text;
        double value;
        const char* rest;
    } cases[] = {
        {"100.5s 20.0g", 100.5, "s 20.0g"}, // a dimension reference right after the number
        {"6000,5990", 6000, ",5990"},
        {"  -3.25e2,x", -325, ",x"},
        {"+7", 7, ""},
        {".5", 0.5, ""},
        {"5.", 5, ""},
        {"1.5.3", 1.5, ".3"},
        {"2E-1u", 0.2, "u"},
        {"1e", 1, "e"}, // an exponent without digits is not taken
        {"1e+x", 1, "e+x"},
        {"0x10", 0, "x10"}, // no hexadecimal
        {"12 34", 12, " 34"},
        {"007", 7, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CBreakString s(c.text);
        // Starts at -1 so that a value never written would show.
        double v = -1;
        s.BreakDouble(&v);
        EXPECT_DOUBLE_EQ(v, c.value);
        // The rest starts right after the number; white space after it is not taken, as "12 34"
        // leaving " 34" shows.
        EXPECT_EQ(bytes(s), c.rest);
    }
}

// Integers stop at the first byte an integer cannot continue with, so the point of "12.5" is left.
// Both limits of int are taken exactly.
TEST(CBreakString, BreakIntegerStopsAtThePoint)
{
    struct Case {
        const char* text;
        int value;
        const char* rest;
    } cases[] = {
        {"12.5", 12, ".5"},
        {"-7g", -7, "g"},
        {" +3;", 3, ";"},
        {"-2147483648", -2147483647 - 1, ""},
        {"2147483647x", 2147483647, "x"},
        {"4;b", 4, ";b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CBreakString s(c.text);
        int v = -1;
        s.BreakInteger(&v);
        EXPECT_EQ(v, c.value);
        EXPECT_EQ(bytes(s), c.rest);
    }
}

// A failure names the whole first word, cut at 40 bytes, with control bytes as '?', and leaves the
// text as it was.
TEST(CBreakString, NoNumberOrOneOutOfRangeThrowsNamingTheWordAndKeepsTheText)
{
    struct Case {
        const char* text;
        bool integer;
        const char* message;
    } cases[] = {
        {"", false, "Not a number: \"\". "},
        {"   ", false, "Not a number: \"\". "},
        {"abc def", false, "Not a number: \"abc\". "},
        {"-", false, "Not a number: \"-\". "},
        {".e5", false, "Not a number: \".e5\". "},
        {"+.", false, "Not a number: \"+.\". "},
        {"1e999", false, "Number out of range: \"1e999\". "},
        {"x1", true, "Not an integer: \"x1\". "},
        {".5", true, "Not an integer: \".5\". "},
        {"2147483648", true, "Number out of range: \"2147483648\". "},
        {"-2147483649 x", true, "Number out of range: \"-2147483649\". "},
        {"\x01\x02 z", true, "Not an integer: \"??\". "},
        {"12345678901234567890123456789012345678901234567890", true,
         "Number out of range: \"1234567890123456789012345678901234567890...\". "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CBreakString s(c.text);
        try {
            if (c.integer) {
                int v = 0;
                s.BreakInteger(&v);
            } else {
                double v = 0;
                s.BreakDouble(&v);
            }
            ADD_FAILURE() << "no exception";
        } catch (const CNumericConversionException& e) {
            EXPECT_STREQ(e.GetMessage(), c.message);
        }
        // The text must be unchanged after the throw.
        EXPECT_EQ(bytes(s), c.text);
    }
}

TEST(CBreakString, BreakTextTakesOneWordAndTheWhiteSpaceAroundIt)
{
    struct Case {
        const char* text;
        const char* word;
        const char* rest;
        BOOL found;
    } cases[] = {
        {"ST  rest of line", "ST", "rest of line", TRUE},
        {" \tv;100;200;0 tail", "v;100;200;0", "tail", TRUE},
        {"word", "word", "", TRUE},
        {"", "", "", FALSE},
        {"  \t ", "", "", FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CBreakString s(c.text);
        // Starts as "old" so the empty-word cases check that the word is replaced even when
        // nothing is found.
        CString word("old");
        EXPECT_EQ(s.BreakText(&word), c.found);
        EXPECT_EQ(bytes(word), c.word);
        EXPECT_EQ(bytes(s), c.rest);
    }
}

TEST(CBreakString, BreakAndFindDelimitStayInsideTheText)
{
    CBreakString s(",5990");
    EXPECT_EQ(s.FindDelimit(","), 0);
    EXPECT_EQ(s.FindDelimit("99"), 2);
    EXPECT_EQ(s.FindDelimit(";"), -1);
    EXPECT_EQ(s.FindDelimit(""), -1);
    EXPECT_EQ(s.FindDelimit(nullptr), -1);
    // Break(1) takes the comma; Break with 0, with a negative count and with one past the end
    // takes nothing, nothing and all of the rest.
    EXPECT_EQ(bytes(s.Break(1)), ",");
    EXPECT_EQ(bytes(s), "5990");
    EXPECT_EQ(bytes(s.Break(0)), "");
    EXPECT_EQ(bytes(s.Break(-2)), "");
    EXPECT_EQ(bytes(s.Break(99)), "5990");
    EXPECT_TRUE(s.IsEmpty());

    // CR and LF are white space, so the trim removes them as well.
    CBreakString line = CString("  PI  \r\n");
    EXPECT_EQ(bytes(line.TrimWhiteSpace()), "PI");
    // Assigning a C string goes through CBreakString::operator=.
    line = "HEA200";
    EXPECT_EQ(line.GetAt(3), '2');
}

// Forward and back slashes both separate, mixed in one path, and a trailing separator is dropped
// first.
TEST(CBreakString, ConvertPathKeepsTheLastComponent)
{
    struct Case {
        const char* text;
        const char* result;
    } cases[] = {
        {"B12", "B12"},
        {"C:\\parts\\B12.nc", "B12.nc"},
        {"parts/sub/B12", "B12"},
        {"parts/B12/", "B12"},
        {"mixed\\dirs/B-7", "B-7"},
        {"\\\\", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CString piece(c.text);
        EXPECT_EQ(bytes(CBreakString::ConvertPath(&piece)), c.result);
        EXPECT_EQ(bytes(piece), c.result);
    }
    // A null path gives an empty result.
    EXPECT_TRUE(CBreakString::ConvertPath(nullptr).IsEmpty());
}

// A file's text in a failure text: no byte of it may end the text early.
TEST(FileAndLine, ShownTextShowsControlCharactersAsQuestionMarks)
{
    // Built with its length so the NUL stays, 11 bytes in all. The NUL, tab, DEL and CR become
    // '?', while the two bytes above 0x7F pass unchanged.
    const std::string line("q\0x\ty\x7f\xc3\xa9 z\r", 11);
    EXPECT_EQ(bytes(ShownText(CString(line.data(), static_cast<int>(line.size())))),
              "q?x?y?\xc3\xa9 z?");
    EXPECT_EQ(bytes(ShownText("")), "");
}
