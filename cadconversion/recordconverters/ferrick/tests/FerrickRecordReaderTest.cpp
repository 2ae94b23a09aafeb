// The Ferrick records: the text fix, "FL", the 8-character dimension field,
// the section descriptions and the tool shapes named from their sizes.
#include "FerrickRecordReader.h"
#include "ReaderFixture.h"
#include "RecordTexts.h"

#include <algorithm>
#include <functional>

namespace {

// A Ferrick record; field is the 8 characters behind the blank that ends the
// depth token.
struct FerrickRecord {
    // Each default is one whitespace-free token, so text() yields one blank between tokens and the
    // field sits right behind the blank that ends the depth.
    std::string job = "J1";
    std::string group = "G1";
    std::string mark = "B1";
    std::string length = "240";
    std::string section = "W";
    std::string depth = "12";
    // Exactly eight characters; with depth "12" and section "W" this gives the description "1226"
    // that the first test expects.
    std::string field = "     26 ";
    std::string quantity = "2";
    std::string tools = kSlotTools;
    std::vector<std::string> holes;

    std::string text() const
    {
        // The quantity follows the field after one more blank, then the tool line and the hole
        // lines, each on its own line.
        return job + " " + group + " " + mark + " " + length + " " + section + " " + depth + " " +
               field + " " + quantity + "\n" + tools + "\n" + holeLinesText(holes);
    }
};

using FerrickTest = RecordReaderTest<FerrickRecordReader>;

TEST_F(FerrickTest, FillsThePartInItsOrderThenConvertsTheHoleLines)
{
    // The expected list shows the order of calls: the part's texts, with the quantity before the
    // section, then one operation per hole line. The stencil text keeps its underscore, unlike the
    // part's texts.
    FerrickRecord record;
    record.holes = {"10 4 2", "48 1 20 A_1"};
    const ReadResult result = convert(record.text());
    ASSERT_EQ(result.hr, S_OK) << result.text;
    EXPECT_EQ(result.part->texts(),
              (std::vector<std::string>{
                  "put_JobId(J1)", "put_Group(G1)", "put_Mark(B1)", "put_Length(240)",
                  "put_Quantity(2)", "put_Section(W)", "put_SectionDescription(1226)",
                  "SetTFNearHole(10, 2, 0.2, 0, T2, 0)", "SetWebStencil(48, 1, A_1)"}));
}

TEST_F(FerrickTest, StoresTextsWithBlanksForUnderscoresAndNoTrailingBlanks)
{
    struct Case {
        const char* name;
        std::function<void(FerrickRecord&)> write;
        const char* put;
    };
    // Underscores stand for blanks: "_" alone gives NONE, "__" gives an empty text, and trailing
    // ones are dropped while leading ones stay. Only the exact upper-case "FL" becomes "FB": "fl"
    // stays as it is, and "FL_" is trimmed to "FL" without being mapped.
    const Case cases[] = {
        {"group _", [](FerrickRecord& r) { r.group = "_"; }, "put_Group(NONE)"},
        {"group A_B", [](FerrickRecord& r) { r.group = "A_B"; }, "put_Group(A B)"},
        {"group __", [](FerrickRecord& r) { r.group = "__"; }, "put_Group()"},
        {"job 12_", [](FerrickRecord& r) { r.job = "12_"; }, "put_JobId(12)"},
        {"mark _7", [](FerrickRecord& r) { r.mark = "_7"; }, "put_Mark( 7)"},
        {"mark B_1_", [](FerrickRecord& r) { r.mark = "B_1_"; }, "put_Mark(B 1)"},
        {"section FL", [](FerrickRecord& r) { r.section = "FL"; }, "put_Section(FB)"},
        {"section fl", [](FerrickRecord& r) { r.section = "fl"; }, "put_Section(fl)"},
        {"section W_", [](FerrickRecord& r) { r.section = "W_"; }, "put_Section(W)"},
        {"section FL_", [](FerrickRecord& r) { r.section = "FL_"; }, "put_Section(FL)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FerrickRecord record;
        c.write(record);
        const ReadResult result = convert(record.text());
        ASSERT_EQ(result.hr, S_OK) << result.text;
        const auto& calls = result.part->texts();
        // Each case is searched for anywhere in the calls, because only that one text is under
        // test.
        EXPECT_NE(std::find(calls.begin(), calls.end(), c.put), calls.end());
    }
}

TEST_F(FerrickTest, NamesAToolWithoutShapeFromItsSizes)
{
    struct Case {
        const char* tool;
        const char* hole;
    };
    // Expected shapes for a tool written with "_": a second size of 0 gives RD, a nonzero one
    // gives SL, and a first size of 0 gives an empty shape. A shape that is written is kept, with
    // its underscore shown as a blank.
    const Case cases[] = {
        {"0.8125 0 _", "SetWebHole(1, 2, 0.8125, 0, RD, 0)"},
        {"0.8125 1.5 _", "SetWebHole(1, 2, 0.8125, 1.5, SL, 0)"},
        {"0 1.5 _", "SetWebHole(1, 2, 0, 1.5, , 0)"},
        {"0.8125 1.5 ER", "SetWebHole(1, 2, 0.8125, 1.5, ER, 0)"},
        {"0.8125 0 H_C", "SetWebHole(1, 2, 0.8125, 0, H C, 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        FerrickRecord record;
        // The case's tool is followed by four more tools, each with zero sizes and no shape, so
        // only the first tool can shape the hole.
        record.tools = std::string(c.tool) + " 0 0 _ 0 0 _ 0 0 _ 0 0 _";
        record.holes = {"1 2 1"};
        const ReadResult result = convert(record.text());
        ASSERT_EQ(result.hr, S_OK) << result.text;
        EXPECT_EQ(result.part->operations(), std::vector<std::string>{c.hole});
    }
}

TEST_F(FerrickTest, TheDimensionFieldGivesItsNumbersByTheSection)
{
    struct Case {
        const char* field;
        int count;
        const char* section;
        double dim1, dim2;
    };
    // For L the last two numbers count ("4X3X.25" gives 3 and 0.25). For W a single number or the
    // second one counts ("10X49" gives 49). Lower-case x separates like X, and text with no number
    // gives zeros. The lower-case section "l" keeps only 3, not 3 and 0.25. A count of 3 limits
    // the field to " 4X".
    const Case cases[] = {
        {"   3X.25", 8, "L", 3, 0.25}, {"4X3X.25 ", 8, "L", 3, 0.25},
        {" .5X8   ", 8, "PL", 0.5, 8}, {"  10X49 ", 8, "W", 49, 0},
        {"     26 ", 8, "W", 26, 0},   {"   .5   ", 8, "FB", 0.5, 0},
        {"   3x.25", 8, "L", 3, 0.25}, {"  abc   ", 8, "W", 0, 0},
        {"        ", 8, "L", 0, 0},    {" 1\n2X3  ", 8, "L", 1, 3},
        {"  1,5X2 ", 8, "L", 1, 2},    {" 4X", 3, "L", 4, 0},
        {"  4X3   ", 8, "l", 3, 0},    {"12345678", 8, "W", 12345678, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.field + "' " + c.section);
        // Seeding both outputs with -1 shows that every case writes both, including the zero
        // results for "abc" and an all-blank field.
        double dim1 = -1;
        double dim2 = -1;
        FerrickRecordReader::ParseDimensionField(c.field, c.count, c.section, &dim1, &dim2);
        EXPECT_DOUBLE_EQ(dim1, c.dim1);
        EXPECT_DOUBLE_EQ(dim2, c.dim2);
    }
}

TEST_F(FerrickTest, DescribesEachSectionKindByItsRow)
{
    struct Case {
        const char* section;
        double depth, dim1, dim2;
        const char* description;
    };
    // Trailing blanks in the section are ignored ("L  " gives the same text as "L"). A plate's
    // text is the second number, X, then the depth ("8X12"). C, MC and W write the depth and then
    // the first number ("1015.3").
    const Case cases[] = {
        {"L", 4, 3, 0.25, "43014"},    {"L  ", 4, 3, 0.25, "43014"}, {"FB", 4, 0.5, 0, "0124"},
        {"FB", 3, 0.375, 0, "0383"},   {"PL", 12, 0.5, 8, "8X12"},   {"C", 10, 15.3, 0, "1015.3"},
        {"MC", 18, 42.7, 0, "1842.7"}, {"W", 10, 49, 0, "1049"},     {"W", 12, 26, 0, "1226"},
        {"fl", 4, 0.5, 0, "405"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("'") + c.section + "'");
        CString description;
        // A return of 0 is expected for every listed section.
        EXPECT_EQ(FerrickRecordReader::BuildSectionDescription(c.section, c.depth, c.dim1, c.dim2,
                                                               &description),
                  0);
        EXPECT_STREQ(description, c.description);
    }
}

// A flat bar's field holds its thickness: the description shows it first,
// as the other systems' flat bars do, and is found in the catalog.
TEST_F(FerrickTest, DescribesAFlatBarByTheFieldsNumberAndItsDepth)
{
    for (const char* section : {"FB", "FL"}) {
        SCOPED_TRACE(section);
        FerrickRecord record;
        record.section = section;
        // Depth 4 and a field of .5 give "0124", the same text as the FB row in the
        // section-description table.
        record.depth = "4";
        record.field = "    .5  ";
        const ReadResult result = convert(record.text());
        ASSERT_EQ(result.hr, S_OK) << result.text;
        // Index 5 is the section and index 6 the description, by the call order in the first test.
        EXPECT_EQ(result.part->texts().at(5), "put_Section(FB)");
        EXPECT_EQ(result.part->texts().at(6), "put_SectionDescription(0124)");
    }
}

TEST_F(FerrickTest, AFileEndingInsideTheFieldFailsAtTheQuantity)
{
    // After "12 " the field takes "  2", and the file ends before any quantity token, so the read
    // fails there.
    const std::string path = writeFile("J1 G1 B1 240 W 12   2");
    ASSERT_EQ(setFile(path), S_OK);
    const ReadResult result = read();
    EXPECT_EQ(result.hr, E_CONVERT_UNEXPECTED_EOF);
    // The failure text ends with the file name and the line number, each after a CR LF.
    EXPECT_EQ(result.text, "Unexpected end of file. Unexpected EOF while reading part\r\n"
                           "File Name:" +
                               path + "\r\nLine:1");
    // An empty log shows that no part call was made before the failure.
    EXPECT_TRUE(result.part->log.empty());
}

} // namespace

// The field starts behind the one blank that ends the depth token, so a
// field may begin with its number and one that fills all eight characters
// leaves the quantity in place.
TEST_F(FerrickTest, TheFieldIsTheEightCharactersBehindTheDepthsBlank)
{
    struct Case {
        const char* section;
        const char* depth;
        const char* field;
        const char* description;
    };
    const Case cases[] = {
        {"PL", "12", ".5X8    ", "8X12"},
        {"L", "4", "   3X.25", "43014"},
        {"W", "10", "  10X49 ", "1049"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " '" + c.field + "'");
        FerrickRecord record;
        record.section = c.section;
        record.depth = c.depth;
        record.field = c.field;
        const ReadResult result = convert(record.text());
        ASSERT_EQ(result.hr, S_OK) << result.text;
        // A quantity still read as 2 shows that the field took exactly its eight characters, even
        // where the number fills them.
        EXPECT_EQ(result.part->texts().at(4), "put_Quantity(2)");
        EXPECT_EQ(result.part->texts().at(6),
                  std::string("put_SectionDescription(") + c.description + ")");
    }
}

// CR LF, LF and CR each end one line, also where the field begins on the
// line after the depth or holds a line end: the field keeps its eight
// characters and the quantity behind it stays in place.
TEST_F(FerrickTest, TheFieldReadsAlikeWithEveryLineEnd)
{
    struct Case {
        const char* what;
        const char* front; // the record up to the first line end
        const char* rest;  // behind it, up to the quantity (2) and its line end
    };
    const Case cases[] = {
        {"field on the next line", "J1 G1 B1 240 L 4", "   3X.25 2"},
        {"line end inside the field", "J1 G1 B1 240 L 4 3X", ".2500 2"},
    };
    for (const Case& c : cases) {
        for (const char* eol : {"\r\n", "\n", "\r"}) {
            SCOPED_TRACE(testing::Message() << c.what
                                            << (eol[0] == '\n' ? " LF"
                                                : eol[1]       ? " CR LF"
                                                               : " CR"));
            // Each record is written with the same line end throughout: the front, the rest, the
            // tool line, the line "1", and one hole line.
            const std::string record =
                std::string(c.front) + eol + c.rest + eol + kSlotTools + eol + "1" + eol + "1 2 6";
            // Two records are read back to back, so the second one also shows that the first was
            // consumed to its end.
            const std::vector<ReadResult> results = readAll(record + eol + record + eol);
            ASSERT_EQ(results.size(), 3u) << results.back().text;
            for (int i = 0; i < 2; ++i) {
                EXPECT_EQ(results[i].hr, S_OK) << results[i].text;
                EXPECT_EQ(results[i].part->texts(),
                          (std::vector<std::string>{
                              "put_JobId(J1)", "put_Group(G1)", "put_Mark(B1)", "put_Length(240)",
                              "put_Quantity(2)", "put_Section(L)", "put_SectionDescription(43014)",
                              "SetWebMark(1, 2)"}));
            }
            // A third read past both records reports S_FALSE rather than a failure.
            EXPECT_EQ(results[2].hr, S_FALSE);
        }
    }
}
