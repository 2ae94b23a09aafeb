// The DXF reader against a recording part: SetFile, the header pass with
// $MEASUREMENT and the pre-scan, the entity readers and their endings,
// PART_INFO, every failure text with its file and line, the drawings as
// real writers produce them (the fixtures) and the real-world samples.
#include "DrawingText.h"
#include "ReaderFixture.h"

#include "testing/Samples.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace {

// Folder of the fixture drawings, given to the build as OSTRANE_FIXTURES_DIR.
const std::string kFixtures = OSTRANE_FIXTURES_DIR;

// The 1-based number of the line that reads text (trimmed), its nth one.
int lineOf(const std::string& drawing, const std::string& text, int nth = 1)
{
    // Each line is trimmed of blanks and carriage returns at both ends, so right-aligned group
    // codes and CRLF drawings compare with bare text; nth counts down only on a match.
    std::istringstream lines(drawing);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        line.erase(0, line.find_first_not_of(" \r"));
        line.erase(line.find_last_not_of(" \r") + 1);
        if (line == text && --nth == 0)
            return number;
    }
    // A missing text fails the test and returns 0, so the comparison that uses it fails too
    // instead of naming some other line.
    ADD_FAILURE() << "no line " << text;
    return 0;
}

using testsupport::readFile;

// The references of the tests: TF and BF at (0, 0), web and second web at
// (0, 10).
DrawingText referenced()
{
    DrawingText drawing;
    // All four faces get a reference, so no placement fails for lack of one; with the web
    // reference at Y 10 a web entity at Y 4 lands at u 10 - 4 = 6, while flange u equals Y.
    drawing.point("TF_REF", 0, 0)
        .point("BF_REF", 0, 0)
        .point("WEBFRONT_REF", 0, 10)
        .point("WEBBACK_REF", 0, 10);
    return drawing;
}

using Calls = std::vector<std::string>;

// ---- SetFile, the part, the end of the file ---------------------------------------

TEST_F(ReaderTest, SetFileOnAMissingFileNamesTheFile)
{
    const std::string missing = (m_dir / "gone.dxf").string();
    std::string text;
    // The failure text is the IDS_FILE_OPEN_FAILURE string, a blank and the path.
    EXPECT_EQ(setFile(missing, &text), E_CONVERT_FILE_OPEN);
    EXPECT_EQ(text, "File open Failure " + missing);
    EXPECT_EQ(read().hr, S_FALSE) << "nothing is open";
}

TEST_F(ReaderTest, ADrawingGivesOnePartAndTheNextReadEndsTheFile)
{
    // The web circle at (5, 4) of radius 0.5 becomes x 5, u 10 - 4 = 6 and a round tool of size 1,
    // twice the radius.
    const ReadResult first = convert(referenced()
                                         .partInfo("J1,G1,M1,X,W_W12X26,240.5,3")
                                         .circle("WEB_OPERATION", 5, 4, 0.5)
                                         .str());
    EXPECT_EQ(first.hr, S_OK) << first.text;
    EXPECT_TRUE(first.part);
    EXPECT_EQ(m_part.operations(), Calls{"SetWebHole(5, 6, 1, 0, RD, 0)"});
    // Each later read keeps answering S_FALSE without creating a part.
    const ReadResult second = read();
    EXPECT_EQ(second.hr, S_FALSE);
    EXPECT_FALSE(second.part) << "the end of the file creates no part";
    EXPECT_EQ(read().hr, S_FALSE);
}

TEST_F(ReaderTest, AnEmptyFileHoldsNoPart)
{
    // An empty file ends at once: S_FALSE and no call recorded on the part.
    EXPECT_EQ(convert("").hr, S_FALSE);
    EXPECT_TRUE(m_part.log.empty());
}

TEST_F(ReaderTest, APartThatCannotBeCreatedIsReported)
{
    // m_failCreation makes the fixture's part creation fail, which comes back as a read failure
    // with its own text.
    m_failCreation = true;
    const ReadResult result = convert(referenced().str());
    EXPECT_EQ(result.hr, E_CONVERT_READ);
    EXPECT_EQ(result.text, "Failed to create CLSID_CADPart2. It may not be registered");
}

// ---- header pass ---------------------------------------------------------------------

TEST_F(ReaderTest, MeasurementOtherThanZeroMakesThePartMetric)
{
    const struct {
        std::optional<int> measurement;
        bool metric;
    } cases[] = {{std::nullopt, false}, {0, false}, {1, true}};
    // Absent or 0 gives no SetMetric call; 1 gives exactly one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.measurement ? std::to_string(*c.measurement) : "none");
        // The recording part is cleared so each case counts only its own calls.
        m_part.clear();
        DrawingText drawing = referenced();
        if (c.measurement)
            drawing.measurement(*c.measurement);
        ASSERT_EQ(convert(drawing.str()).hr, S_OK);
        const Calls calls = m_part.texts();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "SetMetric(1)"), c.metric ? 1 : 0);
    }
}

TEST_F(ReaderTest, ADrawingWithoutEntitiesFailsAtTheEndOfTheFile)
{
    const std::string noMarkers = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n"
                                  "  0\nENDSEC\n  0\nEOF\n";
    const std::string measurementOnly = readFile(kFixtures + "/measurement-without-entities.dxf");
    const struct {
        const char* what;
        std::string drawing;
        int line;
    } cases[] = {
        {"neither $MEASUREMENT nor ENTITIES", noMarkers, 12},
        {"$MEASUREMENT without ENTITIES", measurementOnly, 16},
        {"no EOF line either", "  0\nSECTION\n  2\nHEADER\n  0\nENDSEC", 6},
        {"$MEASUREMENT at the very end", "  9\n$MEASUREMENT", 2},
    };
    // For the drawings built here the named line is the file's last line.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ReadResult result = convert(c.drawing);
        EXPECT_EQ(result.hr, E_CONVERT_READ);
        EXPECT_EQ(result.text, "EOF Found while looking for Measurment\r\n" + fileAndLine(c.line));
        // The part already exists when the header pass fails, and the failure also closes the
        // file.
        EXPECT_TRUE(result.part);
        EXPECT_EQ(read().hr, S_FALSE) << "the failure closed the file";
    }
}

TEST_F(ReaderTest, ReferencesAndPartInfoAreTakenBeforeAnythingIsPlaced)
{
    DrawingText drawing;
    // The circle and stencil come before the references they need and are still placed, since
    // references and PART_INFO are gathered before any placement; the BF mark at Y -1 gives
    // SetBFFarMark with u 1, the W section allowing marks on BF_LAYOUT.
    drawing.circle("TF_OPERATION", 10, 2, 0.5)
        .text("WEBFRONT_STENCIL", 5, 4, "B12")
        .point("TF_REF", 0, 0)
        .point("TF_REF", 100, 100) // the first one counts
        .insert("WEBFRONT_REF", 0, 10, "REF", 90)
        .partInfo("J1,G1,M1,X,W_W12X26,240.5,3")
        .point("BF_LAYOUT", 7, -1) // a mark on a W section, placed after PART_INFO was read
        .point("BF_REF", 0, 0);
    ASSERT_EQ(convert(drawing.str()).hr, S_OK);
    EXPECT_EQ(m_part.operations(), (Calls{"SetTFFarHole(10, 2, 1, 0, RD, 0)",
                                          "SetWebStencil(5, 6, B12)", "SetBFFarMark(7, 1)"}));
}

TEST_F(ReaderTest, TheScanForMarkersStopsAtTheFirstEntitiesSection)
{
    // A second "ENTITIES" further on is an entity's value, never a section.
    const std::string drawing = referenced()
                                    .text("WEBFRONT_STENCIL", 5, 4, "ENTITIES")
                                    .circle("WEB_OPERATION", 5, 4, 1)
                                    .str();
    ASSERT_EQ(convert(drawing).hr, S_OK);
    // The stencil's value "ENTITIES" is placed as text, and the circle after it is still read.
    EXPECT_EQ(m_part.operations(),
              (Calls{"SetWebStencil(5, 6, ENTITIES)", "SetWebHole(5, 6, 2, 0, RD, 0)"}));
}

TEST_F(ReaderTest, LayersNamedLikeEntitiesOrMarkersAreNoEntities)
{
    // Only the value of a "0" code names an entity or ends the section.
    for (const char* layer : {"TEXT", "MTEXT", "POINT", "INSERT", "CIRCLE", "ENDSEC", "EOF"}) {
        SCOPED_TRACE(layer);
        m_part.clear();
        const std::string drawing = referenced()
                                        .line(layer, 0, 0, 5, 5)
                                        .circle("WEB_OPERATION", 5, 4, 0.5)
                                        .point("TF_LAYOUT", 3, 1)
                                        .str();
        const ReadResult result = convert(drawing);
        ASSERT_EQ(result.hr, S_OK) << result.text;
        EXPECT_EQ(m_part.operations(),
                  (Calls{"SetWebHole(5, 6, 1, 0, RD, 0)", "SetTFFarMark(3, 1)"}));
    }
}

// ---- PART_INFO --------------------------------------------------------------------

TEST_F(ReaderTest, PartInfoFillsThePartHeaderOnce)
{
    // Only the first PART_INFO fills the header; the second makes no call. "W12X26_W12X26" splits
    // at its "_" into section and description, and the fourth field is never put.
    const std::string drawing = referenced()
                                    .partInfo("J1,G1,M1,X,W12X26_W12X26,240.5,3")
                                    .partInfo("J2,G2,M2,X,C_C8X11.5,1,1")
                                    .str();
    ASSERT_EQ(convert(drawing).hr, S_OK);
    EXPECT_EQ(m_part.texts(),
              (Calls{"put_JobId(J1)", "put_Group(G1)", "put_Mark(M1)", "put_Length(240.5)",
                     "put_Quantity(3)", "put_Section(W12X26)", "put_SectionDescription(W12X26)"}));
}

TEST_F(ReaderTest, PartInfoOfEveryForm)
{
    // A refusal names the line of the text.
    const std::string kForm = "PART_INFO text is not "
                              "job,group,mark,-,section_description,length,quantity";
    const std::string kNumeric = "Numeric Conversion Error while reading part";
    // Accepted forms show that empty fields pass, a non-numeric length gives 0 and one with a unit
    // keeps its number, the section splits at its first "_", and the quantity may be the smallest
    // int; too few fields or no "_" give the form text, while an empty, non-numeric or
    // out-of-range quantity gives a numeric error quoting only its digits.
    const struct {
        const char* text;
        Calls calls;
        std::string refusal = {}; // the text of a refused one
        HRESULT hr = S_OK;
    } cases[] = {
        {"J1,G1,M1,X,W_W8X10,96,2",
         {"put_JobId(J1)", "put_Group(G1)", "put_Mark(M1)", "put_Length(96)", "put_Quantity(2)",
          "put_Section(W)", "put_SectionDescription(W8X10)"}},
        {",,M1,,PL_1/2X10,abc,2 pieces",
         {"put_JobId()", "put_Group()", "put_Mark(M1)", "put_Length(0)", "put_Quantity(2)",
          "put_Section(PL)", "put_SectionDescription(1/2X10)"}},
        {"J1,G1,M1,X,W_W8_X10,12.5mm,4",
         {"put_JobId(J1)", "put_Group(G1)", "put_Mark(M1)", "put_Length(12.5)", "put_Quantity(4)",
          "put_Section(W)", "put_SectionDescription(W8_X10)"}},
        {"J1,G1,M1,X,W_W8X10,96,-2147483648",
         {"put_JobId(J1)", "put_Group(G1)", "put_Mark(M1)", "put_Length(96)",
          "put_Quantity(-2147483648)", "put_Section(W)", "put_SectionDescription(W8X10)"}},
        {"J1,G1,M1", {}, kForm, E_CONVERT_READ},
        {"J1,G1,M1,X,W12X26,240,3", {}, kForm, E_CONVERT_READ}, // no "_" before the description
        {"J1,G1,M1,X,W_W12X26,240", {}, kForm, E_CONVERT_READ}, // no "," before the quantity
        {"J1,G1,M1,X,W_W12X26,240,", {}, "Not an integer: \"\". " + kNumeric, E_CONVERT_NUMERIC},
        {"J1,G1,M1,X,W_W12X26,240,three",
         {},
         "Not an integer: \"three\". " + kNumeric,
         E_CONVERT_NUMERIC},
        {"J1,G1,M1,X,W_W12X26,240,2147483648",
         {},
         "Number out of range: \"2147483648\". " + kNumeric,
         E_CONVERT_NUMERIC},
        {"J1,G1,M1,X,W_W12X26,240,-99999999999 pieces",
         {},
         "Number out of range: \"-99999999999\". " + kNumeric,
         E_CONVERT_NUMERIC},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        m_part.clear();
        // The text stands on a line of its own, after the pairs before it.
        const std::string drawing = DrawingText().partInfo(c.text).str();
        const ReadResult result = convert(drawing);
        if (c.hr != S_OK) {
            EXPECT_EQ(result.hr, c.hr);
            EXPECT_EQ(result.text, c.refusal + "\r\n" + fileAndLine(lineOf(drawing, c.text)));
            // A refused PART_INFO makes no put call at all, not even for the fields before the
            // fault.
            EXPECT_TRUE(m_part.log.empty());
        } else {
            EXPECT_EQ(result.hr, S_OK) << result.text;
            EXPECT_EQ(m_part.texts(), c.calls);
        }
    }
}

TEST_F(ReaderTest, PartInfoMayBeAnMText)
{
    // The layer written in lower case still counts as PART_INFO, and an MTEXT is read as a TEXT
    // would be.
    ASSERT_EQ(convert(DrawingText().mtext("part_info", 0, 0, "J1,G1,M1,X,W_W8X10,96,2").str()).hr,
              S_OK);
    // The third header call, put_Mark, shows the text was split into its fields.
    EXPECT_EQ(m_part.texts().at(2), "put_Mark(M1)");
}

// ---- entity readers ---------------------------------------------------------------------

TEST_F(ReaderTest, TextWithoutRotationEndsAtTheNextEntityWhichIsRead)
{
    // Writers leave out code 50 for unrotated text: "1" then "0".
    const std::string drawing =
        referenced()
            .raw("  0\nTEXT\n  8\nWEBFRONT_STENCIL\n 10\n5\n 20\n4\n 40\n0.2\n"
                 "  1\nB12\n  0\nCIRCLE\n  8\nWEB_OPERATION\n 10\n5\n"
                 " 20\n4\n 40\n0.5\n")
            .text("TF_STENCIL", 1, 1, "R", 90.0)
            .point("TF_LAYOUT", 3, 1)
            .str();
    // The text's code 1 is followed straight by code 0, which ends it and starts the CIRCLE; that
    // circle is placed, not skipped, and the rotated TF stencil and TF mark follow in order.
    const ReadResult result = convert(drawing);
    ASSERT_EQ(result.hr, S_OK) << result.text;
    EXPECT_EQ(m_part.operations(),
              (Calls{"SetWebStencil(5, 6, B12)", "SetWebHole(5, 6, 1, 0, RD, 0)",
                     "SetTFStencil(1, 1, R)", "SetTFFarMark(3, 1)"}));
}

TEST_F(ReaderTest, InsertWithoutRotationEndsAtTheNextEntityWhichIsRead)
{
    // Without code 50 or an orientation in "1-X2-S" the slot gets orientation 0, while the
    // rotation 270 of the second one folds to -90; the block "MARK" on a layout layer is a mark
    // whatever its name.
    const std::string drawing = referenced()
                                    .insert("WEB_OPERATION", 5, 4, "1-X2-S")
                                    .point("WEBFRONT_LAYOUT", 6, 5)
                                    .insert("WEB_OPERATION", 7, 4, "1-X2-S", 270)
                                    .insert("WEBFRONT_LAYOUT", 8, 4, "MARK")
                                    .str();
    ASSERT_EQ(convert(drawing).hr, S_OK);
    EXPECT_EQ(m_part.operations(), (Calls{"SetWebHole(5, 6, 1, 2, SL, 0)", "SetWebMark(6, 5)",
                                          "SetWebHole(7, 6, 1, 2, SL, -90)", "SetWebMark(8, 6)"}));
}

TEST_F(ReaderTest, TextWhoseTextComesFirstKeepsItsPairsInStep)
{
    // Code 1 and the style code 7 come before X and Y here; codes stay paired with their values,
    // placing the stencil at (5, 6) and the point after it at (2, 10 - 3 = 7).
    const std::string drawing =
        referenced()
            .raw("  0\nTEXT\n  8\nWEBFRONT_STENCIL\n  1\nB12\n  7\nSTANDARD\n 10\n5\n 20\n4\n"
                 " 40\n0.2\n  0\nPOINT\n  8\nWEBFRONT_LAYOUT\n 10\n2\n 20\n3\n")
            .str();
    ASSERT_EQ(convert(drawing).hr, S_OK);
    EXPECT_EQ(m_part.operations(), (Calls{"SetWebStencil(5, 6, B12)", "SetWebMark(2, 7)"}));
}

TEST_F(ReaderTest, AZeroCodeBeforeARequiredCodeIsRefused)
{
    // Each entity stops before a code it needs: the circle its radius, the point its Y, the TEXT
    // its height, the MTEXT its text, the INSERT its block name.
    const struct {
        const char* entity;
        const char* text;
    } cases[] = {
        {"  0\nCIRCLE\n  8\nWEB_OPERATION\n 10\n5\n 20\n4\n", "Unexpected 0 code in getcircledata"},
        {"  0\nPOINT\n  8\nWEBFRONT_LAYOUT\n 10\n5\n", "Unexpected 0 code in getpointdata"},
        {"  0\nTEXT\n  8\nWEBFRONT_STENCIL\n 10\n5\n 20\n4\n  1\nB12\n",
         "Unexpected 0 code in getTextdata"}, // no height: the "0" after the text refuses it
        {"  0\nMTEXT\n  8\nWEBFRONT_STENCIL\n 10\n5\n 20\n4\n 40\n1\n",
         "Unexpected 0 code in getTextdata"},
        {"  0\nINSERT\n  8\nWEB_OPERATION\n 10\n5\n 20\n4\n 50\n90\n",
         "Unexpected zero code in get block data"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The "0" that comes too early begins the point after the entity.
        const std::string drawing = referenced().raw(c.entity).point("TF_LAYOUT", 1, 1).str();
        const ReadResult result = convert(drawing);
        EXPECT_EQ(result.hr, E_CONVERT_READ);
        // The expected line is counted back seven from the layer line of the point that follows,
        // so this count depends on how DrawingText writes a point.
        EXPECT_EQ(result.text,
                  std::string(c.text) + "\r\n" + fileAndLine(lineOf(drawing, "TF_LAYOUT") - 7));
    }
}

TEST_F(ReaderTest, AnEntityCutShortByTheEndOfTheFileIsReportedNotLost)
{
    // Cut inside a circle (read in the placement loop) and inside a point
    // (read in the pre-scan).
    const std::string circle = readFile(kFixtures + "/cut-inside-a-circle.dxf");
    const std::string whole = referenced().raw("  0\nPOINT\n  8\nTF_LAYOUT\n 10\n1.5\n").str();
    // Cutting just after the "1.5" line ends the file inside the point, before its Y.
    const std::string point = whole.substr(0, whole.find("1.5\n") + 4);
    for (const std::string& drawing : {circle, point}) {
        const ReadResult result = convert(drawing);
        EXPECT_EQ(result.hr, E_CONVERT_UNEXPECTED_EOF);
        // Every line ends in a newline, so the count of newlines is the number of the last line,
        // where the report points.
        EXPECT_EQ(result.text, "Unexpected EOF while reading part\r\n" +
                                   fileAndLine(static_cast<int>(
                                       std::count(drawing.begin(), drawing.end(), '\n'))));
        // Neither cut drawing gets any operation onto the part.
        EXPECT_TRUE(m_part.operations().empty());
    }
}

// ---- failures with the entity's line -------------------------------------------------------

TEST_F(ReaderTest, PlacementFailuresNameTheLineOfWhatIsWrong)
{
    // The layer, Y or block name at fault; the entity's first line when no
    // one value is (a reference the drawing lacks).
    const std::string kCircles = ", which takes no circles: circles are holes on TF_OPERATION, "
                                 "BF_OPERATION, WEB_OPERATION and WEBBACK_OPERATION and marks on "
                                 "WEBFRONT_LAYOUT and WEBBACK_LAYOUT";
    // Cases: no TF reference, named at the CIRCLE line; a circle at the TF reference's Y, so u is
    // 0, named at the second "7.25"; circles on layers that take none, the layer reported in upper
    // case and named at its own line, the second BF_REF being the circle's; a block name with
    // neither R nor S; a second-web mark on a TS section.
    const struct {
        DrawingText drawing;
        HRESULT hr;
        std::string text; // before the file and line
        const char* line; // the line named, its nth one
        int nth;
    } cases[] = {
        {DrawingText().circle("TF_OPERATION", 10, 2, 0.5), E_CONVERT_READ, "TF Ref Not Set",
         "CIRCLE", 1},
        {DrawingText().point("TF_REF", 0, 7.25).circle("TF_OPERATION", 10, 7.25, 0.5),
         E_CONVERT_READ, "Operation on flange center", "7.25", 2}, // the circle's Y
        {referenced().circle("tf_stencil", 10, 2, 0.5), E_CONVERT_BAD_CODE,
         "A circle on layer TF_STENCIL" + kCircles, "tf_stencil", 1},
        {referenced().circle("BF_REF", 10, 2, 0.5), E_CONVERT_BAD_CODE,
         "A circle on layer BF_REF" + kCircles, "BF_REF", 2},
        {referenced().insert("WEB_OPERATION", 1, 1, "HOLE"), E_CONVERT_READ, "Unknown Tool Name",
         "HOLE", 1},
        {referenced().partInfo("J,G,M,X,TS_TS4X4X1_4,1,1").point("WEBBACK_LAYOUT", 1, 1),
         E_CONVERT_READ, "Cannot add marks on Tubing Web2", "WEBBACK_LAYOUT", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string drawing = c.drawing.str();
        const ReadResult result = convert(drawing);
        EXPECT_EQ(result.hr, c.hr);
        EXPECT_EQ(result.text, c.text + "\r\n" + fileAndLine(lineOf(drawing, c.line, c.nth)));
    }
}

TEST_F(ReaderTest, TheOperationsBeforeAFailureStayOnThePart)
{
    const std::string drawing =
        referenced().circle("WEB_OPERATION", 5, 4, 0.5).circle("BF_OPERATION", 3, 0, 0.5).str();
    EXPECT_EQ(convert(drawing).hr, E_CONVERT_READ);
    EXPECT_EQ(m_part.operations(), Calls{"SetWebHole(5, 6, 1, 0, RD, 0)"});
}

TEST_F(ReaderTest, AFailingPartCallIsAnUnexpectedErrorAtTheEntity)
{
    const std::string drawing = referenced().circle("WEB_OPERATION", 5, 4, 0.5).str();
    // The recording part returns E_OUTOFMEMORY from SetWebHole; kOstraneReaderTexts turns such a
    // COM error into E_UNEXPECTED with "Unexpected Error", named at the CIRCLE line.
    m_part.failures["SetWebHole"] = E_OUTOFMEMORY;
    const ReadResult result = convert(drawing);
    EXPECT_EQ(result.hr, E_UNEXPECTED);
    EXPECT_EQ(result.text, "Unexpected Error\r\n" + fileAndLine(lineOf(drawing, "CIRCLE")));
}

TEST_F(ReaderTest, ANumberInABlockNameThatIsNoneOrDoesNotFitIsANumericError)
{
    // "ABCR" holds an R, so it is read as a round size and fails at its first character, quoting
    // the whole name; the other two overflow 32 bits in a size and in the slot's orientation,
    // quoting only the digits.
    const struct {
        const char* block;
        const char* text;
    } cases[] = {
        {"ABCR", "Not an integer: \"ABCR\". "},
        {"99999999999_2R", "Number out of range: \"99999999999\". "},
        {"1-X2-S 4294967296", "Number out of range: \"4294967296\". "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        const std::string drawing = referenced().insert("WEB_OPERATION", 5, 4, c.block).str();
        const ReadResult result = convert(drawing);
        EXPECT_EQ(result.hr, E_CONVERT_NUMERIC);
        EXPECT_EQ(result.text, std::string(c.text) +
                                   "Numeric Conversion Error while reading part\r\n" +
                                   fileAndLine(lineOf(drawing, c.block)));
    }
}

// ---- drawings as writers produce them ---------------------------------------------------

TEST_F(ReaderTest, R12WithBlocksBeforeTheEntities)
{
    // The block definition's circle, point and PART_INFO text are no part
    // of the drawing's entities.
    m_path = kFixtures + "/r12-blocks-before-entities.dxf";
    ASSERT_EQ(setFile(m_path), S_OK);
    const ReadResult result = read();
    ASSERT_EQ(result.hr, S_OK) << result.text;
    // Only the drawing's own entities count: the two TF holes on opposite sides of the reference
    // come out far and near with the same u.
    EXPECT_EQ(m_part.texts(),
              (Calls{"put_JobId(J12)", "put_Group(G1)", "put_Mark(B12)", "put_Length(120)",
                     "put_Quantity(1)", "put_Section(W)", "put_SectionDescription(W12X26)",
                     "SetTFFarHole(24, 2.5, 0.8125, 0, RD, 0)",
                     "SetTFNearHole(36, 2.5, 0.8125, 0, RD, 0)"}));
}

TEST_F(ReaderTest, DrawingsOfADXFWriterWithLayerTablesAndBlocks)
{
    // The same beam in every drawing of WriterDrawings.py: names in the
    // tables and blocks before the entities (a layer EOF, ENTITIES or
    // $MEASUREMENT, a block's text "ENTITIES SHOWN ARE FOR REFERENCE" with
    // its own circle, reference point and part text) are no part of it.
#ifndef OSTRANE_WRITER_DRAWINGS_DIR
    GTEST_SKIP() << "python3-ezdxf is not installed: no drawings of a DXF writer";
#else
    // Each variant and DXF version gives a file name such as "notes-R2000.dxf" in this folder.
    const std::filesystem::path folder = OSTRANE_WRITER_DRAWINGS_DIR;
    const Calls beam{"put_JobId(J1)",
                     "put_Group(G1)",
                     "put_Mark(B12)",
                     "put_Length(240)",
                     "put_Quantity(2)",
                     "put_Section(W)",
                     "put_SectionDescription(1226)",
                     "SetWebHole(10, 3, 0.8125, 0, RD, 0)",
                     "SetTFFarHole(20, 1.75, 0.8125, 0, RD, 0)",
                     "SetWebStencil(100, 2, B12)"};
    Calls notes = beam; // a note "**SEE NOTE 3" before the hole, a stencil "**B201**"
    notes.push_back("SetWebStencil(110, 2, **B201**)");
    Calls metric = beam;
    // SetMetric comes before the header puts, as $MEASUREMENT is read in the header pass.
    metric.insert(metric.begin(), "SetMetric(1)");
    const struct {
        const char* variant;
        // References, valid through the loops since beam, notes and metric outlive them.
        const Calls& calls;
    } variants[] = {
        {"eof-layer", beam},       {"entities-layer", beam}, {"measurement-layer", beam},
        {"reference-block", beam}, {"notes", notes},         {"metric", metric}};
    for (const char* version : {"R12", "R2000", "R2018"}) {
        for (const auto& v : variants) {
            const std::string name = std::string(v.variant) + "-" + version + ".dxf";
            if (std::string(v.variant) == "metric" && std::string(version) == "R12")
                continue; // no $MEASUREMENT in R12
            SCOPED_TRACE(name);
            m_part.clear();
            ASSERT_EQ(setFile((folder / name).string()), S_OK);
            const ReadResult result = read();
            EXPECT_EQ(result.hr, S_OK) << result.text;
            EXPECT_EQ(m_part.texts(), v.calls);
            // One part per file: the second read ends it.
            EXPECT_EQ(read().hr, S_FALSE);
        }
    }
#endif
}

TEST_F(ReaderTest, AC1032WithCrLfUtf8AndNoLastLineEnd)
{
    ASSERT_EQ(setFile(kFixtures + "/ac1032-crlf-utf8.dxf"), S_OK);
    const ReadResult result = read();
    ASSERT_EQ(result.hr, S_OK) << result.text;
    // CRLF line ends, UTF-8 text and a last line without a newline still give the metric flag,
    // both stencils with their characters and the hole.
    EXPECT_EQ(m_part.texts(), (Calls{"SetMetric(1)", "SetWebStencil(100, 50, Träger Ø22)",
                                     "SetWebStencil(200, 50, B12 WEB BACK)",
                                     "SetWebHole(500, 150, 22, 0, RD, 0)"}));
}

TEST_F(ReaderTest, EightBitTextKeepsItsCharacters)
{
    ASSERT_EQ(setFile(kFixtures + "/cp1252-stencil.dxf"), S_OK);
    ASSERT_EQ(read().hr, S_OK);
    EXPECT_EQ(m_part.operations(), Calls{"SetTFStencil(10, 1.5, Träger 3°)"});
}

TEST_F(ReaderTest, ByteOrderMarkLeftAlignedCodesAndNoEndMarkers)
{
    // A byte order mark, codes written without leading blanks and no ENDSEC or EOF still give both
    // placements and the header.
    ASSERT_EQ(setFile(kFixtures + "/bom-no-endsec-no-eof.dxf"), S_OK);
    const ReadResult result = read();
    ASSERT_EQ(result.hr, S_OK) << result.text;
    EXPECT_EQ(m_part.operations(),
              (Calls{"SetBFFarMark(12, 1.5)", "SetBFNearHole(6, 1.5, 1, 0, RD, 0)"}));
    EXPECT_EQ(m_part.texts().at(2), "put_Mark(P7)");
    EXPECT_EQ(read().hr, S_FALSE);
}

TEST_F(ReaderTest, BinaryDxfIsRefusedUnread)
{
    m_path = kFixtures + "/binary.dxf";
    ASSERT_EQ(setFile(m_path), S_OK);
    const ReadResult result = read();
    EXPECT_EQ(result.hr, E_CONVERT_READ);
    EXPECT_EQ(result.text,
              "The drawing is binary DXF; only ASCII DXF drawings can be converted\r\n" +
                  fileAndLine(1));
    EXPECT_TRUE(m_part.log.empty());
    EXPECT_EQ(read().hr, S_FALSE);
}

TEST_F(ReaderTest, StarLinesAreCommentsOnlyWhereACodeIsExpected)
{
    // A value keeps its text whatever it begins with: a note "**SEE NOTE 3"
    // takes nothing after it with it, a stencil "**B201**" is stored so.
    const std::string drawing =
        referenced()
            .raw("** a comment\n  0\nPOINT\n** another\n  8\nWEBFRONT_LAYOUT\n 10\n2\n 20\n3\n")
            .text("NOTES", 0, 0, "**SEE NOTE 3")
            .circle("WEB_OPERATION", 5, 4, 0.5)
            .raw("  0\nTEXT\n  8\nNOTES\n 10\n0\n 20\n0\n 40\n0.2\n  1\n**\n")
            .point("WEBFRONT_LAYOUT", 6, 4)
            .text("WEBFRONT_STENCIL", 7, 4, "**B201**")
            .text("WEBFRONT_STENCIL", 8, 4, "** B202", 90.0)
            .str();
    // Star lines before "0" and after "POINT" stand where a code is due and are skipped; the
    // values "**SEE NOTE 3", "**", "**B201**" and "** B202" are kept as text, the NOTES ones
    // placing nothing.
    const ReadResult result = convert(drawing);
    ASSERT_EQ(result.hr, S_OK) << result.text;
    EXPECT_EQ(m_part.operations(),
              (Calls{"SetWebMark(2, 7)", "SetWebHole(5, 6, 1, 0, RD, 0)", "SetWebMark(6, 6)",
                     "SetWebStencil(7, 6, **B201**)", "SetWebStencil(8, 6, ** B202)"}));
}

// ---- the real-world samples -----------------------------------------------------------

TEST_F(ReaderTest, RealWorldDrawingsOffTheConventionGiveEmptyPartsOrClearRefusals)
{
    // The samples come from the shared samples folder; the test skips when it is absent.
    const std::filesystem::path samples = testsupport::samplesFolder("dxf");
    if (!std::filesystem::is_directory(samples))
        GTEST_SKIP() << testsupport::noSamples(samples);
    const struct {
        const char* file;
        HRESULT hr;
        bool metric;
    } cases[] = {
        {"colors.dxf", S_OK, false},
        {"text_alignments.dxf", S_OK, true},
        {"R12_with_trash_beyond_EOF.dxf", S_OK, false},
        {"Leica_Disto_S910.dxf", S_OK, false},
    };
    // Each sample reads without failure yet calls the part for nothing but SetMetric, and only
    // where its header is metric: no placement and no PART_INFO.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        m_part.clear();
        ASSERT_EQ(setFile((samples / c.file).string()), S_OK);
        const ReadResult result = read();
        EXPECT_EQ(result.hr, c.hr) << result.text;
        EXPECT_EQ(m_part.texts(), c.metric ? Calls{"SetMetric(1)"} : Calls{})
            << "a part without operations";
        EXPECT_EQ(read().hr, S_FALSE);
    }
}

} // namespace
