// The mults and mult_pieces tables; see MultRows.h.
#include "MultRows.h"

#include "KeyedRows.h"

#include "tarsis/KeyRule.h"

#include <cstdint>

namespace tarsis {

using sqlite::Statement;

// Only the lookup of the mult to replace is cached; the other statements are prepared on each
// call.
MultRows::MultRows(sqlite::Connection& db)
    : m_db(db), m_findId(db, "SELECT id FROM mults WHERE job = ? AND grp = ? AND mark = ?")
{
}

// Every piece must have a job and a mark, and they are checked before the transaction opens, so a
// bad piece writes nothing. The mult stored under the header's key is removed with its pieces
// first, so a save replaces it rather than clashing with UNIQUE (job, grp, mark).
void MultRows::save(const MultRecord& mult)
{
    for (const MultPiece& piece : mult.pieces)
        requireKey(piece.key, Keyed::Piece);
    sqlite::Transaction transaction(m_db);
    const MultHeader& h = mult.header;
    removeStored(m_db, m_findId.get(), h.key,
                 {"DELETE FROM mult_pieces WHERE mult_id = ?", "DELETE FROM mults WHERE id = ?"});
    // saved_at is set by SQLite to the current UTC time in ISO 8601 form, not taken from the
    // record.
    Statement insert(m_db, "INSERT INTO mults (job, grp, mark, number, quantity, length, kerf,"
                           " section, description, grade, machine, text1, text2, measuring_system,"
                           " saved_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,"
                           " strftime('%Y-%m-%dT%H:%M:%SZ', 'now'))");
    bindKey(insert, h.key)
        .bind(4, h.number)
        .bind(5, h.quantity)
        .bind(6, h.length)
        .bind(7, h.kerf)
        .bind(8, h.shape.section)
        .bind(9, h.shape.description)
        .bind(10, h.grade)
        .bind(11, h.machine)
        .bind(12, h.text1)
        .bind(13, h.text2)
        .bind(14, h.measuringSystem)
        .run();
    // The new mult's id, which every piece row stores as mult_id.
    std::int64_t id = m_db.lastInsertRowid();
    Statement piece(m_db, "INSERT INTO mult_pieces (mult_id, seq, job, grp, mark, quantity)"
                          " VALUES (?, ?, ?, ?, ?, ?)");
    // seq counts from 1 in the order of mult.pieces, so three pieces get 1, 2 and 3, and find
    // returns them in that order.
    int seq = 0;
    for (const MultPiece& p : mult.pieces) {
        piece.reset()
            .bind(1, id)
            .bind(2, ++seq)
            .bind(3, p.key.job)
            .bind(4, p.key.group)
            .bind(5, p.key.mark)
            .bind(6, static_cast<std::int64_t>(p.quantity))
            .run();
    }
    // The commit is reached only after the header and every piece have been inserted.
    transaction.commit();
}

// Returns nullopt when no mult has key. The header carries key as given, and its pieces are read
// by the header row's id, ordered by seq.
std::optional<MultRecord> MultRows::find(const PartKey& key)
{
    Statement header(m_db, "SELECT id, number, quantity, length, kerf, section, description, grade,"
                           " machine, text1, text2, measuring_system, saved_at"
                           " FROM mults WHERE job = ? AND grp = ? AND mark = ?");
    if (!bindKey(header, key).step())
        return std::nullopt;
    MultRecord mult;
    MultHeader& h = mult.header;
    h.key = key;
    h.number = static_cast<int>(header.integer("number"));
    h.quantity = static_cast<int>(header.integer("quantity"));
    h.length = header.real("length");
    h.kerf = header.real("kerf");
    h.shape = {header.text("section"), header.text("description")};
    h.grade = header.text("grade");
    h.machine = header.text("machine");
    h.text1 = header.text("text1");
    h.text2 = header.text("text2");
    h.measuringSystem = static_cast<int>(header.integer("measuring_system"));
    // savedAt holds the text that save wrote, not a parsed time.
    mult.savedAt = header.text("saved_at");
    Statement pieces(
        m_db, "SELECT job, grp, mark, quantity FROM mult_pieces WHERE mult_id = ? ORDER BY seq");
    // The id comes from the header row, which is still current because header is not stepped
    // again.
    pieces.bind(1, header.integer("id"));
    while (pieces.step()) {
        mult.pieces.push_back({{pieces.text("job"), pieces.text("grp"), pieces.text("mark")},
                               static_cast<std::int32_t>(pieces.integer("quantity"))});
    }
    return mult;
}

// Returns one summary per mult, ordered by job, group and mark. piece_count comes from a subquery
// per mult, so a mult without pieces shows 0.
std::vector<MultSummary> MultRows::list()
{
    Statement st(m_db,
                 "SELECT m.job AS job, m.grp AS grp, m.mark AS mark, m.section AS section,"
                 " m.description AS description, m.machine AS machine, m.quantity AS quantity,"
                 " m.length AS length, m.measuring_system AS measuring_system,"
                 " m.saved_at AS saved_at,"
                 " (SELECT count(*) FROM mult_pieces p WHERE p.mult_id = m.id) AS piece_count"
                 " FROM mults m ORDER BY m.job, m.grp, m.mark");
    std::vector<MultSummary> mults;
    while (st.step()) {
        mults.push_back({{st.text("job"), st.text("grp"), st.text("mark")},
                         {st.text("section"), st.text("description")},
                         st.text("machine"),
                         static_cast<int>(st.integer("quantity")),
                         st.real("length"),
                         static_cast<int>(st.integer("measuring_system")),
                         static_cast<int>(st.integer("piece_count")),
                         st.text("saved_at")});
    }
    return mults;
}

} // namespace tarsis
