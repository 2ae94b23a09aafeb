// The heap a piece of code holds at its peak, for tests of what must be
// read one row at a time: every operator new and delete of the program is
// counted (this test program's own replacements).
#pragma once

#include <cstddef>
#include <functional>

namespace tarsis::testing {

// The most bytes that body held at once through operator new, beyond what
// was held when it began.
std::size_t peakHeapGrowth(const std::function<void()>& body);

} // namespace tarsis::testing
