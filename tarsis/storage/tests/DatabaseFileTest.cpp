// Opening the database file: creation with folder, schema and write-ahead
// log; a missing, foreign or damaged file is reported with its path and left
// exactly as it was.
#include "StoreTestSupport.h"
#include "tarsis/Catalog.h"
#include "tarsis/DatabasePath.h"
#include "tarsis/SqliteStore.h"
#include "tarsis/StoreError.h"
#include "testing/TemporaryDatabase.h"
#include "testing/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace tarsis {
namespace {

namespace fs = std::filesystem;
using testing::querySql;
using testsupport::readFile;
using testsupport::TemporaryDatabase;
using testsupport::writeFile;
using Kind = StoreError::Kind;

// Opens and expects a StoreError of the given kind that names the file.
void expectRefused(const std::string& path, OpenMode mode, Kind kind, const std::string& text)
{
    // The store returned is discarded at once; only a throw counts as a pass. The kind, the path
    // and the expected phrase are each checked in the message.
    try {
        openSqliteStore(path, mode);
        ADD_FAILURE() << "opened " << path;
    } catch (const StoreError& e) {
        EXPECT_EQ(e.kind(), kind) << e.what();
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(text), std::string::npos) << e.what();
    }
}

TEST(DatabaseFile, IsCreatedWithItsFolderInWriteAheadLogMode)
{
    TemporaryDatabase temp;
    // The folders a and b do not exist yet; the open must make them.
    std::string path = (temp.folder() / "a/b/tarsis.db").string();
    openSqliteStore(path, OpenMode::CreateIfMissing);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(querySql(path, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(querySql(path, "SELECT count(*) FROM machines"),
              std::to_string(builtInCatalog().machines.size()));
    // Reopening an existing database keeps its contents.
    openSqliteStore(path, OpenMode::CreateIfMissing)->addMachine({"M", ""});
    EXPECT_TRUE(openSqliteStore(path, OpenMode::ExistingOnly)->machineExists("M"));
}

TEST(DatabaseFile, MissingOrEmptyIsRefusedWhenOneMustExist)
{
    TemporaryDatabase temp;
    expectRefused(temp.path(), OpenMode::ExistingOnly, Kind::Missing, "does not exist");
    // A refused ExistingOnly open must not create the file.
    EXPECT_FALSE(fs::exists(temp.path()));
    writeFile(temp.path(), "");
    expectRefused(temp.path(), OpenMode::ExistingOnly, Kind::Missing, "is empty");
    // An empty file is a new database to a writer.
    openSqliteStore(temp.path(), OpenMode::CreateIfMissing);
    EXPECT_EQ(querySql(temp.path(), "SELECT version FROM schema_info"),
              std::to_string(kSchemaVersion));
}

TEST(DatabaseFile, DamagedOrForeignFilesAreReportedAndNeverWritten)
{
    TemporaryDatabase good;
    openSqliteStore(good.path(), OpenMode::CreateIfMissing);
    std::string database = readFile(good.path());
    // More than four 4096-byte blocks, so the changed bytes and the cut below fall inside the
    // file.
    ASSERT_GT(database.size(), 4 * 4096u);

    std::string brokenPage = database;
    // Overwrites bytes 4104 to 8191 of the copy; the first block is left intact.
    for (std::size_t i = 4096 + 8; i < 2 * 4096; ++i)
        brokenPage[i] = static_cast<char>(i * 7);
    std::string cutShort = database.substr(0, database.size() / 2);

    struct Case {
        const char* name;
        std::string bytes; // empty: made with SQL below
        Kind kind;
        const char* text;
    };
    const Case cases[] = {
        {"text file", std::string(5000, 'x'), Kind::Damaged, "not a database"},
        {"broken page", brokenPage, Kind::Damaged, "damaged"},
        {"cut short", cutShort, Kind::Damaged, "is damaged"},
        {"foreign database", "", Kind::Incompatible, "not a Tarsis database"},
        {"newer schema", "", Kind::Incompatible, "schema version 3"},
    };
    for (const Case& c : cases) {
        for (OpenMode mode : {OpenMode::CreateIfMissing, OpenMode::ExistingOnly}) {
            SCOPED_TRACE(c.name);
            TemporaryDatabase temp;
            // Cases without bytes are built by SQL: when the expected text mentions "version", a
            // good database with its schema_info version changed; otherwise an empty file with an
            // unrelated table.
            if (c.bytes.empty()) {
                writeFile(temp.path(), "");
                if (c.kind == Kind::Incompatible &&
                    std::string(c.text).find("version") != std::string::npos) {
                    writeFile(temp.path(), database);
                    testing::execSql(temp.path(), "UPDATE schema_info SET version = 3");
                } else {
                    testing::execSql(temp.path(), "CREATE TABLE other (x INTEGER)");
                }
            } else {
                writeFile(temp.path(), c.bytes);
            }
            std::string before = readFile(temp.path());
            expectRefused(temp.path(), mode, c.kind, c.text);
            // Both writing modes must leave the file byte for byte as it was, and make no
            // write-ahead log.
            EXPECT_EQ(readFile(temp.path()), before);
            EXPECT_FALSE(fs::exists(temp.path() + "-wal"));
        }
    }
}

TEST(DatabaseFile, TwoWritersCreatingItAtOnceLoadTheBuiltInCatalogOnce)
{
    TemporaryDatabase temp;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    // Four threads create the same missing file at once. No thread may fail, and the built-in
    // catalog and the schema_info row must each be loaded once.
    for (int i = 0; i < 4; ++i) {
        threads.emplace_back([&] {
            try {
                openSqliteStore(temp.path(), OpenMode::CreateIfMissing);
            } catch (const StoreError&) {
                ++failures;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(querySql(temp.path(), "SELECT count(*) FROM shapes"),
              std::to_string(builtInCatalog().shapes.size()));
    EXPECT_EQ(querySql(temp.path(), "SELECT count(*) FROM schema_info"), "1");
}

// A look at a database reads it where it lies and makes nothing beside it:
// no write-ahead log or index of its own, which would belong to the reader
// and keep the owner's programs from writing. A writer at work is read
// through its log, and goes on saving while the look lasts.
TEST(DatabaseFile, ALookMakesNothingBesideTheDatabase)
{
    TemporaryDatabase temp;
    const fs::path folder = temp.folder() / "shop";
    const std::string path = (folder / "tarsis.db").string();
    // Once this store is gone, the folder's listing holds only the database file; every look below
    // is compared with it.
    openSqliteStore(path, OpenMode::CreateIfMissing)
        ->savePart(testing::samplePart({"J1", "G", "M1"}));
    const std::vector<std::string> alone = testing::filesWithOwners(folder);
    ASSERT_EQ(alone.size(), 1u);
    {
        auto look = openSqliteStore(path, OpenMode::ReadOnly);
        EXPECT_EQ(look->listParts(std::nullopt).size(), 1u);
        EXPECT_TRUE(look->findShape({"W", "1226"}));
        EXPECT_NO_THROW(look->checkIntegrity());
        // Checked while the look is still open, and again after it closes.
        EXPECT_EQ(testing::filesWithOwners(folder), alone);
    }
    EXPECT_EQ(testing::filesWithOwners(folder), alone);

    auto writer = openSqliteStore(path, OpenMode::ExistingOnly);
    writer->savePart(testing::samplePart({"J1", "G", "M2"})); // held in the writer's log
    const std::vector<std::string> writing = testing::filesWithOwners(folder);
    {
        auto look = openSqliteStore(path, OpenMode::ReadOnly);
        EXPECT_TRUE(look->findPart({"J1", "G", "M2"}));
        writer->savePart(testing::samplePart({"J1", "G", "M3"}));
        // Three parts: M1 and M2 from before the look, and M3, saved while the look was open.
        EXPECT_EQ(look->listParts(std::nullopt).size(), 3u);
    }
    EXPECT_EQ(testing::filesWithOwners(folder), writing);
    writer.reset();
    // Closing the last writer brings the folder back to the database file alone.
    EXPECT_EQ(testing::filesWithOwners(folder), alone);
}

// A database on a read-only disk: looked at, and looked up by a writer (the
// import's shape look-up), which cannot save there.
TEST(DatabaseFile, OnAReadOnlyDiskItIsReadAndRefusesSaves)
{
    TemporaryDatabase temp;
    const fs::path disk = temp.folder() / "disk";
    fs::create_directory(disk);
    const std::string path = (disk / "tarsis.db").string();
    // The lambda's results from 2 to 6 name the step that failed. The test is skipped when the
    // helper reports that it could not set up the file system.
    const testing::ChildOutcome outcome = testing::onFileSystemOfItsOwn(disk, "4m", [&] {
        openSqliteStore(path, OpenMode::CreateIfMissing)
            ->savePart(testing::samplePart({"J1", "G1", "M1"}));
        if (!testing::remountReadOnly(disk))
            return 2;
        if (openSqliteStore(path, OpenMode::ReadOnly)->listParts(std::nullopt).size() != 1)
            return 3;
        // A writer on a read-only disk: the file exists and cannot be written, so it opens as a
        // look that can still find rows.
        auto store = openSqliteStore(path, OpenMode::CreateIfMissing);
        if (!store->findShape({"W", "1226"}) || !store->findPart({"J1", "G1", "M1"}))
            return 4;
        try {
            store->savePart(testing::samplePart({"J1", "G1", "M2"}));
            return 5;
        } catch (const StoreError& e) {
            // A different text is only printed to stderr; the result depends on the kind alone.
            if (e.kind() != Kind::ReadOnly ||
                std::string(e.what()) != "Tarsis database " + path +
                                             " is read-only: attempt to write a readonly database")
                std::fprintf(stderr, "%s\n", e.what());
            return e.kind() == Kind::ReadOnly ? 0 : 6;
        }
    });
    if (!outcome.skipped.empty())
        GTEST_SKIP() << outcome.skipped;
    EXPECT_EQ(outcome.exitCode, 0);
}

TEST(DatabasePath, ComesFromTheEnvironment)
{
    // Saves the three variables, so that they are restored after the checks; a failed EXPECT does
    // not end the test early.
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    std::vector<Saved> saved;
    for (const char* name : {"TARSIS_DATABASE", "XDG_DATA_HOME", "HOME"}) {
        const char* v = std::getenv(name);
        saved.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
    }
    setenv("HOME", "/home/u", 1);
    setenv("TARSIS_DATABASE", "/tmp/x.db", 1);
    EXPECT_EQ(defaultDatabasePath(), "/tmp/x.db");
    // An empty TARSIS_DATABASE counts as unset.
    setenv("TARSIS_DATABASE", "", 1);
    setenv("XDG_DATA_HOME", "/data", 1);
    EXPECT_EQ(defaultDatabasePath(), "/data/tarsis/tarsis.db");
    // A relative XDG_DATA_HOME counts as unset, so the path falls back to HOME.
    setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(defaultDatabasePath(), "/home/u/.local/share/tarsis/tarsis.db");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(defaultDatabasePath(), "/home/u/.local/share/tarsis/tarsis.db");
    for (const Saved& s : saved) {
        if (s.value)
            setenv(s.name, s.value->c_str(), 1);
        else
            unsetenv(s.name);
    }
}

} // namespace
} // namespace tarsis
