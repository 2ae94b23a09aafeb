// A mult's rows: the mult and its pieces in arrival order. Saved whole in
// one transaction, replacing the mult stored under the same key.
#pragma once

#include "Sqlite.h"

#include "tarsis/Records.h"

#include <optional>
#include <vector>

namespace tarsis {

class MultRows {
public:
    explicit MultRows(sqlite::Connection& db);

    // As TarsisStore's saveMult, findMult and listMults.
    void save(const MultRecord& mult);
    std::optional<MultRecord> find(const PartKey& key);
    std::vector<MultSummary> list(); // by job, group and mark

private:
    sqlite::Connection& m_db;
    // Prepared once: every save looks for the mult it replaces.
    sqlite::CachedStatement m_findId;
};

} // namespace tarsis
