// Opening the Tarsis database file and checking it whole; see
// StoreDatabase.h.
#include "StoreDatabase.h"

#include "CatalogRows.h"
#include "Schema.h"

#include "tarsis/Catalog.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

namespace tarsis {
namespace {

namespace fs = std::filesystem;
using Kind = StoreError::Kind;

// How the connection opens the file of path in mode: a file that exists is
// read and written (or only looked at); a missing one is created, with its
// folder, where the mode allows.
sqlite::Access access(const std::string& path, OpenMode mode)
{
    std::error_code ec;
    if (fs::exists(path, ec)) {
        if (fs::is_directory(path, ec))
            throw StoreError(Kind::Failed, "Tarsis database " + path + " is a folder, not a file");
        return mode == OpenMode::ReadOnly ? sqlite::Access::Look : sqlite::Access::Write;
    }
    if (mode != OpenMode::CreateIfMissing)
        throw StoreError(Kind::Missing, "Tarsis database " + path +
                                            " does not exist; create it with 'tarsis init'");
    fs::path folder = fs::path(path).parent_path();
    if (!folder.empty() && !fs::create_directories(folder, ec) && ec)
        throw StoreError(Kind::CannotCreate,
                         "Tarsis database " + path + " cannot be created: the folder " +
                             folder.string() + " cannot be made: " + ec.message());
    return sqlite::Access::Create;
}

} // namespace

StoreDatabase::StoreDatabase(const std::string& path, OpenMode mode, Durability durability)
    : m_db(path, access(path, mode))
{
    bool fresh = !schema::hasTables(m_db);
    if (fresh && mode != OpenMode::CreateIfMissing)
        m_db.fail(Kind::Missing, " is empty; create it with 'tarsis init'");
    if (!fresh)
        m_version = schema::readVersion(m_db);
    if (m_db.looksOnly()) {
        // Read as it is, whatever its version; a new one cannot be made.
        if (fresh)
            m_db.failReadOnly();
        return;
    }
    useWriteAheadLog();
    m_db.exec(durability == Durability::FlushedCommit ? "PRAGMA synchronous = FULL"
                                                      : "PRAGMA synchronous = NORMAL");
    if (fresh)
        initialise();
    if (m_version < kSchemaVersion) {
        schema::upgrade(m_db);
        m_version = kSchemaVersion;
    }
}

void StoreDatabase::requireWritable()
{
    if (m_db.looksOnly())
        m_db.failReadOnly();
}

void StoreDatabase::checkIntegrity()
{
    std::string problems;
    int count = 0;
    sqlite::Statement check(m_db, "PRAGMA integrity_check");
    while (check.step()) {
        std::string line = check.text("integrity_check");
        if (line == "ok")
            continue;
        std::replace(line.begin(), line.end(), '\n', ' ');
        if (++count <= 10)
            problems += (problems.empty() ? "" : "; ") + line;
    }
    if (count > 10)
        problems += "; and " + std::to_string(count - 10) + " more";
    if (!problems.empty())
        m_db.fail(Kind::Damaged, " is damaged: " + problems);
    sqlite::Statement orphans(m_db, "SELECT count(*) AS n FROM pragma_foreign_key_check");
    if (orphans.step() && orphans.integer("n") > 0)
        m_db.fail(Kind::Damaged, " is damaged: " + std::to_string(orphans.integer("n")) +
                                     " entries refer to a part, mult or plane that is missing");
}

// Switching a new database to the write-ahead log needs it to itself, and
// SQLite answers "busy" at once instead of waiting for another process that
// is creating it too: wait here, as long as the busy timeout.
void StoreDatabase::useWriteAheadLog()
{
    auto journalMode = [&](const char* sql) {
        sqlite::Statement st(m_db, sql);
        return st.step() ? st.text("journal_mode") : std::string();
    };
    std::string mode = journalMode("PRAGMA journal_mode");
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(sqlite::kBusyTimeoutMs);
    while (mode != "wal") {
        try {
            mode = journalMode("PRAGMA journal_mode = WAL");
            if (mode != "wal")
                m_db.fail(Kind::Failed,
                          " cannot use write-ahead logging (journal mode is '" + mode + "')");
        } catch (const StoreError& e) {
            if (e.kind() != Kind::Busy || std::chrono::steady_clock::now() > deadline)
                throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
}

// Creates the schema and loads the built-in catalog in one transaction,
// unless another process did first.
void StoreDatabase::initialise()
{
    sqlite::Transaction transaction(m_db);
    if (schema::hasTables(m_db)) {
        m_version = schema::readVersion(m_db);
        return;
    }
    schema::create(m_db);
    CatalogRows(m_db).insert(builtInCatalog());
    transaction.commit();
    m_version = kSchemaVersion;
}

} // namespace tarsis
