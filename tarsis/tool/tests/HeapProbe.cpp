// The counting operator new and delete of this test program; see
// HeapProbe.h. Each block carries its size before it.
#include "HeapProbe.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Bytes held now through the replaced operator new, and the highest value reached since
// peakHeapGrowth last reset it.
std::atomic<std::size_t> g_held{0};
std::atomic<std::size_t> g_peak{0};

// Alignment enough for any type new hands out.
constexpr std::size_t kHeader = alignof(std::max_align_t);

// Stores the requested size in a header of kHeader bytes before the block handed out, so release
// can subtract it without being told the size.
void* allocate(std::size_t size) noexcept
{
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block)
        return nullptr;
    *reinterpret_cast<std::size_t*>(block) = size;
    const std::size_t held = g_held += size;
    std::size_t peak = g_peak.load();
    // compare_exchange_weak reloads peak on failure, so the loop ends once this thread has
    // recorded held or another thread has recorded as much or more.
    while (held > peak && !g_peak.compare_exchange_weak(peak, held)) {
    }
    return block + kHeader;
}

void release(void* pointer) noexcept
{
    if (!pointer)
        return;
    // Steps back over the header allocate wrote, to find the counted size and the pointer malloc
    // returned.
    auto* block = static_cast<unsigned char*>(pointer) - kHeader;
    g_held -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}

void* allocateOrThrow(std::size_t size)
{
    if (void* pointer = allocate(size))
        return pointer;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t size)
{
    return allocateOrThrow(size);
}
void* operator new[](std::size_t size)
{
    return allocateOrThrow(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return allocate(size);
}
void operator delete(void* pointer) noexcept
{
    release(pointer);
}
void operator delete[](void* pointer) noexcept
{
    release(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept
{
    // The size the caller passes is ignored; the header holds the size that was counted.
    release(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept
{
    release(pointer);
}
void operator delete(void* pointer, const std::nothrow_t&) noexcept
{
    release(pointer);
}
void operator delete[](void* pointer, const std::nothrow_t&) noexcept
{
    release(pointer);
}

namespace tarsis::testing {

std::size_t peakHeapGrowth(const std::function<void()>& body)
{
    const std::size_t start = g_held.load();
    // Resetting the peak to what is held now makes the result count only what body adds;
    // allocations by other threads while body runs count as well.
    g_peak = start;
    body();
    return g_peak.load() - start;
}

} // namespace tarsis::testing
