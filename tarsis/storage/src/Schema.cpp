// The tables of the Tarsis database and the upgrade from version 1; see
// Schema.h, and SqliteStore.h for what each column holds.
#include "Schema.h"

#include "tarsis/SqliteStore.h"

#include <algorithm>
#include <array>
#include <string>

namespace tarsis::schema {
namespace {

using Kind = StoreError::Kind;

// The stored codes of operation kinds and faces: a value's code is its
// index. Stored in every database: never reorder.
constexpr std::array kKindCodes{OperationKind::Hole, OperationKind::Mark, OperationKind::HiddenMark,
                                OperationKind::Stencil};
// A face's code is its index here, so the ten faces take codes 0 to 9, from Web at 0 to BF at 9.
// As with kKindCodes, this order is stored in every database.
constexpr std::array kFaceCodes{Face::Web,       Face::Web2,   Face::TFNear, Face::TFFar,
                                Face::TFNearFar, Face::BFNear, Face::BFFar,  Face::BFNearFar,
                                Face::TF,        Face::BF};

// Finds value's position in codes by linear search; codeOf uses it to turn a kind or face into its
// stored code.
template <typename E, std::size_t N>
int indexOf(const std::array<E, N>& codes, E value)
{
    return static_cast<int>(std::find(codes.begin(), codes.end(), value) - codes.begin());
}

// Returns the value whose code is code, or nullopt outside 0 to N-1. With the ten faces, code 9
// reads as BF, while codes -1 and 10 read as nullopt.
template <typename E, std::size_t N>
std::optional<E> valueAt(const std::array<E, N>& codes, std::int64_t code)
{
    if (code < 0 || code >= static_cast<std::int64_t>(N))
        return std::nullopt;
    return codes[static_cast<std::size_t>(code)];
}

// The operations table under the given name (the upgrade builds it beside
// the old one).
std::string operationsTable(const std::string& name)
{
    // The CHECK bounds come from the array sizes, so four kinds give kind BETWEEN 0 AND 3 and ten
    // faces give face BETWEEN 0 AND 9. Adding a value to either array widens its check in tables
    // created afterwards.
    return "CREATE TABLE " + name + R"sql( (
  part_id               INTEGER NOT NULL REFERENCES parts (id) ON DELETE CASCADE,
  seq                   INTEGER NOT NULL,
  plane_seq             INTEGER,
  kind                  INTEGER NOT NULL CHECK (kind BETWEEN 0 AND )sql" +
           std::to_string(kKindCodes.size() - 1) + R"sql(),
  face                  INTEGER NOT NULL CHECK (face BETWEEN 0 AND )sql" +
           std::to_string(kFaceCodes.size() - 1) + R"sql(),
  x                     REAL NOT NULL,
  u                     REAL NOT NULL,
  x_inc                 REAL,
  u_inc                 REAL,
  num_x                 INTEGER,
  num_u                 INTEGER,
  tool_size1            REAL,
  tool_size2            REAL,
  tool_shape            TEXT,
  orientation           INTEGER,
  tool_measuring_system INTEGER,
  text                  TEXT,
  PRIMARY KEY (part_id, seq),
  FOREIGN KEY (part_id, plane_seq) REFERENCES ref_planes (part_id, seq)
    ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED);
)sql";
}

// Version 1 to 2: the operations table with kind and face as codes.
std::string upgradeFromVersion1()
{
    // Builds a CASE that maps each value's toText name to its index, so every version 1 name
    // becomes the code that kindFromCode and faceFromCode read back. A name that no arm lists
    // yields NULL.
    auto cases = [](const char* column, const auto& codes) {
        std::string sql = std::string("CASE ") + column;
        for (std::size_t i = 0; i < codes.size(); ++i)
            sql += " WHEN '" + std::string(toText(codes[i])) + "' THEN " + std::to_string(i);
        return sql + " END";
    };
    const char* columns = "x, u, x_inc, u_inc, num_x, num_u, tool_size1, tool_size2, tool_shape,"
                          " orientation, tool_measuring_system, text";
    // The script builds operations_v2 beside the old table, copies every row with kind and face
    // translated, drops the old table, renames the new one into its place and sets the version to
    // 2. upgrade runs it inside one transaction.
    return operationsTable("operations_v2") +
           "INSERT INTO operations_v2 (part_id, seq, plane_seq, kind, face, " + columns +
           ") SELECT part_id, seq, plane_seq, " + cases("kind", kKindCodes) + ", " +
           cases("face", kFaceCodes) + ", " + columns +
           " FROM operations;"
           "DROP TABLE operations;"
           "ALTER TABLE operations_v2 RENAME TO operations;"
           "UPDATE schema_info SET version = 2;";
}

// Every table but operations, which operationsTable writes.
constexpr const char* kTables = R"sql(
CREATE TABLE schema_info (version INTEGER NOT NULL);
CREATE TABLE shapes (
  section          TEXT NOT NULL COLLATE NOCASE,
  description      TEXT NOT NULL COLLATE NOCASE,
  name             TEXT NOT NULL,
  units            TEXT NOT NULL CHECK (units IN ('inch', 'metric')),
  depth            REAL NOT NULL,
  web_thickness    REAL NOT NULL,
  flange_width     REAL NOT NULL,
  flange_thickness REAL NOT NULL,
  surface          REAL NOT NULL,
  weight           REAL NOT NULL,
  PRIMARY KEY (section, description));
CREATE TABLE machines (
  name        TEXT NOT NULL PRIMARY KEY COLLATE NOCASE,
  description TEXT NOT NULL);
CREATE TABLE parts (
  id               INTEGER PRIMARY KEY,
  job              TEXT NOT NULL,
  grp              TEXT NOT NULL,
  mark             TEXT NOT NULL,
  quantity         INTEGER NOT NULL,
  length           REAL NOT NULL,
  section          TEXT NOT NULL,
  description      TEXT NOT NULL,
  grade            TEXT NOT NULL,
  text1            TEXT NOT NULL,
  number           INTEGER NOT NULL,
  text2            TEXT NOT NULL,
  text3            TEXT NOT NULL,
  measuring_system INTEGER NOT NULL,
  part_kind        INTEGER NOT NULL,
  saved_at         TEXT NOT NULL,
  UNIQUE (job, grp, mark));
CREATE TABLE ref_planes (
  part_id     INTEGER NOT NULL REFERENCES parts (id) ON DELETE CASCADE,
  seq         INTEGER NOT NULL,
  start_x     REAL NOT NULL,
  start_u     REAL NOT NULL,
  rise        REAL NOT NULL,
  run         REAL NOT NULL,
  direction_x TEXT NOT NULL,
  direction_u TEXT NOT NULL,
  pattern     TEXT NOT NULL,
  PRIMARY KEY (part_id, seq));
CREATE TABLE mults (
  id               INTEGER PRIMARY KEY,
  job              TEXT NOT NULL,
  grp              TEXT NOT NULL,
  mark             TEXT NOT NULL,
  number           INTEGER NOT NULL,
  quantity         INTEGER NOT NULL,
  length           REAL NOT NULL,
  kerf             REAL NOT NULL,
  section          TEXT NOT NULL,
  description      TEXT NOT NULL,
  grade            TEXT NOT NULL,
  machine          TEXT NOT NULL,
  text1            TEXT NOT NULL,
  text2            TEXT NOT NULL,
  measuring_system INTEGER NOT NULL,
  saved_at         TEXT NOT NULL,
  UNIQUE (job, grp, mark));
CREATE TABLE mult_pieces (
  mult_id  INTEGER NOT NULL REFERENCES mults (id) ON DELETE CASCADE,
  seq      INTEGER NOT NULL,
  job      TEXT NOT NULL,
  grp      TEXT NOT NULL,
  mark     TEXT NOT NULL,
  quantity INTEGER NOT NULL,
  PRIMARY KEY (mult_id, seq));
)sql";

} // namespace

int codeOf(OperationKind kind)
{
    return indexOf(kKindCodes, kind);
}

int codeOf(Face face)
{
    return indexOf(kFaceCodes, face);
}

std::optional<OperationKind> kindFromCode(std::int64_t code)
{
    return valueAt(kKindCodes, code);
}

std::optional<Face> faceFromCode(std::int64_t code)
{
    return valueAt(kFaceCodes, code);
}

// Counts every entry of sqlite_schema, not only tables, so an index, view or trigger counts too.
bool hasTables(sqlite::Connection& db)
{
    sqlite::Statement st(db, "SELECT count(*) AS n FROM sqlite_schema");
    return st.step() && st.integer("n") > 0;
}

// Checks in order that a schema_info table exists, that it has a row, and that the version is at
// least 1 and at most kSchemaVersion. Only the first row of schema_info is read.
int readVersion(sqlite::Connection& db)
{
    sqlite::Statement has(db, "SELECT count(*) AS n FROM sqlite_schema WHERE type = 'table' AND "
                              "name = 'schema_info'");
    if (!has.step() || has.integer("n") == 0)
        db.fail(Kind::Incompatible, " is not a Tarsis database");
    sqlite::Statement version(db, "SELECT version FROM schema_info");
    if (!version.step())
        db.fail(Kind::Incompatible, " has no schema version");
    std::int64_t v = version.integer("version");
    // A version below 1 is reported with the column's text, which shows what the row holds even
    // when it is not a number.
    if (v < 1)
        db.fail(Kind::Damaged, " is damaged: its schema version reads " + version.text("version"));
    if (v > kSchemaVersion)
        db.fail(Kind::Incompatible, " has schema version " + std::to_string(v) +
                                        "; this program reads versions 1 to " +
                                        std::to_string(kSchemaVersion));
    return static_cast<int>(v);
}

// Writes kTables, then the operations table from operationsTable, then a single version row of
// kSchemaVersion, so a database created here never takes upgrade's version 1 path.
void create(sqlite::Connection& db)
{
    db.exec(kTables);
    db.exec(operationsTable("operations").c_str());
    sqlite::Statement version(db, "INSERT INTO schema_info (version) VALUES (?)");
    version.bind(1, kSchemaVersion).run();
}

void upgrade(sqlite::Connection& db)
{
    sqlite::Transaction transaction(db);
    // The version is read inside the transaction, so a file another process has already upgraded
    // reads as the current version and is left as it is. Any version other than 1 commits without
    // change.
    if (readVersion(db) == 1) {
        try {
            db.exec(upgradeFromVersion1().c_str());
        } catch (const StoreError& e) {
            // Only a Conflict from the script becomes Damaged, carrying the original message;
            // other errors pass through unchanged. Either way the throw skips the commit.
            if (e.kind() != Kind::Conflict)
                throw;
            db.fail(Kind::Damaged, " cannot be upgraded to schema version " +
                                       std::to_string(kSchemaVersion) + ": " + e.what());
        }
    }
    transaction.commit();
}

} // namespace tarsis::schema
