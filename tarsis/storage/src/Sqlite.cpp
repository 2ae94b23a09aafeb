// RAII owners for the SQLite C library; see Sqlite.h.
#include "Sqlite.h"

#include <sqlite3.h>

#include <sys/stat.h>

#include <cerrno>
#include <limits>
#include <tuple>
#include <utility>

namespace tarsis::sqlite {

namespace {

// Takes the primary result code, the low eight bits of an extended code, so that for example
// SQLITE_READONLY_DBMOVED counts as SQLITE_READONLY. I/O errors, cannot-open and every other code
// not listed here become Failed.
StoreError::Kind kindOf(int code)
{
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return StoreError::Kind::Busy;
    case SQLITE_FULL:
        return StoreError::Kind::Full;
    case SQLITE_READONLY:
        return StoreError::Kind::ReadOnly;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return StoreError::Kind::Damaged;
    case SQLITE_CONSTRAINT:
        return StoreError::Kind::Conflict;
    default:
        return StoreError::Kind::Failed;
    }
}

// Builds the text a user sees: "Tarsis database <path>" and then a phrase for the primary code.
// The busy, full and not-a-database phrases drop SQLite's message; the others append it. Example:
// with kBusyTimeoutMs at 10000, integer division gives "longer than 10 seconds".
std::string failureText(const std::string& path, int code, const std::string& message)
{
    const std::string head = "Tarsis database " + path;
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return head + " is busy: another program has kept it locked for longer than " +
               std::to_string(kBusyTimeoutMs / 1000) + " seconds";
    case SQLITE_FULL:
        return head + " is full: its disk has no room left, or the database has reached its "
                      "size limit";
    case SQLITE_READONLY:
        // Compares the full extended code, not the primary one, because only it tells a moved or
        // deleted file from the other read-only cases.
        if (code == SQLITE_READONLY_DBMOVED)
            return head + " is read-only: the file was moved or deleted while it was open";
        return head + " is read-only: " + message;
    case SQLITE_CORRUPT:
        return head + " is damaged: " + message;
    case SQLITE_NOTADB:
        return head + ": the file is not a database: it is damaged, or another program's file";
    case SQLITE_IOERR:
        return head + " cannot be read or written: " + message;
    case SQLITE_CANTOPEN:
        return head + " cannot be opened: " + message;
    default:
        return head + ": " + message;
    }
}

// The system error counts only for the codes that SQLite sets it with; for
// others it may be left from an earlier failure.
bool diskFull(int code, int systemError)
{
    // Example: SQLITE_IOERR_SHMOPEN has the primary code SQLITE_IOERR, so with errno ENOSPC it
    // counts as full.
    const int primary = code & 0xff;
    return (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL) &&
           (systemError == ENOSPC || systemError == EDQUOT);
}

// A file name as an SQLite URI: "%", "?" and "#" escaped, and an absolute
// path after an empty authority so that it cannot read as one.
std::string uriOf(const std::string& path)
{
    std::string uri = path.rfind('/', 0) == 0 ? "file://" : "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static const char digits[] = "0123456789ABCDEF";
            uri += '%';
            // Writes the high hex digit and then the low one. The cast to unsigned char keeps the
            // shift and the mask within 0 to 15 for any byte.
            uri += digits[static_cast<unsigned char>(c) >> 4];
            uri += digits[static_cast<unsigned char>(c) & 0xf];
        } else {
            uri += c;
        }
    }
    return uri;
}

// The system VFS to which openExisting forwards every open. lookingVfs sets it before registering
// the wrapper, so it is set before any connection that only looks opens a file.
sqlite3_vfs* g_systemVfs = nullptr;

// Opens a file beside the database (or the database itself) only when it
// exists: SQLite would make a missing write-ahead log.
int openExisting(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    // Only the database, its log and its journals lose SQLITE_OPEN_CREATE. A missing one then
    // fails to open as cannot-open instead of being made. Other files, such as temporary ones, are
    // opened as the system VFS would open them.
    constexpr int kBeside = SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL |
                            SQLITE_OPEN_SUPER_JOURNAL;
    if (flags & kBeside)
        flags &= ~SQLITE_OPEN_CREATE;
    return g_systemVfs->xOpen(g_systemVfs, name, file, flags, outFlags);
}

// The system's file access, except that it never makes a file beside a
// database; for the connections that only look.
const char* lookingVfs()
{
    // The initialiser of a function-local static runs once, even when threads race. It copies the
    // default VFS, so every method except xOpen stays the system's. Registering with makeDflt 0
    // leaves the default unchanged for other connections. The copy is static, so it outlives every
    // connection that names it.
    static const char* const name = [] {
        g_systemVfs = sqlite3_vfs_find(nullptr);
        static sqlite3_vfs vfs = *g_systemVfs;
        vfs.zName = "tarsis-look";
        vfs.xOpen = &openExisting;
        vfs.pNext = nullptr;
        sqlite3_vfs_register(&vfs, 0);
        return vfs.zName;
    }();
    return name;
}

// A write-ahead log of size zero counts as none.
bool hasLog(const std::string& path)
{
    struct stat info {};
    return ::stat((path + "-wal").c_str(), &info) == 0 && info.st_size > 0;
}

// Returns the modification time in nanoseconds, and the size. Example: 5 s and 20 ns give
// 5000000020. A failed stat gives {-1, -1}, so a file deleted after the open compares as changed.
std::pair<std::int64_t, std::int64_t> modifiedAndSize(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {-1, -1};
    return {static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec,
            static_cast<std::int64_t>(info.st_size)};
}

} // namespace

// The disk-full test comes first and swaps the code for SQLITE_FULL, so that both the kind and the
// text say full even when SQLite reported an I/O or cannot-open error.
StoreError failure(const std::string& path, int code, int systemError, const std::string& message)
{
    if (diskFull(code, systemError))
        return StoreError(StoreError::Kind::Full, failureText(path, SQLITE_FULL, message));
    return StoreError(kindOf(code), failureText(path, code, message));
}

// Only Access::Create adds SQLITE_OPEN_CREATE. If SQLite could open the file only read-only
// (sqlite3_db_readonly returns 1 for "main"), the connection reopens as a look. Reads then make
// nothing beside the file, and writes fail as read-only.
Connection::Connection(const std::string& path, Access access) : m_path(path)
{
    if (access == Access::Look) {
        openToLook();
        return;
    }
    open(path, SQLITE_OPEN_READWRITE | (access == Access::Create ? SQLITE_OPEN_CREATE : 0),
         nullptr);
    if (sqlite3_db_readonly(m_db, "main") == 1) {
        close();
        openToLook();
    }
}

// On failure SQLite may still return a handle. Its message and errno are read before close(), and
// without a handle only the generic text for rc remains. On success, extended codes let fail() see
// codes such as SQLITE_READONLY_DBMOVED, and the busy timeout makes a locked file wait up to
// kBusyTimeoutMs before failing.
void Connection::open(const std::string& name, int flags, const char* vfs)
{
    // A connection serves one thread at a time (its owner serialises the
    // calls), so SQLite's own locking of it is not needed.
    int rc = sqlite3_open_v2(name.c_str(), &m_db, flags | SQLITE_OPEN_NOMUTEX, vfs);
    if (rc != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        const int systemError = m_db ? sqlite3_system_errno(m_db) : 0;
        // Closes before throwing because a throw from the constructor runs no destructor. close()
        // also clears a handle that SQLite returned with the failure.
        close();
        if (!diskFull(rc, systemError) && (rc & 0xff) == SQLITE_CANTOPEN &&
            (flags & SQLITE_OPEN_CREATE))
            fail(StoreError::Kind::CannotCreate, " cannot be created: " + message);
        throw failure(m_path, rc, systemError, message);
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
}

// The first open uses an existing log and shared-memory index, read-only (readonly_shm=1), through
// the VFS that never creates them. Without a log, the connection reopens as immutable.
void Connection::openToLook()
{
    m_looksOnly = true;
    const std::string uri = uriOf(m_path);
    open(uri + "?readonly_shm=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, lookingVfs());
    // The first read opens the log; it fails when there is none to open.
    const int rc = sqlite3_exec(m_db, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        return;
    // A cannot-open counts as "no log" only when no non-empty log exists. Any other error, or a
    // cannot-open with a log present, is thrown after the handle is closed.
    if ((rc & 0xff) != SQLITE_CANTOPEN || hasLog(m_path)) {
        // Thrown from the constructor: no destructor closes the connection.
        try {
            fail(rc);
        } catch (...) {
            close();
            throw;
        }
    }
    close();
    // Records the time and size before the immutable open, so that any later change by a writer
    // differs from them in changedSinceOpened().
    std::tie(m_openedTime, m_openedSize) = modifiedAndSize(m_path);
    open(uri + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, lookingVfs());
    m_immutable = true;
}

// Finalizes the cached BEGIN, COMMIT and ROLLBACK statements before closing. Nulling them makes a
// second call, such as the destructor after an earlier close, finalize and close nothing.
void Connection::close() noexcept
{
    sqlite3_finalize(m_begin);
    sqlite3_finalize(m_commit);
    sqlite3_finalize(m_rollback);
    m_begin = m_commit = m_rollback = nullptr;
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

bool Connection::changedSinceOpened() const
{
    return modifiedAndSize(m_path) != std::make_pair(m_openedTime, m_openedSize);
}

Connection::~Connection()
{
    close();
}

void Connection::exec(const char* sql)
{
    int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
}

std::int64_t Connection::lastInsertRowid() const
{
    return sqlite3_last_insert_rowid(m_db);
}

int Connection::changes() const
{
    return sqlite3_changes(m_db);
}

// On an immutable connection, a file that changed after the open turns any error, such as a
// damaged page, into busy, so the reader is told to look again.
void Connection::fail(int code) const
{
    if (m_immutable && changedSinceOpened())
        fail(StoreError::Kind::Busy,
             " changed while it was read: another program began to write it; look again");
    throw failure(m_path, code, sqlite3_system_errno(m_db), sqlite3_errmsg(m_db));
}

// No SQLite call failed here, so there is no connection message or errno: errno 0 and the generic
// SQLITE_READONLY text are used.
void Connection::failReadOnly() const
{
    throw failure(m_path, SQLITE_READONLY, 0, sqlite3_errstr(SQLITE_READONLY));
}

void Connection::fail(StoreError::Kind kind, const std::string& what) const
{
    throw StoreError(kind, "Tarsis database " + m_path + what);
}

// Prepares the statement into the caller's slot (m_begin, m_commit) on first use, and close()
// finalizes it. Resetting right after the step leaves it ready for the next call. Any result but
// SQLITE_DONE throws, busy included.
void Connection::step(sqlite3_stmt*& statement, const char* sql)
{
    if (!statement) {
        int rc = sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr);
        if (rc != SQLITE_OK)
            fail(rc);
    }
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    if (rc != SQLITE_DONE)
        fail(rc);
}

// IMMEDIATE takes the write lock at once, so another writer is met here, after waiting out the
// busy timeout, instead of at the first write.
void Connection::begin()
{
    step(m_begin, "BEGIN IMMEDIATE");
}

void Connection::commit()
{
    step(m_commit, "COMMIT");
}

// A nonzero autocommit means no transaction is open. Failures are ignored because the method is
// noexcept and runs from Transaction's destructor.
void Connection::rollback() noexcept
{
    // Nothing to undo when SQLite has ended the transaction itself.
    if (sqlite3_get_autocommit(m_db))
        return;
    if (!m_rollback && sqlite3_prepare_v2(m_db, "ROLLBACK", -1, &m_rollback, nullptr) != SQLITE_OK)
        return;
    sqlite3_step(m_rollback);
    sqlite3_reset(m_rollback);
}

// Column names are read once here, as the SELECT's AS names give them, so that column() can find
// an index by name on every read.
Statement::Statement(Connection& connection, const char* sql) : m_connection(connection)
{
    int rc = sqlite3_prepare_v2(connection.handle(), sql, -1, &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        connection.fail(rc);
    for (int i = 0, count = sqlite3_column_count(m_stmt); i < count; ++i)
        m_columns.emplace_back(sqlite3_column_name(m_stmt, i));
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

Statement& Statement::reset()
{
    // The result of the previous step was already reported by step().
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
    return *this;
}

Statement& Statement::bind(int index, std::int64_t value)
{
    int rc = sqlite3_bind_int64(m_stmt, index, value);
    if (rc != SQLITE_OK)
        m_connection.fail(rc);
    return *this;
}

Statement& Statement::bind(int index, double value)
{
    int rc = sqlite3_bind_double(m_stmt, index, value);
    if (rc != SQLITE_OK)
        m_connection.fail(rc);
    return *this;
}

// sqlite3_bind_text takes an int length, so longer text is refused. SQLITE_TRANSIENT makes SQLite
// copy the bytes, so the view need not outlive the call.
Statement& Statement::bind(int index, std::string_view value)
{
    if (value.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        m_connection.fail(StoreError::Kind::Failed, ": text too long");
    int rc = sqlite3_bind_text(m_stmt, index, value.data(), static_cast<int>(value.size()),
                               SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        m_connection.fail(rc);
    return *this;
}

Statement& Statement::bindNull(int index)
{
    int rc = sqlite3_bind_null(m_stmt, index);
    if (rc != SQLITE_OK)
        m_connection.fail(rc);
    return *this;
}

// After an error the statement is reset before the throw, so it can run again. After SQLITE_DONE
// it is not reset here; the caller uses reset() or run().
bool Statement::step()
{
    int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    sqlite3_reset(m_stmt);
    m_connection.fail(rc);
}

// Rows are discarded. reset() also clears the bindings, so the next use must bind every parameter
// again.
void Statement::run()
{
    while (step()) {
    }
    reset();
}

// Linear search; with duplicate names the first column wins, and an unknown name throws Failed.
int Statement::column(std::string_view name) const
{
    for (std::size_t i = 0; i < m_columns.size(); ++i)
        if (name == m_columns[i])
            return static_cast<int>(i);
    m_connection.fail(StoreError::Kind::Failed, ": no column " + std::string(name));
}

// Reads the current row; the value means something only after step() has returned true.
std::int64_t Statement::integer(std::string_view name) const
{
    return sqlite3_column_int64(m_stmt, column(name));
}

double Statement::real(std::string_view name) const
{
    return sqlite3_column_double(m_stmt, column(name));
}

std::string Statement::text(std::string_view name) const
{
    int i = column(name);
    // SQLite returns a null pointer for a NULL column, which gives an empty string. The length
    // comes from sqlite3_column_bytes, read after the text, so zero bytes inside the text are
    // kept.
    const unsigned char* p = sqlite3_column_text(m_stmt, i);
    if (!p)
        return {};
    return std::string(reinterpret_cast<const char*>(p),
                       static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, i)));
}

bool Statement::isNull(std::string_view name) const
{
    return sqlite3_column_type(m_stmt, column(name)) == SQLITE_NULL;
}

// Begins at construction and rolls back in the destructor unless commit() finished.
Transaction::Transaction(Connection& connection) : m_connection(connection)
{
    connection.begin();
}

Transaction::~Transaction()
{
    if (m_open)
        m_connection.rollback();
}

void Transaction::commit()
{
    m_connection.commit();
    // Cleared only after COMMIT succeeds. A failed commit leaves m_open true, so the destructor
    // rolls back; rollback() skips the rollback if SQLite has already ended the transaction.
    m_open = false;
}

} // namespace tarsis::sqlite
