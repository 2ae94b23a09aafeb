// The SQLite implementation of TarsisStore, put together from its parts:
// the opened database file (StoreDatabase), the part rows, the mult rows
// and the catalog's rows. The schema is in SqliteStore.h.
#include "tarsis/SqliteStore.h"

#include "CatalogRows.h"
#include "MultRows.h"
#include "PartRows.h"
#include "StoreDatabase.h"

#include <memory>

namespace tarsis {
namespace {

// Each TarsisStore call forwards to the database or to one of three row objects, and all of them
// share the single connection that m_database opens.
class SqliteStore final : public TarsisStore {
public:
    // Members are built in the order they are declared. m_database therefore opens the file, and
    // creates or upgrades the schema, before the row objects take its connection, and before
    // PartRows takes the schema version the file is read as.
    SqliteStore(const std::string& path, OpenMode mode, Durability durability)
        : m_database(path, mode, durability),
          m_parts(m_database.connection(), m_database.schemaVersion()),
          m_mults(m_database.connection()), m_catalog(m_database.connection())
    {
    }

    std::string location() const override { return m_database.connection().path(); }
    void checkIntegrity() override { m_database.checkIntegrity(); }
    void requireWritable() override { m_database.requireWritable(); }

    StoreCounts counts() override
    {
        // Four subqueries in one SELECT give all counts in a single row. The statement is
        // finalized when the method returns.
        sqlite::Statement st(m_database.connection(),
                             "SELECT (SELECT count(*) FROM shapes) AS shapes,"
                             " (SELECT count(*) FROM machines) AS machines,"
                             " (SELECT count(*) FROM parts) AS parts,"
                             " (SELECT count(*) FROM mults) AS mults");
        StoreCounts counts;
        // If no row comes back, counts keeps its default value.
        if (st.step())
            counts = {st.integer("shapes"), st.integer("machines"), st.integer("parts"),
                      st.integer("mults")};
        return counts;
    }

    void savePart(const PartRecord& part) override { m_parts.save(part); }
    std::optional<PartRecord> findPart(const PartKey& key) override { return m_parts.find(key); }
    std::optional<ShapeKey> findPartShape(const PartKey& key) override
    {
        return m_parts.findShape(key);
    }
    void visitParts(const std::optional<std::string>& job, bool countOperations,
                    const std::function<void(const PartSummary&)>& visit) override
    {
        m_parts.visit(job, countOperations, visit);
    }

    void saveMult(const MultRecord& mult) override { m_mults.save(mult); }
    std::optional<MultRecord> findMult(const PartKey& key) override { return m_mults.find(key); }
    std::vector<MultSummary> listMults() override { return m_mults.list(); }

    std::optional<ShapeRecord> findShape(const ShapeKey& key) override
    {
        return m_catalog.findShape(key);
    }
    std::vector<ShapeRecord> listShapes() override { return m_catalog.listShapes(); }
    void addShape(const ShapeRecord& shape) override { m_catalog.addShape(shape); }
    void removeShape(const ShapeKey& key) override { m_catalog.removeShape(key); }

    bool machineExists(std::string_view name) override { return m_catalog.machineExists(name); }
    std::vector<MachineRecord> listMachines() override { return m_catalog.listMachines(); }
    void addMachine(const MachineRecord& machine) override { m_catalog.addMachine(machine); }
    void removeMachine(std::string_view name) override { m_catalog.removeMachine(name); }

private:
    // The rows' prepared statements are destroyed before the connection.
    StoreDatabase m_database;
    // Declared after m_database, so they are destroyed first and their cached statements are
    // finalized before the connection closes.
    PartRows m_parts;
    MultRows m_mults;
    CatalogRows m_catalog;
};

} // namespace

// All opening happens in the constructor. A StoreError from it reaches the caller and no store is
// returned.
std::unique_ptr<TarsisStore> openSqliteStore(const std::string& path, OpenMode mode,
                                             Durability durability)
{
    return std::make_unique<SqliteStore>(path, mode, durability);
}

} // namespace tarsis
