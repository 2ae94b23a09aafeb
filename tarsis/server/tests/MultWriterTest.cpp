// The mult writer through CoCreateInstance and Invoke: mults with their
// pieces, the transaction rules, and the machine and part questions.
#include "ServerFixture.h"

#include "com/Bstr.h"
#include "com/CodePage.h"

#include <cstdio>
#include <filesystem>
#include <utility>

namespace tarsis::testing {
namespace {

namespace mw = multwriter;

// Builds the 14 CreateMult arguments for job J1 and group G1. The test below reads them back as
// number 1, quantity 4, length 480, kerf 0.125, shape L/43014 and the machine, which defaults to
// SAW1.
std::vector<CComVariant> createMultArgs(const char* mark, const char* machine = "SAW1")
{
    return {CComVariant("J1"),     CComVariant("G1"),     CComVariant(mark),
            CComVariant(SHORT(1)), CComVariant(SHORT(4)), CComVariant(480.0),
            CComVariant(0.125),    CComVariant("L"),      CComVariant("43014"),
            CComVariant(""),       CComVariant(machine),  CComVariant(""),
            CComVariant(""),       CComVariant(SHORT(0))};
}

// The four AddMultPart arguments: job J1, group G1, the piece's mark, and its quantity as a LONG.
// A quantity beyond the I2 range, such as 70000 below, is therefore carried whole.
std::vector<CComVariant> pieceArgs(const char* mark, LONG quantity)
{
    return {CComVariant("J1"), CComVariant("G1"), CComVariant(mark), CComVariant(quantity)};
}

// Shows a null BSTR as <null>, so an out-parameter left null is told apart from one set to an
// empty string.
std::string text(BSTR b)
{
    return b ? narrowFromBstr(b) : "<null>";
}

class MultWriterTest : public ServerTest {};

TEST_F(MultWriterTest, AMultIsSavedWithItsPiecesInOrderAndReplacedOnResave)
{
    {
        auto writer = multWriter();
        ASSERT_TRUE(writer);
        ASSERT_EQ(call(writer, mw::CreateMult, createMultArgs("BAR1")), 0);
        ASSERT_EQ(call(writer, mw::AddMultPart, pieceArgs("P2", 70000)), 0);
        // P2 is added before P1 and is expected at pieces[0]: pieces are kept in arrival order,
        // not sorted by mark.
        ASSERT_EQ(call(writer, mw::AddMultPart, pieceArgs("P1", 2)), 0);
        ASSERT_EQ(call(writer, mw::SaveMult, {}), 0);
    }
    auto mult = store()->findMult({"J1", "G1", "BAR1"});
    ASSERT_TRUE(mult);
    const MultHeader& h = mult->header;
    EXPECT_EQ(h.number, 1);
    EXPECT_EQ(h.quantity, 4);
    EXPECT_EQ(h.length, 480);
    EXPECT_EQ(h.kerf, 0.125);
    EXPECT_EQ(h.shape, (ShapeKey{"L", "43014"}));
    EXPECT_EQ(h.machine, "SAW1");
    ASSERT_EQ(mult->pieces.size(), 2u);
    EXPECT_EQ(mult->pieces[0].key, (PartKey{"J1", "G1", "P2"}));
    // 70000 does not fit a SHORT. It comes back whole because the quantity travels and is stored
    // as a LONG.
    EXPECT_EQ(mult->pieces[0].quantity, 70000);

    // A second save under the same job, group and mark leaves one mult, with P3 as its only piece.
    // The two old pieces are not kept beside it.
    auto writer = multWriter();
    ASSERT_EQ(call(writer, mw::CreateMult, createMultArgs("BAR1")), 0);
    ASSERT_EQ(call(writer, mw::AddMultPart, pieceArgs("P3", 1)), 0);
    ASSERT_EQ(call(writer, mw::SaveMult, {}), 0);
    ASSERT_EQ(store()->listMults().size(), 1u);
    EXPECT_EQ(store()->findMult({"J1", "G1", "BAR1"})->pieces.size(), 1u);
}

TEST_F(MultWriterTest, OnlySaveMultWritesAndOnlyAfterCreateMult)
{
    auto writer = multWriter();
    // Before any CreateMult, an add and a save both answer negative.
    EXPECT_LT(call(writer, mw::AddMultPart, pieceArgs("P1", 1)), 0);
    EXPECT_LT(call(writer, mw::SaveMult, {}), 0);
    ASSERT_EQ(call(writer, mw::CreateMult, createMultArgs("DROPPED")), 0);
    ASSERT_EQ(call(writer, mw::AddMultPart, pieceArgs("P1", 1)), 0);
    // The second CreateMult drops the pending DROPPED mult together with its piece. Only KEPT is
    // saved, and it has no pieces.
    ASSERT_EQ(call(writer, mw::CreateMult, createMultArgs("KEPT")), 0);
    ASSERT_EQ(call(writer, mw::SaveMult, {}), 0);
    // After a save nothing is pending, so a second save fails.
    EXPECT_LT(call(writer, mw::SaveMult, {}), 0);
    {
        // A writer released after CreateMult, with no SaveMult, leaves nothing in the store.
        auto unsaved = multWriter();
        ASSERT_EQ(call(unsaved, mw::CreateMult, createMultArgs("LOST")), 0);
    }
    auto mults = store()->listMults();
    ASSERT_EQ(mults.size(), 1u);
    EXPECT_EQ(mults[0].key.mark, "KEPT");
    EXPECT_EQ(mults[0].pieceCount, 0);
    // A wrong argument count is refused by Invoke itself, as its hr, before the member runs. This
    // differs from the member's own negative result checked above.
    EXPECT_EQ(invoke(writer, mw::AddMultPart, {CComVariant("J1")}).hr, DISP_E_BADPARAMCOUNT);
}

TEST_F(MultWriterTest, MachinesAndPartsAreCheckedAgainstTheDatabase)
{
    // A part stored directly, so CheckPart has something to find. Its section and description are
    // what GetMultSectionAndDescription answers below.
    PartRecord part;
    part.header.key = {"J1", "G1", "P1"};
    part.header.shape = {"L", "43014"};
    store()->savePart(part);
    auto writer = multWriter();
    struct Case {
        DISPID dispid;
        std::vector<CComVariant> args;
        LONG expected;
    };
    // A check answers 0 when the name is found and 1 when it is not. The machine lookup ignores
    // case, so saw1 finds SAW1, and a null name counts as not found. The part lookup needs job,
    // group and mark all to match.
    const Case cases[] = {
        {mw::CheckMachine, {CComVariant("SAW1")}, 0},
        {mw::CheckMachine, {CComVariant("saw1")}, 0},
        {mw::CheckMachine, {CComVariant("LASER9")}, 1},
        {mw::CheckMachine, {CComVariant(static_cast<LPCOLESTR>(nullptr))}, 1},
        {mw::CheckPart, {CComVariant("J1"), CComVariant("G1"), CComVariant("P1")}, 0},
        {mw::CheckPart, {CComVariant("J1"), CComVariant("G1"), CComVariant("P2")}, 1},
        {mw::CheckPart, {CComVariant("J2"), CComVariant("G1"), CComVariant("P1")}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dispid);
        EXPECT_EQ(call(writer, c.dispid, c.args), c.expected);
    }

    // section starts non-empty so the call has an old string to replace; description starts null.
    BSTR section = SysAllocString(u"old");
    BSTR description = nullptr;
    EXPECT_EQ(call(writer, mw::GetMultSectionAndDescription,
                   {CComVariant("J1"), CComVariant("G1"), CComVariant("P1"), byRef(&section),
                    byRef(&description)}),
              0);
    EXPECT_EQ(text(section), "L");
    EXPECT_EQ(text(description), "43014");
    // An unknown part answers 1 and still sets both out strings to empty ones. The earlier L and
    // 43014 are not left in place.
    EXPECT_EQ(call(writer, mw::GetMultSectionAndDescription,
                   {CComVariant("J1"), CComVariant("G1"), CComVariant("NONE"), byRef(&section),
                    byRef(&description)}),
              1);
    EXPECT_EQ(text(section), "");
    EXPECT_EQ(text(description), "");
    // The strings the call put into the by-reference arguments belong to the test, so the test
    // frees them here.
    SysFreeString(section);
    SysFreeString(description);
}

// The pieces of a mult are kept under a job and a mark, as parts are: a
// piece without either is refused (and the mult with it), and is never
// found, whatever a database of an older program holds under such a key.
// The mult's own key may be empty: a bar file carries no job for it.
TEST_F(MultWriterTest, APieceWithoutAJobOrAMarkIsRefusedAndNeverKnown)
{
    // The rule's sentence, shared by both refusal texts below. Each text is the specific fault,
    // then this rule, then what the user should do.
    const std::string rule = ": Tarsis stores the pieces of a mult only under a job and a mark.";
    auto writer = multWriter();
    std::vector<CComVariant> keyless = createMultArgs("BAR1");
    // The mult itself gets an empty job and group. This is accepted; only its pieces need a job
    // and a mark.
    keyless[0] = CComVariant("");
    keyless[1] = CComVariant("");
    ASSERT_EQ(call(writer, mw::CreateMult, keyless), 0);
    ASSERT_EQ(call(writer, mw::AddMultPart, pieceArgs("P1", 1)), 0);
    // A piece with neither job nor group is refused with E_INVALIDARG and the text that follows,
    // which names the piece's mark.
    EXPECT_EQ(call(writer, mw::AddMultPart,
                   {CComVariant(""), CComVariant(""), CComVariant("P2"), CComVariant(LONG(1))}),
              E_INVALIDARG);
    EXPECT_EQ(errorText(), "Piece P2 of the mult has no job" + rule +
                               " Type the job and group under which the pieces are stored in the "
                               "Mult Parts dialog.");
    // The refused piece took the pending mult with it, so the save after it fails and the store
    // stays empty, even though P1 was accepted.
    EXPECT_LT(call(writer, mw::SaveMult, {}), 0);
    EXPECT_TRUE(store()->listMults().empty());

    ASSERT_EQ(call(writer, mw::CreateMult, keyless), 0);
    EXPECT_EQ(call(writer, mw::AddMultPart,
                   {CComVariant("J1"), CComVariant("G1"), CComVariant(""), CComVariant(LONG(1))}),
              E_INVALIDARG);
    // Without a mark the text names the piece by its job instead, and the advice points to the bar
    // file.
    EXPECT_EQ(errorText(), "A piece of the mult (job J1) has no mark" + rule +
                               " Give the piece its mark in the "
                               "bar file.");

    ASSERT_EQ(call(writer, mw::CreateMult, keyless), 0);
    ASSERT_EQ(call(writer, mw::AddMultPart, pieceArgs("P1", 1)), 0);
    ASSERT_EQ(call(writer, mw::SaveMult, {}), 0);
    // The keyless mult is stored and found under an empty job and group.
    ASSERT_TRUE(store()->findMult({"", "", "BAR1"}));

    // Puts a part with an empty job straight into the table, bypassing the writer's rule.
    // CheckPart still answers 1 for that key.
    execSql(databasePath(), "INSERT INTO parts (job, grp, mark, quantity, length, section,"
                            " description, grade, text1, number, text2, text3, measuring_system,"
                            " part_kind, saved_at) VALUES ('', 'G1', 'OLD', 1, 1, 'W', '1226', '',"
                            " '', 0, '', '', 0, 0, '')");
    EXPECT_EQ(call(writer, mw::CheckPart, {CComVariant(""), CComVariant("G1"), CComVariant("OLD")}),
              1);
}

// The bar import asks before it stores: a check answers 0 or 1 only when
// the database answered; a database that fails, or that the import cannot
// write, answers negative with its text, as the save would.
TEST_F(MultWriterTest, AChecksAnswerIsTheDatabasesOrItsFailure)
{
    // 6000 '#' bytes stand for a damaged database. The content is compared again at the end to
    // show that no check wrote over it.
    const std::string damaged = databasePath() + ".damaged";
    writeFile(damaged, std::string(6000, '#'));
    const std::string readOnly = databasePath() + ".read-only";
    // Created as a real database before it is made read-only, so what fails is the write the check
    // attempts, as the expected text says, not the open.
    openSqliteStore(readOnly, OpenMode::CreateIfMissing);
    const ReadOnlyFile readOnlyFile(readOnly);
    const std::string blocked = databasePath() + ".file";
    // A plain file sits where the database's folder belongs, so creating blocked/tarsis.db must
    // fail.
    writeFile(blocked, "a file where a folder belongs");
    const std::string locked = databasePath() + ".locked";
    writeFile(locked, ""); // a new database, which a check must set up
    // The lock is held through the whole loop. A check against it waits the 10 s named in its
    // text, so only CheckMachine is run there.
    WriteLock lock(locked);
    struct Case {
        std::string path;
        HRESULT result;
        std::string text;
        bool bothChecks; // else CheckMachine only: a busy one waits 10 s
    };
    // Each text must be a prefix of the reported error (rfind at 0). The blocked case ends at ": "
    // because what follows comes from the system.
    const Case cases[] = {
        {damaged, HRESULT_FROM_WIN32(1392),
         "Tarsis database " + damaged +
             ": the file is not a database: it is damaged, or another program's file",
         true},
        {readOnly, E_ACCESSDENIED,
         "Tarsis database " + readOnly + " is read-only: attempt to write a readonly database",
         readOnlyFile.works()},
        {blocked + "/tarsis.db", HRESULT_FROM_WIN32(82),
         "Tarsis database " + blocked + "/tarsis.db cannot be created: the folder " + blocked +
             " cannot be made: ",
         true},
        {locked, HRESULT_FROM_WIN32(33),
         "Tarsis database " + locked +
             " is busy: another program has kept it locked for longer than 10 seconds",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.path == readOnly && !readOnlyFile.works())
            continue; // this process may write a read-only file
        // Points the servers at this case's file before the writers for it are created.
        useDatabase(c.path);
        const std::pair<DISPID, std::vector<CComVariant>> checks[] = {
            {mw::CheckMachine, {CComVariant("SAW1")}},
            {mw::CheckPart, {CComVariant("J1"), CComVariant("G1"), CComVariant("P1")}},
        };
        for (const auto& [dispid, args] : checks) {
            if (dispid == mw::CheckPart && !c.bothChecks)
                continue;
            auto writer = multWriter();
            EXPECT_EQ(call(writer, dispid, args), c.result) << dispid;
            EXPECT_EQ(errorText().rfind(c.text, 0), 0u) << errorText();
        }
    }
    // The damaged file is byte for byte as written: no check recreated a database in its place.
    EXPECT_EQ(readFile(damaged), std::string(6000, '#'));
}

// A check of an import into a database that does not exist yet creates it,
// as the import's save would, and answers from its built-in catalog.
TEST_F(MultWriterTest, ACheckCreatesAMissingDatabaseAsTheSaveWould)
{
    // The path lies in a folder that does not exist yet, so the check must create both the folder
    // and the database.
    const std::string fresh = databasePath() + ".new/tarsis.db";
    useDatabase(fresh);
    auto writer = multWriter();
    EXPECT_EQ(call(writer, mw::CheckMachine, {CComVariant("SAW1")}), 0);
    // LASER9 is not in a new database's catalog, and no part has been stored, so this and the part
    // check both answer 1.
    EXPECT_EQ(call(writer, mw::CheckMachine, {CComVariant("LASER9")}), 1);
    EXPECT_EQ(
        call(writer, mw::CheckPart, {CComVariant("J1"), CComVariant("G1"), CComVariant("P1")}), 1);
    // The created database stays on disk. Opened without creation, it holds SAW1.
    EXPECT_TRUE(openSqliteStore(fresh, OpenMode::ExistingOnly)->machineExists("SAW1"));
}

// A disk too full for the log's shared-memory index (32 KB): the checks say
// full, never "not there".
TEST_F(MultWriterTest, AChecksAnswerOnAFullDiskIsFull)
{
    const std::filesystem::path disk = std::filesystem::path(databasePath()).parent_path() / "disk";
    std::filesystem::create_directory(disk);
    const std::string path = (disk / "tarsis.db").string();
    // The body runs in a child with its own 4m file system under disk. The lambda's return value
    // becomes the child's exit code, and outcome.skipped is set when such a file system could not
    // be had.
    const ChildOutcome outcome = onFileSystemOfItsOwn(disk, "4m", [&] {
        // The database is created while there is still room, so the checks meet a full disk rather
        // than a missing file.
        openSqliteStore(path, OpenMode::CreateIfMissing);
        // A fillFileSystem result of 32 KB or more, the index size named above, ends the child
        // with 2. That fails the exit-code check instead of testing a disk that is not full
        // enough.
        if (fillFileSystem(disk, 16 * 1024) >= 32 * 1024)
            return 2;
        useDatabase(path);
        const std::string text = "Tarsis database " + path + " is full: ";
        for (auto [dispid, args] : {
                 std::pair{mw::CheckMachine, std::vector<CComVariant>{CComVariant("SAW1")}},
                 std::pair{mw::CheckPart,
                           std::vector<CComVariant>{CComVariant("J1"), CComVariant("G1"),
                                                    CComVariant("P1")}},
             }) {
            // Each check gets its own writer from the local server, created inside the child after
            // useDatabase.
            auto writer = create(CLSID_TarsisMultWriter, CLSCTX_LOCAL_SERVER);
            const CallResult r = invoke(writer, dispid, args);
            const std::string said = errorText();
            // Invoke must succeed and the member must answer the disk-full HRESULT, the one
            // resultFor gives a Full store, with a text that starts with the is-full prefix.
            // Anything else is printed to stderr and ends the child with 3.
            if (r.hr != S_OK || r.result != HRESULT_FROM_WIN32(112) || said.rfind(text, 0) != 0) {
                std::fprintf(stderr, "%d: %08x %s\n", static_cast<int>(dispid),
                             static_cast<unsigned>(r.result), said.c_str());
                return 3;
            }
        }
        return 0;
    });
    if (!outcome.skipped.empty())
        GTEST_SKIP() << outcome.skipped;
    EXPECT_EQ(outcome.exitCode, 0);
}

} // namespace
} // namespace tarsis::testing
