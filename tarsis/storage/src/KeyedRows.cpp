// Finding and removing a part or mult by its key; see KeyedRows.h.
#include "KeyedRows.h"

#include <cstdint>

namespace tarsis {

sqlite::Statement& bindKey(sqlite::Statement& st, const PartKey& key)
{
    return st.bind(1, key.job).bind(2, key.group).bind(3, key.mark);
}

void removeStored(sqlite::Connection& db, sqlite::Statement& findId, const PartKey& key,
                  std::initializer_list<const char*> deletes)
{
    if (!bindKey(findId.reset(), key).step())
        return;
    const std::int64_t id = findId.integer("id");
    findId.reset();
    for (const char* sql : deletes) {
        sqlite::Statement remove(db, sql);
        remove.bind(1, id).run();
    }
}

} // namespace tarsis
