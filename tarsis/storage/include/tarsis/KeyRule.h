// Tarsis keeps a part, and a piece of a mult, only under a job and a mark;
// the group may be empty. A key without them could be stored but never
// found again by job, so it is refused where it arrives.
#pragma once

#include "tarsis/Records.h"

namespace tarsis {

enum class Keyed { Part, Piece };

// Throws StoreError MissingKey when key has no job or no mark; its text
// names what is missing and what the user does about it.
void requireKey(const PartKey& key, Keyed what);

// Whether requireKey accepts key.
bool hasKey(const PartKey& key);

} // namespace tarsis
