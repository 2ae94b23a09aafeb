// The machine part file reader of the three versions: one part per file
// with any line ends, the designation and the header, and the text and
// HRESULT of every failure.
#include "ReaderFixture.h"

#include "com/ComError.h"
#include "testing/Samples.h"

#include <filesystem>
#include <fstream>

namespace {

// One web hole of tool 1, X 4 inches and U 0.5 inch, as each version writes it.
std::string webHole(int version)
{
    // Each version's form yields the same hole: the reader test expects X 4, U 0.5 and tool 1 from
    // each string. In the two-number form of 3.0 and the one-token form of 2.0, the trailing
    // digits after the point carry face and tool. The failure cases show "1040" there being read
    // as tool 4.
    return version == 3 ? "101600 12700.1010" : version == 2 ? "1016000012700.1010" : "1016012711";
}

// Reads one part per file. Whatever follows the part is not read as a second part. Later reads
// answer S_FALSE but still hand out a part.
TEST_F(ReaderTest, EachVersionReadsOnePartWhateverItsLineEnds)
{
    for (int version : {3, 2, 1}) {
        for (const char* eol : {"\r\n", "\n", "\r"}) {
            // Labels the line end for the trace. A leading '\n' is LF. Otherwise a second
            // character makes it CR LF, and none makes it CR.
            SCOPED_TRACE(testing::Message() << "version " << version << " line end "
                                            << (eol[0] == '\n' ? "LF"
                                                : eol[1]       ? "CR LF"
                                                               : "CR"));
            // The fixture's recording part is shared by every iteration, so its log is emptied
            // before each conversion.
            m_part.clear();
            MachineFile file;
            file.eol = eol;
            file.holes = {webHole(version)};
            // The trailing text stands in the file after the part. The S_FALSE reads below show it
            // is never read as another part.
            const ReadResult first = convert(version, file.text() + "whatever follows" + eol);
            ASSERT_EQ(first.hr, S_OK) << first.text;
            EXPECT_TRUE(first.part);
            // The order of calls on the part is fixed: the five header setters, then one
            // SetWebHole for the one hole line.
            EXPECT_EQ(m_part.names(), (std::vector<std::string>{
                                          "put_Mark", "put_Length", "put_Quantity", "put_Section",
                                          "put_SectionDescription", "SetWebHole"}));
            EXPECT_EQ(m_part.strings["Mark"], "B12");
            EXPECT_EQ(m_part.strings["Section"], "W");
            EXPECT_EQ(m_part.strings["SectionDescription"], "1226");
            EXPECT_EQ(m_part.quantity, 3);
            EXPECT_DOUBLE_EQ(m_part.length, 200);
            const std::vector<RecordedOperation> operations = m_part.holesAndMarks();
            ASSERT_EQ(operations.size(), 1u);
            EXPECT_DOUBLE_EQ(operations[0].x, 4);
            EXPECT_DOUBLE_EQ(operations[0].u, 0.5);
            // The tool size comes from the header's tool table, in tenths of a millimetre: 22
            // tenths for tool 1.
            EXPECT_DOUBLE_EQ(operations[0].toolSize1, 22 * kTenth);

            const ReadResult second = read(version);
            EXPECT_EQ(second.hr, S_FALSE) << second.text;
            EXPECT_TRUE(second.part);
            // A third read still answers S_FALSE, so reaching the end does not reset or reopen the
            // file.
            EXPECT_EQ(read(version).hr, S_FALSE) << "the file stays at its end";
        }
    }
}

TEST_F(ReaderTest, AnEmptyFileEndsAtOnceAndTheCallerStillGetsAPart)
{
    // An empty file and one of only blanks and line ends both end at once. The reader still hands
    // out a part, and no call is made on it.
    for (const char* content : {"", " \r\n\n\t"}) {
        const ReadResult result = convert(3, content);
        EXPECT_EQ(result.hr, S_FALSE);
        EXPECT_TRUE(result.part);
        EXPECT_TRUE(m_part.log.empty());
    }
}

TEST_F(ReaderTest, AByteOrderMarkIsSkipped)
{
    for (int version : {3, 2, 1}) {
        m_part.clear();
        // The three UTF-8 byte-order-mark bytes in front of the mark line are skipped by every
        // version, so the mark reads "B12" and not the bytes with it.
        EXPECT_EQ(convert(version, "\xEF\xBB\xBF" + MachineFile().text()).hr, S_OK);
        EXPECT_EQ(m_part.strings["Mark"], "B12");
    }
}

TEST_F(ReaderTest, DesignationInPiecesIsJoinedWhileTheNextTokenContinuesIt)
{
    struct Case {
        // Each "|" is replaced below by the loop's line end, so every case is tried with CR LF, LF
        // and CR between its pieces.
        const char* designation; // "|" stands for a line end
        const char* code;
        const char* section;
        const char* description;
    };
    const Case cases[] = {
        {"W12 X26", "B", "W", "1226"},
        {"L4X3 X1/2", "C", "L", "4312"},
        {"L4 X3 X0.5", "MC", "L", "43012"},
        // Pieces on the lines that follow.
        {"W12|X26", "B", "W", "1226"},
        {"W12X|26", "B", "W", "1226"},
        {"W12 x|26", "B", "W", "1226"},
        {"L4X3|X1/2", "C", "L", "4312"},
        {"L4|X3|X0.5", "MC", "L", "43012"},
        // Never whole: taken as it stands, the header after it read as
        // usual (the profile code continues no designation).
        {"W12", "B", "W", "12"},
        {"W12X", "B", "W", "12"},
        {"L4X3", "C", "L", "43"},
        // A designation of one character is never joined.
        {"W X26", "B", "W", ""},
    };
    for (int version : {3, 2, 1}) {
        for (const char* eol : {"\r\n", "\n", "\r"}) {
            for (const Case& c : cases) {
                SCOPED_TRACE(testing::Message() << "version " << version << " " << c.designation);
                // Versions 2.0 and 1.0 read tokens on after the designation. There, "X26" would be
                // taken as the profile code, so this case is checked on 3.0 only.
                if (version != 3 && std::string(c.designation) == "W X26")
                    continue; // the older versions read on: X26 would be the profile code
                m_part.clear();
                MachineFile file;
                file.eol = eol;
                file.designation = c.designation;
                // Searches again from the start after each replacement. This ends because no line
                // end holds a "|".
                for (std::size_t at; (at = file.designation.find('|')) != std::string::npos;)
                    file.designation.replace(at, 1, eol);
                // The profile code follows the designation. None of these codes starts with a
                // separator, so none is joined onto an incomplete designation.
                file.code = c.code;
                const ReadResult result = convert(version, file);
                ASSERT_EQ(result.hr, S_OK) << result.text;
                EXPECT_EQ(m_part.strings["Section"], c.section);
                EXPECT_EQ(m_part.strings["SectionDescription"], c.description);
                // The quantity 3 read after the designation shows that the rest of the header was
                // read in its place, whatever the joining did.
                EXPECT_EQ(m_part.quantity, 3);
            }
        }
    }
}

// The packed text puts the code and quantity on the designation line. Its tool line ends with the
// hole-line count 1.
TEST_F(ReaderTest, OlderVersionsReadTheHeaderOnAfterDesignationAndTools)
{
    // Version 3.0 skips the rest of the designation line and of the tool
    // line; 2.0 and 1.0 read the tokens there.
    const std::string packed = "B12\nW12X26 B 3\n3104 58 2540 97 0 0 0 50800\n"
                               "22 22 22 26 26 26 22X40 22X40 22X40 1\n";
    // Versions 2.0 and 1.0 take "B" and "3" from the designation line and the count from the tool
    // line, so the part reads as usual.
    for (int version : {2, 1}) {
        m_part.clear();
        const ReadResult result = convert(version, packed);
        ASSERT_EQ(result.hr, S_OK) << result.text;
        EXPECT_EQ(m_part.strings["SectionDescription"], "1226");
        EXPECT_EQ(m_part.quantity, 3);
    }
    // 3.0 skips "B 3" with the rest of the designation line and the count
    // with the rest of the tool line, and runs out of tokens.
    EXPECT_EQ(convert(3, packed).hr, E_CONVERT_UNEXPECTED_EOF);
}

// Depth, flange width and length are given in tenths of a millimetre. Version 1.0 rounds each to
// sixteenths of an inch. Example: length 1000 tenths is 3.937 inches, rounded to 63/16 = 3.9375.
// Versions 3.0 and 2.0 keep 1000 tenths exactly.
TEST_F(ReaderTest, HeaderLengthsAreTenthsOfAMillimetreRoundedToSixteenthsInVersion1)
{
    for (int version : {3, 2, 1}) {
        m_part.clear();
        MachineFile file;
        file.code = "W";
        file.depth = "3104";
        file.flangeWidth = "1648";
        file.length = "1000";
        ASSERT_EQ(convert(version, file).hr, S_OK);
        EXPECT_EQ(m_part.strings["Section"], "W");
        // 1648 tenths are 6.48819 inches, 6.5 when rounded to 1/16.
        EXPECT_EQ(m_part.strings["SectionDescription"], version == 1 ? "121465" : "121464882");
        EXPECT_DOUBLE_EQ(m_part.length, version == 1 ? 63 / 16.0 : 1000 * kTenth);
    }
}

TEST_F(ReaderTest, ThreeIgnoredValuesAreIntegersInVersion3Only)
{
    MachineFile file;
    file.ignored = "0.5 1.5 2";
    for (int version : {2, 1})
        EXPECT_EQ(convert(version, file).hr, S_OK);
    const ReadResult result = convert(3, file);
    EXPECT_EQ(result.hr, E_CONVERT_NUMERIC);
    EXPECT_EQ(result.text,
              "Not an integer: \"0.5\". Numeric Conversion Error while reading part" + where(5));
}

// A designation of no family leaves the section empty and goes on as the
// description, so that the part's refusal names it.
TEST_F(ReaderTest, ASectionIsNeverTakenOverFromThePartBefore)
{
    // The first conversion sets the section to "W", so the second one shows that nothing carries
    // over.
    ASSERT_EQ(convert(3, MachineFile()).hr, S_OK);
    EXPECT_EQ(m_part.strings["Section"], "W");
    m_part.clear();
    MachineFile tube;
    tube.designation = "HSS6X4X1/4";
    tube.holes = {"101600 12700.1010"};
    ASSERT_EQ(convert(3, tube).hr, S_OK);
    // "HSS6X4X1/4" belongs to no family: the section stays empty and the whole designation becomes
    // the description.
    EXPECT_EQ(m_part.strings["Section"], "");
    EXPECT_EQ(m_part.strings["SectionDescription"], "HSS6X4X1/4");
    EXPECT_TRUE(m_part.holesAndMarks().empty()) << "a section of no family takes no hole";
}

TEST_F(ReaderTest, FailureTextsNameTheFileAndTheLine)
{
    // The common text of an end-of-file failure. Where the end is met while converting holes,
    // holesNote is placed before its last sentence.
    const std::string eofText = "Unexpected end of file. Unexpected EOF while reading part";
    const std::string holesNote = "Error in Convert holes\r\n";
    struct Case {
        const char* what;
        int version;
        MachineFile file;
        HRESULT hr;
        std::string text; // the file name and line follow
        int line;
    };
    // The count field announces four hole lines while the file holds one, so the end of the file
    // is met among the hole lines.
    MachineFile shortCount; // three lines announced, one there
    shortCount.count = "4";
    const auto withHole = [](const std::string& hole) {
        MachineFile file;
        file.holes = {hole};
        return file;
    };
    // A line in form first, so that the second one's own failure shows.
    const auto after = [](const std::string& first, const std::string& hole) {
        MachineFile file;
        file.holes = {first, hole};
        return file;
    };
    MachineFile badQuantity;
    badQuantity.quantity = "x3";
    std::vector<Case> cases;
    for (int version : {3, 2, 1}) {
        cases.push_back(
            {"ends after the mark line", version, {}, E_CONVERT_UNEXPECTED_EOF, eofText, 1});
        cases.push_back(
            {"ends in the hole lines", version, shortCount, E_CONVERT_UNEXPECTED_EOF,
             "Unexpected end of file. " + holesNote + "Unexpected EOF while reading part", 8});
        cases.push_back({"quantity", version, badQuantity, E_CONVERT_NUMERIC,
                         "Not an integer: \"x3\". Numeric Conversion Error while reading part", 3});
    }
    // A face of 40 has no converter-specific text. It gives E_UNEXPECTED and the generic text,
    // with no holes note.
    cases.push_back({"face 40", 3, withHole("101600 12700.4010"), E_UNEXPECTED,
                     "Unexpected ERROR while reading part", 9});
    cases.push_back({"face 40", 2, withHole("1016000012700.4010"), E_UNEXPECTED,
                     "Unexpected ERROR while reading part", 9});
    cases.push_back({"face 4", 1, withHole("1016012741"), E_UNEXPECTED,
                     "Unexpected ERROR while reading part", 9});
    // The tool digits are checked against the three tools of the header's table, and the failure
    // quotes the whole hole line.
    cases.push_back({"tool 4", 3, withHole("101600 12700.1040"), E_CONVERT_BAD_CODE,
                     "Unknown tool 4 in hole line \"101600 12700.1040\": the tool table holds "
                     "tools 1 to 3",
                     9});
    cases.push_back({"tool 9", 2, withHole("1016000012700.3091"), E_CONVERT_BAD_CODE,
                     "Unknown tool 9 in hole line \"1016000012700.3091\": the tool table holds "
                     "tools 1 to 3",
                     9});
    cases.push_back({"tool 4", 1, withHole("1016012714"), E_CONVERT_BAD_CODE,
                     "Unknown tool 4 in hole line \"1016012714\": the tool table holds tools 1 "
                     "to 3",
                     9});
    // A hole line shorter than version 1.0's fixed form is refused by name. It comes second, so
    // the line reported is 10.
    cases.push_back({"short token", 1, after("1016012711", "101611"), E_CONVERT_BAD_CODE,
                     "Hole line \"101611\" is too short: it must hold X, four digits of Y, a face "
                     "digit and a tool digit",
                     10});
    // The explicit length of 4 keeps the embedded NUL in the token. The expected text shows each
    // control character quoted as "?".
    cases.push_back({"control characters", 1, after("1016012711", std::string("7\x01\0\x7f", 4)),
                     E_CONVERT_BAD_CODE,
                     "Hole line \"7???\" is too short: it must hold X, four digits of Y, a face "
                     "digit and a tool digit",
                     10});
    cases.push_back(
        {"X no number", 3, withHole("10x600 12700.1010"), E_CONVERT_NUMERIC,
         "Not a number: \"10x600\". " + holesNote + "Numeric Conversion Error while reading part",
         9});
    // The X field is four hundred nines long, but the quoted token in the failure holds only forty
    // of them.
    cases.push_back({"X out of range", 2, withHole(std::string(400, '9') + "0012700.1010"),
                     E_CONVERT_NUMERIC,
                     "Number out of range: \"" + std::string(40, '9') + "\". " + holesNote +
                         "Numeric Conversion Error while reading part",
                     9});

    for (Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << " " << c.what);
        // Selects the one case whose text must be the mark line alone, since no MachineFile here
        // ends after its first line.
        const bool endsAfterMark = std::string(c.what) == "ends after the mark line";
        const ReadResult result =
            endsAfterMark ? convert(c.version, "B12\r\n") : convert(c.version, c.file);
        EXPECT_EQ(result.hr, c.hr);
        // where() appends the file name and line. The comparison of the whole text shows they
        // appear once, at the end, after any note.
        EXPECT_EQ(result.text, c.text + where(c.line)) << "the file and the line once, at the end";
        // A failing read still hands out the part it made.
        EXPECT_TRUE(result.part);
    }
}

TEST_F(ReaderTest, PartFailuresCarryTheirOwnHResultAndTheReadersText)
{
    const std::string comText = "\r\nCom Error while reading part";
    // The recording part answers put_Section with E_OUTOFMEMORY. The reader must pass that HRESULT
    // through and add its own text after the system message.
    m_part.failures["put_Section"] = E_OUTOFMEMORY;
    ReadResult result = convert(3, MachineFile());
    EXPECT_EQ(result.hr, E_OUTOFMEMORY);
    EXPECT_EQ(result.text,
              std::string(_com_error(E_OUTOFMEMORY).ErrorMessage()) + comText + where(8));
    m_part.failures.clear();

    m_failCreation = true;
    result = convert(3, MachineFile());
    EXPECT_EQ(result.hr, E_POINTER);
    EXPECT_FALSE(result.part);
    EXPECT_EQ(result.text, std::string(_com_error(E_POINTER).ErrorMessage()) + comText + where(1));
    m_failCreation = false;

    CString text;
    // A null place for the part is refused with E_POINTER, and the text still carries the reader's
    // sentence.
    EXPECT_EQ(reader(3).ReadPart(nullptr, 0, 0, &text), E_POINTER);
    EXPECT_NE(std::string(text).find("Com Error while reading part"), std::string::npos);
}

// The examples of each version through each converter: their own converter
// reads them; any other finds no hole line in its form and refuses the
// part, naming the first hole line, instead of a part without its holes.
TEST_F(ReaderTest, AFileOfAnotherVersionIsRefusedByTheFormOfItsHoleLines)
{
    // Indexed by version number, so the unused first entry lets forms[version] pick each version's
    // description of its hole lines.
    const char* const forms[] = {"", "one token XXXXXYYYYFT to a line",
                                 "one token XXXXXXYYYYYYY.FFTT to a line",
                                 "two numbers X Y.FFTT to a line"};
    for (int fileVersion : {3, 2, 1}) {
        for (const char* kind : {"beam", "channel", "angle"}) {
            // Each example file is named by version and shape, such as "v2.0-angle.txt", in the
            // examples folder.
            m_path = std::string(TOBRENN_EXAMPLES_DIR) + "/v" + std::to_string(fileVersion) +
                     ".0-" + kind + ".txt";
            std::ifstream in(m_path);
            std::string firstHoleLine; // line 9
            for (int line = 1; line <= 9; ++line)
                std::getline(in, firstHoleLine);
            // getline splits only on LF, so a CR LF file leaves a CR that the expected quoted text
            // does not hold.
            if (!firstHoleLine.empty() && firstHoleLine.back() == '\r')
                firstHoleLine.pop_back();
            for (int version : {3, 2, 1}) {
                SCOPED_TRACE(testing::Message() << m_path << " through version " << version);
                ASSERT_EQ(setFile(version, m_path), S_OK);
                const ReadResult result = read(version);
                if (version == fileVersion) {
                    EXPECT_EQ(result.hr, S_OK) << result.text;
                    continue;
                }
                EXPECT_EQ(result.hr, E_CONVERT_BAD_CODE);
                EXPECT_EQ(result.text, "The hole lines are not in the form of Tobrenn Ver : " +
                                           std::to_string(version) + ".0 (" + forms[version] +
                                           "): the first reads \"" + firstHoleLine +
                                           "\". Convert the file with the converter of its "
                                           "version" +
                                           where(9));
            }
        }
    }
}

TEST_F(ReaderTest, SetFileClosesTheOpenFileAlsoWhenTheNewOneCannotBeOpened)
{
    for (int version : {3, 2, 1}) {
        // Opens a good file first, so the later read shows what became of it.
        ASSERT_EQ(setFile(version, writeFile(MachineFile().text())), S_OK);
        const std::string missing = (m_folder / "missing.txt").string();
        std::string text;
        // The failing open reports the missing path. The read that follows answers S_FALSE, so the
        // earlier file is no longer being read.
        EXPECT_EQ(setFile(version, missing, &text), E_CONVERT_FILE_OPEN);
        EXPECT_EQ(text, "File Open Failure " + missing);
        EXPECT_EQ(read(version).hr, S_FALSE);
    }
}

} // namespace

namespace {

// Files of other formats (the real-world samples, when they are here)
// through each version: a part or the end, else a failure whose text
// names the file and the line; never a crash or a hang.
TEST_F(ReaderTest, ForeignFilesConvertOrFailWithTheirPlace)
{
    // The samples folder may be absent. The test is then skipped, not failed.
    const std::filesystem::path samples = testsupport::samplesFolder();
    if (!std::filesystem::is_directory(samples))
        GTEST_SKIP() << testsupport::noSamples(samples);
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(samples)) {
        if (!entry.is_regular_file())
            continue;
        ++files;
        for (int version : {3, 2, 1}) {
            SCOPED_TRACE(testing::Message() << "version " << version << " " << entry.path());
            m_path = entry.path().string();
            // Every sample must open for every version. Only its reading may fail.
            ASSERT_EQ(setFile(version, m_path), S_OK);
            const ReadResult result = read(version);
            if (result.hr == S_OK || result.hr == S_FALSE)
                continue;
            // A failure must be one of the reader's four conversion HRESULTs. Any other is printed
            // in hex.
            EXPECT_TRUE(result.hr == E_CONVERT_UNEXPECTED_EOF || result.hr == E_CONVERT_NUMERIC ||
                        result.hr == E_CONVERT_BAD_CODE || result.hr == E_UNEXPECTED)
                << std::hex << result.hr;
            // The file name and line must appear in the text in this exact form, each after CR LF.
            EXPECT_NE(result.text.find("\r\nFile Name:" + m_path + "\r\nLine:"), std::string::npos)
                << result.text;
        }
    }
    // Fails when the folder exists but holds no regular file, so an empty folder cannot pass
    // unnoticed.
    EXPECT_GT(files, 0);
}

} // namespace
