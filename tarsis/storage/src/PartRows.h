// A part's rows: the part, its reference planes and its operations, which
// share one sequence in arrival order. Saved whole in one transaction,
// replacing the part stored under the same key; read back in that order.
#pragma once

#include "Sqlite.h"

#include "tarsis/Records.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace tarsis {

class PartRows {
public:
    // schemaVersion is the version the file is read as: a version 1 file
    // opened only to look stores kind and face as names.
    PartRows(sqlite::Connection& db, int schemaVersion);

    // As TarsisStore's savePart, findPart, findPartShape and visitParts.
    void save(const PartRecord& part);
    std::optional<PartRecord> find(const PartKey& key);
    std::optional<ShapeKey> findShape(const PartKey& key);
    void visit(const std::optional<std::string>& job, bool countOperations,
               const std::function<void(const PartSummary&)>& visitor);

private:
    void insertPlane(std::int64_t part, int seq, const RefPlane& plane);
    void insertOperation(std::int64_t part, int seq, std::optional<int> plane, const Operation& op);
    Operation readOperation(const sqlite::Statement& st) const;

    sqlite::Connection& m_db;
    int m_version;
    // The statements of the import path, prepared once.
    sqlite::CachedStatement m_findId;
    sqlite::CachedStatement m_insertPart;
    sqlite::CachedStatement m_insertPlane;
    sqlite::CachedStatement m_insertOperation;
};

} // namespace tarsis
