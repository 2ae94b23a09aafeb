// The catalog's rows: shapes and machines, found, listed, added and
// removed one at a time, and the whole built-in catalog written into a new
// database. Shape and machine names compare without regard to case (the
// schema's NOCASE keys).
#pragma once

#include "Sqlite.h"

#include "tarsis/Catalog.h"
#include "tarsis/Records.h"

#include <optional>
#include <string_view>
#include <vector>

namespace tarsis {

class CatalogRows {
public:
    explicit CatalogRows(sqlite::Connection& db);

    // Inserts every shape and machine of catalog, inside the caller's
    // transaction.
    void insert(const Catalog& catalog);

    std::optional<ShapeRecord> findShape(const ShapeKey& key);
    std::vector<ShapeRecord> listShapes();   // by section, then description
    void addShape(const ShapeRecord& shape); // Conflict when the key exists
    void removeShape(const ShapeKey& key);   // NotFound when it does not

    bool machineExists(std::string_view name);
    std::vector<MachineRecord> listMachines();     // by name
    void addMachine(const MachineRecord& machine); // Conflict when it exists
    void removeMachine(std::string_view name);     // NotFound when it does not

private:
    void insertShape(const ShapeRecord& shape);
    void insertMachine(const MachineRecord& machine);
    ShapeRecord readShape(const sqlite::Statement& st) const;

    sqlite::Connection& m_db;
    // Prepared once: the import looks up a shape per part, and a new
    // database inserts the whole built-in catalog.
    sqlite::CachedStatement m_findShape;
    sqlite::CachedStatement m_insertShape;
};

} // namespace tarsis
