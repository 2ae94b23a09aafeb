// The store's connection to its database file and its opening: what each
// OpenMode allows, the write-ahead log and the durability of a commit, and
// a new file's schema and catalog or an older one's upgrade, all before the
// first row is read. Also the full integrity check. See SqliteStore.h for
// what the open promises.
#pragma once

#include "Sqlite.h"

#include "tarsis/SqliteStore.h"

#include <string>

namespace tarsis {

class StoreDatabase {
public:
    StoreDatabase(const std::string& path, OpenMode mode, Durability durability);

    sqlite::Connection& connection() { return m_db; }
    const sqlite::Connection& connection() const { return m_db; }
    // The version the file is read as: this program's, unless the file
    // is only looked at.
    int schemaVersion() const { return m_version; }

    // Throws StoreError ReadOnly, with the text a save would get, when the
    // file is only looked at.
    void requireWritable();

    // Reads the whole file; throws StoreError Damaged naming the first ten
    // problems (and how many more), or the rows whose part, mult or plane is
    // missing.
    void checkIntegrity();

private:
    void useWriteAheadLog();
    void initialise();

    sqlite::Connection m_db;
    int m_version = kSchemaVersion;
};

} // namespace tarsis
