// Thin RAII owners for the SQLite C library: a connection, a prepared
// statement (and one kept for reuse) and a write transaction. Every failure
// throws StoreError naming the database file. Destructors never throw.
// Internal to the storage layer.
#pragma once

#include "tarsis/StoreError.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tarsis::sqlite {

// How long a statement waits for another connection's write lock before it
// fails as busy.
constexpr int kBusyTimeoutMs = 10000;

// What a connection may do to the database file.
enum class Access {
    Create, // read and write; the file is made when it is missing
    Write,  // read and write a file that exists
    Look,   // read only, and never make or change a file beside the database
};

class Connection {
public:
    // A connection asked to write a file that this process may not write
    // only looks at it (looksOnly()), so that reading it leaves nothing
    // behind; its writes fail as read-only. With Access::Create a file that
    // cannot be opened is reported as one that cannot be created.
    //
    // Looking at a database uses its write-ahead log and shared-memory
    // index where a writer has made them (read-only, taking part in the
    // readers' locks, so a writer at work never changes what is being
    // read), and makes neither: a file made by a reader would belong to the
    // reader, and the owner's programs could no longer write the database.
    // Without them nobody is writing the database, and it is read as a
    // file that does not change (SQLite's immutable); a writer that starts
    // meanwhile may change it under the reader, which then fails as busy
    // ("changed while it was read"), never as damaged.
    Connection(const std::string& path, Access access);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const std::string& path() const { return m_path; }
    sqlite3* handle() const { return m_db; }
    bool looksOnly() const { return m_looksOnly; }

    void exec(const char* sql);
    std::int64_t lastInsertRowid() const;
    // Rows changed by the latest INSERT, UPDATE or DELETE.
    int changes() const;

    // BEGIN IMMEDIATE, COMMIT and ROLLBACK, each compiled once per
    // connection. rollback() never throws.
    void begin();
    void commit();
    void rollback() noexcept;

    // Throws the StoreError for an SQLite result code, with the
    // connection's latest message.
    [[noreturn]] void fail(int code) const;
    // Throws the StoreError a write gets from a connection that only looks.
    [[noreturn]] void failReadOnly() const;
    // Throws a StoreError of kind whose text is "Tarsis database <path>"
    // followed by what.
    [[noreturn]] void fail(StoreError::Kind kind, const std::string& what) const;

private:
    void open(const std::string& name, int flags, const char* vfs);
    void openToLook();
    void close() noexcept;
    void step(sqlite3_stmt*& statement, const char* sql);
    bool changedSinceOpened() const;

    std::string m_path;
    sqlite3* m_db = nullptr;
    bool m_looksOnly = false;
    // Read as a file that does not change: its modification time and size
    // when opened, to tell a writer's change from damage.
    bool m_immutable = false;
    std::int64_t m_openedTime = 0;
    std::int64_t m_openedSize = 0;
    sqlite3_stmt* m_begin = nullptr;
    sqlite3_stmt* m_commit = nullptr;
    sqlite3_stmt* m_rollback = nullptr;
};

// The StoreError for an SQLite result code and the system error (errno)
// behind it: its text is the path, what is wrong in the words a user acts on
// (busy, full, read-only, damaged), then SQLite's own message where it adds
// something. A disk that is full is full whatever SQLite's code says: it
// reports a shared-memory index that cannot be made as an I/O error.
StoreError failure(const std::string& path, int code, int systemError, const std::string& message);

// Columns are read by the names the SELECT gives them.
class Statement {
public:
    Statement(Connection& connection, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Makes the statement ready for new bindings.
    Statement& reset();
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
    Statement& bind(int index, double value);
    Statement& bind(int index, std::string_view value);
    Statement& bindNull(int index);
    template <typename T>
    Statement& bind(int index, const std::optional<T>& value)
    {
        return value ? bind(index, *value) : bindNull(index);
    }

    // True when a row is ready, false when the statement is done.
    bool step();
    // Steps a statement that returns no rows, then resets it.
    void run();

    std::int64_t integer(std::string_view column) const;
    double real(std::string_view column) const;
    std::string text(std::string_view column) const;
    bool isNull(std::string_view column) const;

private:
    int column(std::string_view name) const;

    Connection& m_connection;
    sqlite3_stmt* m_stmt = nullptr;
    std::vector<std::string> m_columns; // the result's column names, by index
};

// A statement prepared at its first use and kept for the next ones: for the
// statements run once per part, row or catalog line. sql is kept, not
// copied: a literal. Destroy it before its connection.
class CachedStatement {
public:
    CachedStatement(Connection& connection, const char* sql) : m_connection(connection), m_sql(sql)
    {
    }

    Statement& get()
    {
        if (!m_statement)
            m_statement = std::make_unique<Statement>(m_connection, m_sql);
        return *m_statement;
    }

private:
    Connection& m_connection;
    const char* m_sql;
    std::unique_ptr<Statement> m_statement;
};

// BEGIN IMMEDIATE on construction; rolls back unless committed.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Connection& m_connection;
    bool m_open = true;
};

} // namespace tarsis::sqlite
