// The shapes and machines tables; see CatalogRows.h.
#include "CatalogRows.h"

#include <string>

namespace tarsis {

using sqlite::Statement;
using Kind = StoreError::Kind;

// Reads and writes the shape and machine catalog: lookups by key, ordered lists, adds that refuse
// a key already present and removes that refuse a missing one. The shape lookup and the shape
// insert are prepared once here and reused through get(); the other queries build a fresh
// Statement on each call. Each add runs its existence check and its insert in one transaction.
// insert loads a whole catalog, shapes first and then machines, with no transaction of its own, so
// it runs inside whatever transaction the caller holds.
CatalogRows::CatalogRows(sqlite::Connection& db)
    : m_db(db), m_findShape(db, "SELECT section, description, name, units, depth, web_thickness,"
                                " flange_width, flange_thickness, surface, weight"
                                " FROM shapes WHERE section = ? AND description = ?"),
      m_insertShape(db, "INSERT INTO shapes (section, description, name, units, depth, "
                        "web_thickness, flange_width, flange_thickness, surface, weight)"
                        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
{
}

void CatalogRows::insert(const Catalog& catalog)
{
    for (const ShapeRecord& shape : catalog.shapes)
        insertShape(shape);
    for (const MachineRecord& machine : catalog.machines)
        insertMachine(machine);
}

std::optional<ShapeRecord> CatalogRows::findShape(const ShapeKey& key)
{
    Statement& st = m_findShape.get();
    // Reset before binding so that state left by an earlier run does not carry into this one.
    // Section and description compare without case, so section "w" finds a stored "W".
    st.reset().bind(1, key.section).bind(2, key.description);
    std::optional<ShapeRecord> shape;
    if (st.step())
        shape = readShape(st);
    // Resetting after the single step ends the statement's read at once, instead of leaving it
    // open until the next lookup.
    st.reset();
    return shape;
}

std::vector<ShapeRecord> CatalogRows::listShapes()
{
    Statement st(m_db, "SELECT section, description, name, units, depth, web_thickness,"
                       " flange_width, flange_thickness, surface, weight FROM shapes"
                       " ORDER BY section, description");
    std::vector<ShapeRecord> shapes;
    while (st.step())
        shapes.push_back(readShape(st));
    return shapes;
}

void CatalogRows::addShape(const ShapeRecord& shape)
{
    sqlite::Transaction transaction(m_db);
    // The check and the insert share one transaction, so no other writer can add the same key
    // between them. A key found here ends the call with Conflict, naming the key and the file.
    if (findShape(shape.key))
        throw StoreError(Kind::Conflict, "Shape " + shape.key.section + " " +
                                             shape.key.description + " exists already in " +
                                             m_db.path());
    insertShape(shape);
    transaction.commit();
}

void CatalogRows::removeShape(const ShapeKey& key)
{
    Statement st(m_db, "DELETE FROM shapes WHERE section = ? AND description = ?");
    st.bind(1, key.section).bind(2, key.description).run();
    // changes() counts the rows the DELETE removed. Zero means no row matched, so removing the
    // same shape twice throws NotFound the second time.
    if (m_db.changes() == 0)
        throw StoreError(Kind::NotFound,
                         "No shape " + key.section + " " + key.description + " in " + m_db.path());
}

bool CatalogRows::machineExists(std::string_view name)
{
    Statement st(m_db, "SELECT name FROM machines WHERE name = ?");
    st.bind(1, name);
    // Only whether a first row exists matters. The name compares without case, so "saw" finds
    // "SAW".
    return st.step();
}

std::vector<MachineRecord> CatalogRows::listMachines()
{
    Statement st(m_db, "SELECT name, description FROM machines ORDER BY name");
    std::vector<MachineRecord> machines;
    while (st.step())
        machines.push_back({st.text("name"), st.text("description")});
    return machines;
}

void CatalogRows::addMachine(const MachineRecord& machine)
{
    sqlite::Transaction transaction(m_db);
    // As in addShape, the existence check and the insert run in the same transaction.
    if (machineExists(machine.name))
        throw StoreError(Kind::Conflict,
                         "Machine " + machine.name + " exists already in " + m_db.path());
    insertMachine(machine);
    transaction.commit();
}

void CatalogRows::removeMachine(std::string_view name)
{
    Statement st(m_db, "DELETE FROM machines WHERE name = ?");
    st.bind(1, name).run();
    if (m_db.changes() == 0)
        throw StoreError(Kind::NotFound, "No machine " + std::string(name) + " in " + m_db.path());
}

void CatalogRows::insertShape(const ShapeRecord& s)
{
    // Units are stored as their text name ("inch" or "metric"), which readShape turns back into a
    // value with unitsFromText.
    m_insertShape.get()
        .reset()
        .bind(1, s.key.section)
        .bind(2, s.key.description)
        .bind(3, s.name)
        .bind(4, toText(s.units))
        .bind(5, s.depth)
        .bind(6, s.webThickness)
        .bind(7, s.flangeWidth)
        .bind(8, s.flangeThickness)
        .bind(9, s.surface)
        .bind(10, s.weight)
        .run();
}

void CatalogRows::insertMachine(const MachineRecord& m)
{
    Statement st(m_db, "INSERT INTO machines (name, description) VALUES (?, ?)");
    st.bind(1, m.name).bind(2, m.description).run();
}

ShapeRecord CatalogRows::readShape(const Statement& st) const
{
    ShapeRecord s;
    s.key = {st.text("section"), st.text("description")};
    s.name = st.text("name");
    auto units = unitsFromText(st.text("units"));
    // A units text that is neither known name is reported as damage to the file rather than
    // guessed.
    if (!units)
        m_db.fail(Kind::Damaged, " holds a shape of unknown units");
    s.units = *units;
    s.depth = st.real("depth");
    s.webThickness = st.real("web_thickness");
    s.flangeWidth = st.real("flange_width");
    s.flangeThickness = st.real("flange_thickness");
    s.surface = st.real("surface");
    s.weight = st.real("weight");
    return s;
}

} // namespace tarsis
