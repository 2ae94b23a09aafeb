// The parts, ref_planes and operations tables; see PartRows.h.
#include "PartRows.h"

#include "KeyedRows.h"
#include "Schema.h"

#include "tarsis/KeyRule.h"

#include <algorithm>
#include <utility>
#include <variant>
#include <vector>

namespace tarsis {

using sqlite::Statement;

// m_version decides how readOperation decodes kind and face. The lookup and the three inserts are
// prepared once for repeated saves; find and visit prepare their statements on each call.
PartRows::PartRows(sqlite::Connection& db, int schemaVersion)
    : m_db(db), m_version(schemaVersion),
      m_findId(db, "SELECT id FROM parts WHERE job = ? AND grp = ? AND mark = ?"),
      m_insertPart(db, "INSERT INTO parts (job, grp, mark, quantity, length, section, description,"
                       " grade, text1, number, text2, text3, measuring_system, part_kind, saved_at)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
                       " strftime('%Y-%m-%dT%H:%M:%SZ', 'now'))"),
      m_insertPlane(db, "INSERT INTO ref_planes (part_id, seq, start_x, start_u, rise, run,"
                        " direction_x, direction_u, pattern) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
      m_insertOperation(db, "INSERT INTO operations (part_id, seq, plane_seq, kind, face, x, u,"
                            " x_inc, u_inc, num_x, num_u, tool_size1, tool_size2, tool_shape,"
                            " orientation, tool_measuring_system, text)"
                            " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
{
}

// The key check comes before the transaction, so a part without a job or mark writes nothing. The
// part stored under the same key is removed with its operations and reference planes before the
// new rows go in, which keeps (job, grp, mark) unique.
void PartRows::save(const PartRecord& part)
{
    requireKey(part.header.key, Keyed::Part);
    sqlite::Transaction transaction(m_db);
    const PartHeader& h = part.header;
    removeStored(m_db, m_findId.get(), h.key,
                 {"DELETE FROM operations WHERE part_id = ?",
                  "DELETE FROM ref_planes WHERE part_id = ?", "DELETE FROM parts WHERE id = ?"});
    // The cached statement is reset before binding, because it may still be stepped from the
    // previous save.
    bindKey(m_insertPart.get().reset(), h.key)
        .bind(4, h.quantity)
        .bind(5, h.length)
        .bind(6, h.shape.section)
        .bind(7, h.shape.description)
        .bind(8, h.grade)
        .bind(9, h.text1)
        .bind(10, static_cast<std::int64_t>(h.number))
        .bind(11, h.text2)
        .bind(12, h.text3)
        .bind(13, h.measuringSystem)
        .bind(14, h.partKind)
        .run();
    std::int64_t id = m_db.lastInsertRowid();
    // Planes and operations share one seq, counted from 1 in entry order, and plane holds the seq
    // of the latest plane; each following operation stores that seq as plane_seq. For entries
    // plane, op, op, plane, op, the seqs are 1 to 5 and the operations carry plane_seq 1, 1 and 4.
    // An operation before any plane gets NULL.
    int seq = 0;
    std::optional<int> plane;
    for (const PartEntry& entry : part.entries) {
        ++seq;
        if (const auto* p = std::get_if<RefPlane>(&entry)) {
            insertPlane(id, seq, *p);
            plane = seq;
        } else {
            insertOperation(id, seq, plane, std::get<Operation>(entry));
        }
    }
    // The commit is reached only after every row has been inserted.
    transaction.commit();
}

// Returns nullopt when no part has key. Planes and operations are read from their own tables, each
// ordered by seq, and merged back into one list.
std::optional<PartRecord> PartRows::find(const PartKey& key)
{
    Statement header(m_db,
                     "SELECT id, quantity, length, section, description, grade, text1, number,"
                     " text2, text3, measuring_system, part_kind, saved_at"
                     " FROM parts WHERE job = ? AND grp = ? AND mark = ?");
    if (!bindKey(header, key).step())
        return std::nullopt;
    PartRecord part;
    PartHeader& h = part.header;
    h.key = key;
    h.quantity = static_cast<int>(header.integer("quantity"));
    h.length = header.real("length");
    h.shape = {header.text("section"), header.text("description")};
    h.grade = header.text("grade");
    h.text1 = header.text("text1");
    h.number = static_cast<std::int32_t>(header.integer("number"));
    h.text2 = header.text("text2");
    h.text3 = header.text("text3");
    h.measuringSystem = static_cast<int>(header.integer("measuring_system"));
    h.partKind = static_cast<int>(header.integer("part_kind"));
    part.savedAt = header.text("saved_at");
    std::int64_t id = header.integer("id");

    std::vector<std::pair<std::int64_t, PartEntry>> entries;
    Statement planes(m_db, "SELECT seq, start_x, start_u, rise, run, direction_x, direction_u,"
                           " pattern FROM ref_planes WHERE part_id = ? ORDER BY seq");
    planes.bind(1, id);
    while (planes.step()) {
        RefPlane p{planes.real("start_x"), planes.real("start_u"),     planes.real("rise"),
                   planes.real("run"),     planes.text("direction_x"), planes.text("direction_u"),
                   planes.text("pattern")};
        entries.emplace_back(planes.integer("seq"), std::move(p));
    }
    Statement ops(
        m_db, "SELECT seq, kind, face, x, u, x_inc, u_inc, num_x, num_u, tool_size1, tool_size2,"
              " tool_shape, orientation, tool_measuring_system, text"
              " FROM operations WHERE part_id = ? ORDER BY seq");
    ops.bind(1, id);
    while (ops.step())
        entries.emplace_back(ops.integer("seq"), readOperation(ops));
    // Sorting on the shared seq restores the saved interleaving: planes 1 and 4 with operations 2,
    // 3 and 5 come back as 1, 2, 3, 4, 5. The seqs of one part are distinct because save numbers
    // planes and operations from one counter.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& e : entries)
        part.entries.push_back(std::move(e.second));
    return part;
}

// Reads only the part's section and description, without its entries; returns nullopt when no part
// has key.
std::optional<ShapeKey> PartRows::findShape(const PartKey& key)
{
    Statement st(m_db,
                 "SELECT section, description FROM parts WHERE job = ? AND grp = ? AND mark = ?");
    if (!bindKey(st, key).step())
        return std::nullopt;
    return ShapeKey{st.text("section"), st.text("description")};
}

// Calls visitor once per part in job, group and mark order. An empty job lists every part, because
// ?1 IS NULL then holds for each row. Without countOperations the count column is the constant 0,
// which skips the subquery for each part.
void PartRows::visit(const std::optional<std::string>& job, bool countOperations,
                     const std::function<void(const PartSummary&)>& visitor)
{
    std::string sql = "SELECT p.job AS job, p.grp AS grp, p.mark AS mark, p.section AS section,"
                      " p.description AS description, p.quantity AS quantity, p.length AS length,"
                      " p.measuring_system AS measuring_system, p.saved_at AS saved_at, ";
    sql += countOperations
               ? "(SELECT count(*) FROM operations o WHERE o.part_id = p.id) AS operation_count"
               : "0 AS operation_count";
    sql += " FROM parts p WHERE ?1 IS NULL OR p.job = ?1 ORDER BY p.job, p.grp, p.mark";
    Statement st(m_db, sql.c_str());
    st.bind(1, job);
    // One summary is reused and every field is overwritten on each row, so the visitor's reference
    // changes on the next call and it must copy whatever it keeps.
    PartSummary part;
    while (st.step()) {
        part.key = {st.text("job"), st.text("grp"), st.text("mark")};
        part.shape = {st.text("section"), st.text("description")};
        part.quantity = static_cast<int>(st.integer("quantity"));
        part.length = st.real("length");
        part.measuringSystem = static_cast<int>(st.integer("measuring_system"));
        part.operationCount = static_cast<int>(st.integer("operation_count"));
        part.savedAt = st.text("saved_at");
        visitor(part);
    }
}

// Binds one reference plane's columns under its part id and shared seq.
void PartRows::insertPlane(std::int64_t part, int seq, const RefPlane& p)
{
    m_insertPlane.get()
        .reset()
        .bind(1, part)
        .bind(2, seq)
        .bind(3, p.startX)
        .bind(4, p.startU)
        .bind(5, p.rise)
        .bind(6, p.run)
        .bind(7, p.directionX)
        .bind(8, p.directionU)
        .bind(9, p.pattern)
        .run();
}

// Which parameters get bound depends on the kind. Increments and counts are bound for every kind
// but Stencil, the tool columns only for Hole, and the text only for Stencil. kind and face are
// stored as their schema::codeOf codes.
void PartRows::insertOperation(std::int64_t part, int seq, std::optional<int> plane,
                               const Operation& op)
{
    Statement& st = m_insertOperation.get();
    st.reset()
        .bind(1, part)
        .bind(2, seq)
        .bind(3, plane)
        .bind(4, schema::codeOf(op.kind))
        .bind(5, schema::codeOf(op.face))
        .bind(6, op.x)
        .bind(7, op.u);
    if (op.kind != OperationKind::Stencil)
        st.bind(8, op.xInc).bind(9, op.uInc).bind(10, op.numX).bind(11, op.numU);
    if (op.kind == OperationKind::Hole) {
        st.bind(12, op.toolSize1)
            .bind(13, op.toolSize2)
            .bind(14, op.toolShape)
            .bind(15, op.orientation)
            .bind(16, op.toolMeasuringSystem);
    }
    if (op.kind == OperationKind::Stencil)
        st.bind(17, op.text);
    st.run();
}

// Decodes one row of find's operations query. A version 1 file holds kind and face as names, read
// by operationKindFromText and faceFromText; later versions hold codes, read by kindFromCode and
// faceFromCode.
Operation PartRows::readOperation(const Statement& st) const
{
    Operation op;
    std::optional<OperationKind> kind;
    std::optional<Face> face;
    if (m_version == 1) {
        kind = operationKindFromText(st.text("kind"));
        face = faceFromText(st.text("face"));
    } else {
        kind = schema::kindFromCode(st.integer("kind"));
        face = schema::faceFromCode(st.integer("face"));
    }
    // A name or code that decodes to nothing marks the database as Damaged, rather than being read
    // as some default kind or face.
    if (!kind || !face)
        m_db.fail(StoreError::Kind::Damaged, " holds an operation of unknown kind or face");
    op.kind = *kind;
    op.face = *face;
    op.x = st.real("x");
    op.u = st.real("u");
    op.xInc = st.real("x_inc");
    op.uInc = st.real("u_inc");
    op.numX = static_cast<int>(st.integer("num_x"));
    op.numU = static_cast<int>(st.integer("num_u"));
    op.toolSize1 = st.real("tool_size1");
    op.toolSize2 = st.real("tool_size2");
    op.toolShape = st.text("tool_shape");
    op.orientation = static_cast<int>(st.integer("orientation"));
    // toolMeasuringSystem is set only when the column holds a value; otherwise it keeps its
    // default.
    if (!st.isNull("tool_measuring_system"))
        op.toolMeasuringSystem = static_cast<int>(st.integer("tool_measuring_system"));
    op.text = st.text("text");
    return op;
}

} // namespace tarsis
