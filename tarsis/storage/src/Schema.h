// The Tarsis database's schema and its migration: the tables of this
// version (written down in SqliteStore.h), the stored codes of operation
// kinds and faces, reading a file's version and upgrading an older one.
#pragma once

#include "Sqlite.h"

#include "tarsis/Records.h"

#include <cstdint>
#include <optional>

namespace tarsis::schema {

// The stored code of an operation kind or face, and back; a code that
// names nothing reads as nullopt.
int codeOf(OperationKind kind);
int codeOf(Face face);
std::optional<OperationKind> kindFromCode(std::int64_t code);
std::optional<Face> faceFromCode(std::int64_t code);

// Whether the file holds any table: a new or empty file holds none.
bool hasTables(sqlite::Connection& db);

// The schema version of a Tarsis database this program reads; throws
// Incompatible for another file or a newer version, Damaged for a version
// that cannot be.
int readVersion(sqlite::Connection& db);

// Creates the tables of this version with its version row, inside the
// caller's transaction.
void create(sqlite::Connection& db);

// Brings an older schema to this version in one transaction, unless another
// process did first; nothing changes when it fails.
void upgrade(sqlite::Connection& db);

} // namespace tarsis::schema
