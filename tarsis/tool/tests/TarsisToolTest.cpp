// The tarsis tool's commands against a temporary database.
#include "tarsis/TarsisTool.h"
#include "HeapProbe.h"
#include "StoreTestSupport.h"
#include "tarsis/SqliteStore.h"
#include "testing/TemporaryDatabase.h"
#include "testing/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <streambuf>

namespace tarsis {
namespace {

using testing::samplePart;
using testsupport::readFile;
using testsupport::TemporaryDatabase;

// Exit code and the captured standard output and error of one run of the tool.
struct Result {
    int code;
    std::string out;
    std::string err;
};

// Each test gets its own temporary database path, which does not exist until a command creates it.
class TarsisToolTest : public ::testing::Test {
protected:
    TemporaryDatabase m_temp;

    Result run(std::vector<std::string> args, bool withDatabase = true)
    {
        // The fixture's database goes first, as the tool's own option; tests of option parsing or
        // of the environment pass false and name the database themselves.
        if (withDatabase)
            args.insert(args.begin(), {"--database", m_temp.path()});
        std::ostringstream out, err;
        int code = runTarsisTool(args, out, err);
        return {code, out.str(), err.str()};
    }

    // A failed ASSERT here returns from init only, so the test goes on and its later checks report
    // the failure too.
    void init() { ASSERT_EQ(run({"init"}).code, 0); }
};

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(TarsisToolTest, InitCreatesTheDatabaseWithItsBuiltInCatalogAndReportsAnExistingOne)
{
    // The first init creates the file and reports no parts; the second finds the file and reports
    // on it instead, still with exit code 0.
    Result first = run({"init"});
    EXPECT_EQ(first.code, 0) << first.err;
    EXPECT_TRUE(contains(first.out, "Created database " + m_temp.path())) << first.out;
    EXPECT_TRUE(contains(first.out, "0 parts")) << first.out;
    Result again = run({"init"});
    EXPECT_EQ(again.code, 0);
    EXPECT_TRUE(contains(again.out, "Database " + m_temp.path() + ":")) << again.out;
}

TEST_F(TarsisToolTest, CommandsOtherThanInitNeedAnExistingDatabase)
{
    // Each command meets a missing file with exit code 1 and the hint to run init, and must not
    // create the file.
    for (std::vector<std::string> args : {std::vector<std::string>{"shapes", "list"},
                                          {"machines", "add", "SAW9"},
                                          {"parts", "list"},
                                          {"mults", "show", "J", "G", "M"}}) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        Result r = run(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(
            contains(r.err, m_temp.path() + " does not exist; create it with 'tarsis init'"))
            << r.err;
        EXPECT_FALSE(std::filesystem::exists(m_temp.path()));
    }
}

TEST_F(TarsisToolTest, ADamagedDatabaseIsReportedAndLeftAlone)
{
    // 8192 bytes that do not begin as a SQLite file; every command, init included, must refuse
    // them without rewriting the file.
    testsupport::writeFile(m_temp.path(), std::string(8192, 'z'));
    for (std::vector<std::string> args :
         {std::vector<std::string>{"init"}, {"parts", "list"}, {"check"}}) {
        SCOPED_TRACE(args[0]);
        Result r = run(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(contains(r.err, m_temp.path() + ": the file is not a database")) << r.err;
    }
    EXPECT_EQ(readFile(m_temp.path()), std::string(8192, 'z'));
}

TEST_F(TarsisToolTest, BadCommandLinesSayWhatIsWrong)
{
    init();
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // A complete add; each case appends one option, so that option is the only fault.
    const std::vector<std::string> shapeAdd = {"shapes",
                                               "add",
                                               "W",
                                               "4431",
                                               "--name",
                                               "W44X31",
                                               "--web-thickness",
                                               "1",
                                               "--flange-width",
                                               "12",
                                               "--flange-thickness",
                                               "1"};
    // Takes args by value, so each case gets its own copy of shapeAdd.
    auto with = [](std::vector<std::string> args, std::initializer_list<const char*> more) {
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    // Usage errors end with exit code 2, unlike the 1 of a failed command, and each message is
    // matched as a substring after the "tarsis: " prefix.
    const Case cases[] = {
        {{"frob"}, "The following argument was not expected: frob"},
        {{"shapes"}, "A subcommand is required"},
        {{"parts", "show", "J1", "G1"}, "MARK is required"},
        {{"parts", "list", "--job"}, "--job: 1 required TEXT missing"},
        {{"parts", "list", "--mark", "M"}, "The following arguments were not expected: M --mark"},
        {{"machines", "add", "A", "B", "C"}, "The following argument was not expected: C"},
        {{"shapes", "list", "W"}, "The following argument was not expected: W"},
        {{"shapes", "add", "W", "4431", "--depth", "44"}, "--name is required"},
        {{"shapes", "add", "W", "4431", "--name", "W44X31", "--depth", "44", "--web-thickness", "1",
          "--flange-width", "12"},
         "--flange-thickness is required"},
        {{"shapes", "add", "W", "4431", "--name", "W", "--units", "feet"},
         "--units: feet not in {inch,metric}"},
        {{"shapes", "remove", "W"}, "DESCRIPTION is required"},
        // Numbers are decimal, and zero or more.
        {with(shapeAdd, {"--depth", "4x4"}), "--depth: '4x4' is not a decimal number"},
        {with(shapeAdd, {"--depth", "0x10"}), "--depth: '0x10' is not a decimal number"},
        {with(shapeAdd, {"--depth", "1e3"}), "--depth: '1e3' is not a decimal number"},
        {with(shapeAdd, {"--depth", "-1"}), "--depth: '-1' is not a decimal number"},
        {with(shapeAdd, {"--depth", "inf"}), "--depth: 'inf' is not a decimal number"},
        // Names are not empty.
        {{"shapes", "add", "", "4431"}, "SECTION: must not be empty"},
        {{"machines", "add", ""}, "NAME: must not be empty"},
        {{"shapes", "add", "W", "4431", "--name", ""}, "--name: must not be empty"},
        // An option given twice is refused, not the last one taken.
        {with(shapeAdd, {"--depth", "1", "--depth", "2"}),
         "--depth: At Most 1 required but received 2"},
        {{"parts", "list", "--job", "J1", "--job", "J2"}, "--job: At Most 1"},
        {{"parts", "list", "--wide", "--wide"}, "--wide: At Most 1"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const auto& a : c.args)
            line += a + " ";
        SCOPED_TRACE(line);
        Result r = run(c.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(contains(r.err, std::string("tarsis: ") + c.message)) << r.err;
        EXPECT_TRUE(contains(r.err, "Run 'tarsis --help' for the commands.")) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // The database option itself: missing its value, empty, or given twice; run without the
    // fixture's database, so these are the whole command line.
    for (std::vector<std::string> args : {std::vector<std::string>{"--database"},
                                          {"--database", "", "init"},
                                          {"--database", "a.db", "--database", "b.db", "init"}}) {
        Result r = run(args, false);
        EXPECT_EQ(r.code, 2) << r.err;
        EXPECT_TRUE(contains(r.err, "tarsis: --database")) << r.err;
    }
    // None of the refused adds, all of which name W44X31, may have stored it.
    EXPECT_FALSE(contains(run({"shapes", "list"}).out, "W44X31"));
}

// Usage and the version on stdout with exit code 0, for the tool and for
// each command.
TEST_F(TarsisToolTest, HelpAndVersionAnswerOnStandardOutput)
{
    struct Case {
        std::vector<std::string> args;
        const char* usage;
    };
    // None of these names a database, so none may open or create the fixture's file, as the check
    // after the loop confirms.
    const Case cases[] = {
        {{}, "Usage: tarsis [OPTIONS] [SUBCOMMAND]"},
        {{"--help"}, "Usage: tarsis [OPTIONS] [SUBCOMMAND]"},
        {{"-h"}, "Usage: tarsis [OPTIONS] [SUBCOMMAND]"},
        {{"help"}, "Usage: tarsis [OPTIONS] [SUBCOMMAND]"},
        {{"parts", "--help"}, "Usage: tarsis parts [OPTIONS] SUBCOMMAND"},
        {{"parts", "list", "--help"}, "--wide"},
        {{"shapes", "add", "-h"}, "--flange-thickness NUMBER REQUIRED"},
        {{"--database", "x.db", "mults", "show", "--help"}, "JOB TEXT REQUIRED"},
        {{"--version"}, "tarsis, database schema version 2"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const auto& a : c.args)
            line += a + " ";
        SCOPED_TRACE(line);
        Result r = run(c.args, false);
        EXPECT_EQ(r.code, 0);
        EXPECT_TRUE(contains(r.out, c.usage)) << r.out;
        EXPECT_EQ(r.err, "");
    }
    // The top-level usage lists the check command among the others.
    EXPECT_TRUE(contains(run({}, false).out, "check"));
    EXPECT_FALSE(std::filesystem::exists(m_temp.path())); // help opens no database
}

TEST_F(TarsisToolTest, ShapesAreListedAddedAndRemoved)
{
    init();
    // A shape added with every dimension and a weight; the list then shows it beside the built-in
    // HEA200.
    Result add =
        run({"shapes", "add", "W", "4431", "--name", "W44X31", "--depth", "44.1", "--web-thickness",
             "0.5", "--flange-width", "12", "--flange-thickness", "1", "--weight", "31"});
    EXPECT_EQ(add.code, 0) << add.err;
    Result list = run({"shapes", "list"});
    EXPECT_EQ(list.code, 0);
    EXPECT_TRUE(contains(list.out, "SECTION")) << list.out;
    EXPECT_TRUE(contains(list.out, "W44X31")) << list.out;
    EXPECT_TRUE(contains(list.out, "44.1")) << list.out;
    EXPECT_TRUE(contains(list.out, "HEA200")) << list.out;
    // Sections sort so a C row precedes a W row; the trailing blanks pin the section column.
    EXPECT_LT(list.out.find("C   "), list.out.find("W   ")); // ordered by section

    // The lower-case section "w" names the same shape as "W", so this second add is refused with
    // exit code 1.
    Result twice = run({"shapes", "add", "w", "4431", "--name", "W44X31", "--depth", "1",
                        "--web-thickness", "1", "--flange-width", "1", "--flange-thickness", "1"});
    EXPECT_EQ(twice.code, 1);
    EXPECT_TRUE(contains(twice.err, "exists already")) << twice.err;
    EXPECT_EQ(run({"shapes", "remove", "W", "4431"}).code, 0);
    // Removing a shape that is gone fails with exit code 1 and names the shape.
    Result gone = run({"shapes", "remove", "W", "4431"});
    EXPECT_EQ(gone.code, 1);
    EXPECT_TRUE(contains(gone.err, "No shape W 4431")) << gone.err;
}

TEST_F(TarsisToolTest, MachinesAreListedAddedAndRemoved)
{
    init();
    EXPECT_EQ(run({"machines", "add", "PLASMA1", "Plasma table"}).code, 0);
    Result list = run({"machines", "list"});
    // Two blanks after the name: the column gap TextTable puts between cells.
    EXPECT_TRUE(contains(list.out, "PLASMA1  ")) << list.out;
    EXPECT_TRUE(contains(list.out, "Plasma table")) << list.out;
    EXPECT_TRUE(contains(list.out, "SAW1")) << list.out;
    // Removal matches the name whatever its case; a second removal then finds nothing.
    EXPECT_EQ(run({"machines", "remove", "plasma1"}).code, 0);
    EXPECT_FALSE(contains(run({"machines", "list"}).out, "PLASMA1"));
    EXPECT_EQ(run({"machines", "remove", "PLASMA1"}).code, 1);
}

TEST_F(TarsisToolTest, PartsAreListedAndShownWithEveryEntryInOrder)
{
    init();
    EXPECT_EQ(run({"parts", "list"}).out, "No parts.\n");
    {
        // The store lives only in this block, so it is closed before the tool opens the same file.
        auto store = openSqliteStore(m_temp.path(), OpenMode::ExistingOnly);
        store->savePart(samplePart({"J1", "G1", "M1"}, 4));
        store->savePart(samplePart({"J2", "G1", "A7"}, 2));
    }
    Result list = run({"parts", "list"});
    EXPECT_EQ(list.code, 0);
    // Parts list in job order, J1 before J2.
    EXPECT_LT(list.out.find("J1"), list.out.find("J2"));
    Result j2 = run({"parts", "list", "--job", "J2"});
    EXPECT_FALSE(contains(j2.out, "M1")) << j2.out;
    EXPECT_TRUE(contains(j2.out, "A7")) << j2.out;

    Result show = run({"parts", "show", "J1", "G1", "M1"});
    EXPECT_EQ(show.code, 0) << show.err;
    const char* lines[] = {
        "Part J1 / G1 / M1",
        "  quantity          3",
        "  section           W 1226",
        "  number            70000",
        "  measuring system  0 (inch)",
        "Entries, in arrival order, lengths in inches: 5",
        "   1  plane        start 0, 3.245  rise 0  run 0  direction '+' '-'  pattern 'A'",
        "   2  hole         web  x 10  u 1.5  inc 0, 0  count 1, 1  tool 0.8125, 0 'RD'  "
        "orientation 0\n",
        "   3  mark         tf_near  x 11  u 1.75  inc 2, 0.5  count 2, 3\n",
        "   4  hidden_mark  web  x 12  u 2  inc 0, 0  count 1, 1\n",
        "   5  stencil      tf  x 13  u 2.25  text \"S3\"\n",
    };
    // Each line must be found at or after where the previous one was, so the entries appear in
    // this order.
    std::size_t at = 0;
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        std::size_t found = show.out.find(line, at);
        ASSERT_NE(found, std::string::npos) << show.out;
        at = found;
    }
    // A missing mark gives exit code 1 and names both the key and the database.
    Result missing = run({"parts", "show", "J1", "G1", "M2"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(contains(missing.err, "No part J1 / G1 / M2 in " + m_temp.path())) << missing.err;
}

TEST_F(TarsisToolTest, MultsAreListedAndShownWithTheirPieces)
{
    init();
    EXPECT_EQ(run({"mults", "list"}).out, "No mults.\n");
    {
        MultRecord mult;
        // The header is filled by position; BAR1, SAW1 and 0.125 are the values the assertions
        // below look for.
        mult.header = {
            {"J1", "G1", "BAR1"}, 1, 4, 480, 0.125, {"L", "43014"}, "", "SAW1", "", "", 0};
        // Pieces stored P2 first; the show keeps that order rather than sorting by mark.
        mult.pieces = {{{"J1", "G1", "P2"}, 5}, {{"J1", "G1", "P1"}, 2}};
        openSqliteStore(m_temp.path(), OpenMode::ExistingOnly)->saveMult(mult);
    }
    Result list = run({"mults", "list"});
    EXPECT_TRUE(contains(list.out, "BAR1")) << list.out;
    EXPECT_TRUE(contains(list.out, "SAW1")) << list.out;
    Result show = run({"mults", "show", "J1", "G1", "BAR1"});
    EXPECT_EQ(show.code, 0) << show.err;
    EXPECT_TRUE(contains(show.out, "  kerf              0.125 in\n")) << show.out;
    EXPECT_TRUE(contains(show.out, "Pieces, in arrival order: 2")) << show.out;
    EXPECT_LT(show.out.find("P2"), show.out.find("P1"));
    EXPECT_EQ(run({"mults", "show", "J1", "G1", "BAR2"}).code, 1);
}

// Look-ups never write, so a database the user may only read can be looked
// at; a change is refused as read-only and leaves the file as it was.
TEST_F(TarsisToolTest, AReadOnlyDatabaseCanBeLookedAt)
{
    init();
    // The store here is a temporary, closed at the end of this statement before the file is read.
    openSqliteStore(m_temp.path(), OpenMode::ExistingOnly)
        ->savePart(samplePart({"J1", "G1", "M1"}, 4));
    // The exact bytes, so the refused write below can be shown to leave the file unchanged.
    const std::string before = readFile(m_temp.path());
    testing::ReadOnlyFile readOnly(m_temp.path());
    // A process that can still write the file, such as one run as root, cannot test this and
    // skips.
    if (!readOnly.works())
        GTEST_SKIP() << "this process may write a read-only file";
    // Every look-up must succeed with nothing on standard error.
    for (std::vector<std::string> args : {std::vector<std::string>{"parts", "list"},
                                          {"parts", "show", "J1", "G1", "M1"},
                                          {"shapes", "list"},
                                          {"machines", "list"},
                                          {"mults", "list"},
                                          {"check"}}) {
        SCOPED_TRACE(args[0]);
        Result r = run(args);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err, "");
    }
    EXPECT_TRUE(contains(run({"parts", "list"}).out, "M1"));
    // A change is refused with exit code 1, naming the file as read-only.
    Result add = run({"machines", "add", "SAW9"});
    EXPECT_EQ(add.code, 1);
    EXPECT_TRUE(contains(add.err, "Tarsis database " + m_temp.path() + " is read-only")) << add.err;
    EXPECT_EQ(readFile(m_temp.path()), before);
}

// One long cell does not widen its column beyond a readable width: it is
// cut with an ellipsis, unless --wide asks for every cell whole.
TEST_F(TarsisToolTest, LongCellsAreCutUnlessWide)
{
    init();
    // 39 characters, well beyond the cut width of the list.
    const std::string longJob = "JOB-2024-0412-NORTH-WAREHOUSE-EXTENSION";
    std::string accented = "G"; // 26 characters of two bytes but the first
    for (int i = 0; i < 25; ++i)
        accented += "\xc3\xa9";
    {
        auto store = openSqliteStore(m_temp.path(), OpenMode::ExistingOnly);
        // The long job and the long group are in different rows, so each column is cut on its own.
        store->savePart(samplePart({longJob, "G1", "M1"}, 2));
        store->savePart(samplePart({"J2", accented, "M2"}, 2));
    }
    Result list = run({"parts", "list"});
    EXPECT_EQ(list.code, 0) << list.err;
    EXPECT_FALSE(contains(list.out, longJob)) << list.out;
    // 23 characters and the ellipsis; a cut never splits a character.
    EXPECT_TRUE(contains(list.out, longJob.substr(0, 23) + "\u2026  G1")) << list.out;
    // 1 + 22 * 2 bytes are "G" and 22 accented letters: 23 characters before the ellipsis, with no
    // accent split in half.
    EXPECT_TRUE(contains(list.out, accented.substr(0, 1 + 22 * 2) + "\u2026  M2")) << list.out;
    // The other rows line up with the cut cells: "J2" padded to 24 columns.
    EXPECT_TRUE(contains(list.out, "\nJ2" + std::string(24, ' ') + "G")) << list.out;

    // --wide prints every cell whole, so columns grow to their widest cell.
    Result wide = run({"parts", "list", "--wide"});
    EXPECT_EQ(wide.code, 0) << wide.err;
    EXPECT_TRUE(contains(wide.out, longJob + "  G1")) << wide.out;
    EXPECT_TRUE(contains(wide.out, accented + "  M2")) << wide.out;
    // Under --wide the job column is longJob.size() = 39 wide: "J2" takes 2 of them, then 37
    // blanks of padding and the 2 of the gap.
    EXPECT_TRUE(contains(wide.out, "\nJ2" + std::string(longJob.size() - 2 + 2, ' ') + "G"))
        << wide.out;
}

TEST_F(TarsisToolTest, TheDatabaseOptionOverridesTheEnvironment)
{
    const TemporaryDatabase other; // TARSIS_DATABASE names it while it lives
    // Without --database the tool uses the path the environment names, so init creates the other
    // file and leaves the fixture's alone.
    EXPECT_EQ(run({"init"}, false).code, 0);
    EXPECT_TRUE(std::filesystem::exists(other.path()));
    EXPECT_FALSE(std::filesystem::exists(m_temp.path()));
    // With --database the option wins over the environment.
    EXPECT_EQ(run({"init"}).code, 0);
    EXPECT_TRUE(std::filesystem::exists(m_temp.path()));
}

// Every key the save takes is shown, listed and found: an empty group, and
// the empty job and group of a mult whose bar file carries none; so is a
// part an older program stored without a job.
TEST_F(TarsisToolTest, EveryKeyTheSaveTakesIsShownListedAndFound)
{
    init();
    {
        auto store = openSqliteStore(m_temp.path(), OpenMode::ExistingOnly);
        // A part whose group is empty.
        store->savePart(samplePart({"J1", "", "M1"}, 2));
        MultRecord mult;
        // A mult whose job and group are both empty.
        mult.header.key = {"", "", "BAR1"};
        mult.pieces = {{{"J1", "", "M1"}, 2}};
        store->saveMult(mult);
    }
    // Inserted by SQL rather than through the store: a part with an empty job, in group G1.
    testing::execSql(m_temp.path(),
                     "INSERT INTO parts (job, grp, mark, quantity, length, section, description,"
                     " grade, text1, number, text2, text3, measuring_system, part_kind, saved_at)"
                     " VALUES ('', 'G1', 'OLD', 1, 1, 'W', '1226', '', '', 0, '', '', 0, 0, '')");
    Result part = run({"parts", "show", "J1", "", "M1"});
    EXPECT_EQ(part.code, 0) << part.err;
    // An empty key part prints as "", so the separators still show three parts.
    EXPECT_TRUE(contains(part.out, "Part J1 / \"\" / M1\n")) << part.out;
    EXPECT_TRUE(contains(run({"parts", "list", "--job", "J1"}).out, "M1")) << part.out;
    // --job with an empty value selects the empty job: OLD is listed, J1's M1 is not.
    Result old = run({"parts", "list", "--job", ""});
    EXPECT_TRUE(contains(old.out, "OLD")) << old.out;
    EXPECT_FALSE(contains(old.out, "M1")) << old.out;
    EXPECT_EQ(run({"parts", "show", "", "G1", "OLD"}).code, 0);
    Result mult = run({"mults", "show", "", "", "BAR1"});
    EXPECT_EQ(mult.code, 0) << mult.err;
    EXPECT_TRUE(contains(mult.out, "Mult \"\" / \"\" / BAR1\n")) << mult.out;
    Result missing = run({"parts", "show", "J1", "", "M2"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(contains(missing.err, "No part J1 / \"\" / M2 in ")) << missing.err;
    // A filter that matches nothing names the job in its message.
    EXPECT_EQ(run({"parts", "list", "--job", "J9"}).out, "No parts in job J9.\n");
}

// --database, the tool's own option, may also follow the command.
TEST_F(TarsisToolTest, TheDatabaseMayBeNamedAfterTheCommand)
{
    const TemporaryDatabase other; // TARSIS_DATABASE names it: it must stay unmade
    // --database is the last word of each command line; its value is appended below.
    for (std::vector<std::string> args : {std::vector<std::string>{"init", "--database"},
                                          {"parts", "list", "--database"},
                                          {"parts", "show", "J1", "G1", "M1", "--database"},
                                          {"parts", "list", "--job", "J1", "--database"}}) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        args.push_back(m_temp.path());
        Result r = run(args, false);
        // init comes first and creates the file; parts show may then fail on its missing part,
        // which still shows it opened the named database.
        EXPECT_TRUE(r.code == 0 || contains(r.err, "No part J1 / G1 / M1 in " + m_temp.path()))
            << r.err;
    }
    EXPECT_TRUE(std::filesystem::exists(m_temp.path()));
    // The environment's database was never created, so no command used it.
    EXPECT_FALSE(std::filesystem::exists(other.path()));
    // Given both before and after the command, the option counts twice and is refused as a usage
    // error.
    Result twice = run({"--database", "a.db", "parts", "list", "--database", "b.db"}, false);
    EXPECT_EQ(twice.code, 2);
    EXPECT_TRUE(contains(twice.err, "tarsis: --database")) << twice.err;
}

// Lengths say their unit, from the part's or mult's measuring system, and
// carry no digits a conversion leaves (6000 mm in inches); a tool sent in
// another system than its part's says its own.
TEST_F(TarsisToolTest, LengthsShowTheirUnitWithoutConversionNoise)
{
    init();
    {
        auto store = openSqliteStore(m_temp.path(), OpenMode::ExistingOnly);
        PartRecord inch = samplePart({"J1", "G1", "INCH"}, 1);
        // 6000 mm as inches is 236.2204724..., which prints as 236.2205.
        inch.header.length = 6000 / 25.4;
        // 819 / 64 = 12.796875, printed with four decimals as 12.7969.
        std::get<Operation>(inch.entries[1]).x = 819.0 / 64;
        std::get<Operation>(inch.entries[1]).toolSize1 = 22;
        // A tool in millimetres on an inch part: its size prints with mm, and the line names the
        // tool's system.
        std::get<Operation>(inch.entries[1]).toolMeasuringSystem = 2;
        store->savePart(inch);
        PartRecord metric = samplePart({"J1", "G1", "METRIC"}, 1);
        metric.header.length = 6000;
        metric.header.measuringSystem = 2;
        // 100 / 3 on a metric part prints with two decimals as 33.33.
        std::get<Operation>(metric.entries[1]).x = 100.0 / 3;
        store->savePart(metric);
        MultRecord mult;
        mult.header.key = {"J1", "G1", "BAR1"};
        // 12000 mm as inches prints as 472.4409; 3.175 / 25.4 is 0.125 to within rounding and
        // prints as 0.125.
        mult.header.length = 12000 / 25.4;
        mult.header.kerf = 3.175 / 25.4;
        store->saveMult(mult);
    }
    Result inch = run({"parts", "show", "J1", "G1", "INCH"});
    EXPECT_TRUE(contains(inch.out, "  length            236.2205 in\n")) << inch.out;
    EXPECT_TRUE(contains(inch.out, "Entries, in arrival order, lengths in inches: 2\n"))
        << inch.out;
    EXPECT_TRUE(contains(inch.out, "hole         web  x 12.7969  u 1.5  inc 0, 0  count 1, 1  "
                                   "tool 22, 0 mm 'RD'  orientation 0  tool system 2 (metric)\n"))
        << inch.out;
    Result metric = run({"parts", "show", "J1", "G1", "METRIC"});
    EXPECT_TRUE(contains(metric.out, "  length            6000 mm\n")) << metric.out;
    EXPECT_TRUE(contains(metric.out, "lengths in millimetres: 2\n")) << metric.out;
    EXPECT_TRUE(contains(metric.out, "x 33.33  u 1.5")) << metric.out;
    // The sample tool size, shown as 0.8125 on the inch part, has two decimals here because the
    // part is metric.
    EXPECT_TRUE(contains(metric.out, "tool 0.81, 0 'RD'")) << metric.out;
    Result list = run({"parts", "list"});
    // In the list the length column holds the unit too, padded like any other cell.
    EXPECT_TRUE(contains(list.out, "  236.2205 in  ")) << list.out;
    EXPECT_TRUE(contains(list.out, "  6000 mm      ")) << list.out;
    Result mult = run({"mults", "show", "J1", "G1", "BAR1"});
    EXPECT_TRUE(contains(mult.out, "  length            472.4409 in\n")) << mult.out;
    EXPECT_TRUE(contains(mult.out, "  kerf              0.125 in\n")) << mult.out;
    EXPECT_TRUE(contains(run({"mults", "list"}).out, "  472.4409 in  "));
}

// Output that counts its lines and keeps nothing.
class LineCounter : public std::streambuf {
public:
    // Newlines counted; nothing written is stored, so the listing's text adds nothing to the heap
    // being measured.
    std::size_t lines = 0;

protected:
    // Called for a single character when there is no put area; as none is ever set, every
    // character written alone comes here.
    int_type overflow(int_type c) override
    {
        lines += c == '\n';
        return c;
    }
    // Blocks of characters arrive here; each newline in a block is one line.
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        lines += static_cast<std::size_t>(std::count(s, s + n, '\n'));
        return n;
    }
};

// A listing holds one part at a time however many the database has, and
// the count of a database is counted, not listed: a million parts once
// took 1.2 GB to list.
TEST_F(TarsisToolTest, ListingAndCountingHoldOnePartAtATime)
{
    init();
    // 20000 parts inserted by one SQL statement, so neither the test nor the store holds them in
    // memory; 'JOB' || (i / 1000) spreads them over jobs JOB0 to JOB20.
    testing::execSql(
        m_temp.path(),
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)"
        " INSERT INTO parts (job, grp, mark, quantity, length, section, description,"
        " grade, text1, number, text2, text3, measuring_system, part_kind, saved_at)"
        " SELECT 'JOB' || (i / 1000), 'G1', 'MARK-' || i, 1, 120.5, 'W', '1226', 'A992',"
        " '', 0, '', '', 0, 1, '2026-01-01T00:00:00Z' FROM n");
    // The plain and wide listings, and init, which reports the count of parts.
    for (std::vector<std::string> args :
         {std::vector<std::string>{"parts", "list"}, {"parts", "list", "--wide"}, {"init"}}) {
        SCOPED_TRACE(args.back());
        // args is a copy, so the database option is added afresh on each pass.
        args.insert(args.begin(), {"--database", m_temp.path()});
        LineCounter counter;
        std::ostream out(&counter);
        std::ostringstream err;
        int code = -1;
        // Only the run itself is measured; the streams were made before it.
        const std::size_t peak =
            testing::peakHeapGrowth([&] { code = runTarsisTool(args, out, err); });
        EXPECT_EQ(code, 0) << err.str();
        // A listing is the header and one line per part, 20001 in all; init reports in a single
        // line.
        EXPECT_EQ(counter.lines, args.back() == "init" ? 1u : 20001u);
        // The growth is bounded at 256 KiB however many parts are stored; keeping every row would
        // have to fit in about 13 bytes per part.
        EXPECT_LT(peak, 256u * 1024) << "bytes held at the peak";
    }
}

// Anyone who may read a database looks at it, wherever it lies, and leaves
// nothing beside it: a write-ahead log or index of the looker's would keep
// the owner's own programs from writing. A writer at work is read through
// its log. The tool runs as another user (the tests run as root).
TEST_F(TarsisToolTest, AnyoneWhoMayReadADatabaseLooksAtItAndLeavesNothingBehind)
{
    // Two distinct numeric user ids: the database's owner, and a user who only looks.
    constexpr uid_t kOwner = 4321;
    constexpr uid_t kLooker = 65534;
    // Others may pass through the temporary folder, so the looker can reach shop inside it.
    std::filesystem::permissions(m_temp.folder(), std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add);
    const std::filesystem::path shop = m_temp.folder() / "shop";
    std::filesystem::create_directory(shop);
    const std::string path = (shop / "tarsis.db").string();
    // Created by the test's user; folder and file are both handed to kOwner below.
    openSqliteStore(path, OpenMode::CreateIfMissing)->savePart(samplePart({"J1", "G1", "M1"}, 4));
    ASSERT_EQ(::chown(shop.c_str(), kOwner, kOwner), 0);
    ASSERT_EQ(::chown(path.c_str(), kOwner, kOwner), 0);

    // The program itself as user, its output in files of the test's.
    auto runAs = [&](uid_t user, std::vector<std::string> args) {
        // The tool's own binary goes first as argv[0], so the child runs the real program under
        // the other user.
        args.insert(args.begin(), {TARSIS_TOOL_PATH, "--database", path});
        const std::string outFile = (m_temp.folder() / "out").string();
        const std::string errFile = (m_temp.folder() / "err").string();
        // The test's user opens the output files before the switch, so the child writes through
        // descriptors it inherits; dup2 leaves the copies on 1 and 2 without close-on-exec, so
        // they survive execv while the originals close.
        const int out = ::open(outFile.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const int err = ::open(errFile.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        const testing::ChildOutcome outcome = testing::asUser(user, user, [&] {
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::dup2(out, 1);
            ::dup2(err, 2);
            ::execv(argv[0], argv.data());
            // Reached only when execv fails; 126 is the exit code the child then reports.
            return 126;
        });
        ::close(out);
        ::close(err);
        return std::make_pair(outcome,
                              Result{outcome.exitCode, readFile(outFile), readFile(errFile)});
    };
    const std::vector<std::vector<std::string>> looks = {
        {"parts", "list"}, {"parts", "show", "J1", "G1", "M1"}, {"shapes", "list"}, {"check"}};
    // After a look the folder must list only the database, still owned by kOwner.
    const std::vector<std::string> alone = {"tarsis.db:" + std::to_string(kOwner)};
    // 0755 lets the looker create nothing in the folder; 0777 lets it create files, which it must
    // still not do.
    for (auto mode : {std::filesystem::perms(0755), std::filesystem::perms(0777)}) {
        SCOPED_TRACE(mode == std::filesystem::perms(0755) ? "a folder the looker may not write"
                                                          : "a folder anyone may write");
        std::filesystem::permissions(shop, mode);
        for (const auto& args : looks) {
            SCOPED_TRACE(args.front() + " " + args.back());
            auto [outcome, r] = runAs(kLooker, args);
            // When asUser cannot run as another user, the outcome says why and the test is
            // skipped.
            if (!outcome.skipped.empty())
                GTEST_SKIP() << outcome.skipped;
            EXPECT_EQ(r.code, 0) << r.err;
            EXPECT_EQ(testing::filesWithOwners(shop), alone);
        }
    }
    {
        // The owner's writer at work, with a part only in its log (SQLite
        // gives root's log and index to the database's owner).
        auto writer = openSqliteStore(path, OpenMode::ExistingOnly);
        writer->savePart(samplePart({"J1", "G1", "M2"}, 2));
        const std::vector<std::string> writing = testing::filesWithOwners(shop);
        // With the writer open the folder holds three files, which the look must leave as they
        // are.
        ASSERT_EQ(writing.size(), 3u);
        // M2 is only in the log, so a successful show means the looker read through it.
        auto [outcome, r] = runAs(kLooker, {"parts", "show", "J1", "G1", "M2"});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(testing::filesWithOwners(shop), writing);
    }
    // The owner can still write after all the looks.
    auto [outcome, add] = runAs(kOwner, {"machines", "add", "SAW9"});
    EXPECT_EQ(add.code, 0) << add.err;
}

} // namespace
} // namespace tarsis
