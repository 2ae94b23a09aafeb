// Test helpers of the storage and its users: raw SQL on a database file, a
// write lock held from outside, and a sample part. A temporary database
// comes from testing/TemporaryDatabase.h.
#pragma once

#include "tarsis/Records.h"

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct sqlite3;

namespace tarsis::testing {

// Runs SQL on its own connection; fails the test on an error.
void execSql(const std::string& path, const std::string& sql);
// The first column of the first row, as text ("" when there is none).
std::string querySql(const std::string& path, const std::string& sql);

// Holds a write transaction on its own connection until released.
class WriteLock {
public:
    explicit WriteLock(const std::string& path);
    ~WriteLock();
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    void release(); // may be called from another thread

private:
    sqlite3* m_db = nullptr;
};

// Makes a file read-only while the object lives: its mode 0444 and, for a
// process that write permission does not stop (root), the immutable
// attribute where the file system has one. works() tells whether writing
// the file is refused now; a test skips when it is not.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const std::string& path);
    ~ReadOnlyFile();
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;
    bool works() const;

private:
    std::string m_path;
    bool m_immutable = false;
};

// Limits every SQLite connection that this process opens while the object
// lives (the store's and the Tarsis servers' too, as they share the SQLite
// library) to a database of at most maxPages pages (PRAGMA max_page_count):
// a write that needs more fails with SQLITE_FULL, as on a full disk.
class DatabaseSizeLimit {
public:
    explicit DatabaseSizeLimit(long long maxPages);
    ~DatabaseSizeLimit();
    DatabaseSizeLimit(const DatabaseSizeLimit&) = delete;
    DatabaseSizeLimit& operator=(const DatabaseSizeLimit&) = delete;
};

// The pages the database holds now.
long long pageCount(const std::string& path);

// A part with a plane and one of each operation kind, planes and
// operations in a fixed order; operationCount operations in all.
PartRecord samplePart(const PartKey& key, int operationCount = 6);

// What a test run in a child process came to: its exit code, or why it
// could not run (the test then skips with that reason).
struct ChildOutcome {
    int exitCode = -1;
    std::string skipped;
};

// Runs body in a child process in which folder is a file system of its own
// of the given size (a tmpfs, "512k"), in a mount namespace (and a user
// namespace where this process is not root), so that a disk can fill up or
// be read-only without touching the machine's. body answers the child's
// exit code; it must not use the test framework's checks (they would fail
// in the child only): it tells what went wrong on stderr.
ChildOutcome onFileSystemOfItsOwn(const std::filesystem::path& folder, const std::string& size,
                                  const std::function<int()>& body);
// In such a child: makes the file system on folder read-only; false when
// it cannot be.
bool remountReadOnly(const std::filesystem::path& folder);
// Fills the file system that holds folder until at most leaveFree bytes
// are free (a file "filler" in folder); answers the bytes left free.
std::int64_t fillFileSystem(const std::filesystem::path& folder, std::int64_t leaveFree);

// Runs body in a child process as the given user and group (no others),
// where this process may change its user (root); the child's exit code as
// above.
ChildOutcome asUser(uid_t uid, gid_t gid, const std::function<int()>& body);

// The names in folder, with the user owning each: "tarsis.db:1000".
std::vector<std::string> filesWithOwners(const std::filesystem::path& folder);

} // namespace tarsis::testing
