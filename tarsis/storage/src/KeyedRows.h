// What the part rows and the mult rows share: both are stored under a key
// of job, group and mark, each with rows of its own that refer to it by id.
#pragma once

#include "Sqlite.h"

#include "tarsis/Records.h"

#include <initializer_list>

namespace tarsis {

// Binds the key's job, group and mark to the parameters 1, 2 and 3.
sqlite::Statement& bindKey(sqlite::Statement& st, const PartKey& key);

// Removes the part or mult stored under key with its rows, the rows first:
// findId selects its "id" by job, group and mark, and each of deletes takes
// that id. Foreign keys are not enforced (see SqliteStore.h), so nothing
// cascades. Nothing happens when no row has the key.
void removeStored(sqlite::Connection& db, sqlite::Statement& findId, const PartKey& key,
                  std::initializer_list<const char*> deletes);

} // namespace tarsis
