#include "LargePages.h"

#include <cstdint>

#include <sys/mman.h>

namespace {

constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
// Below this the few faults saved are not worth a call.
constexpr std::size_t kMinimumBytes = std::size_t(8) << 20;

} // namespace

void LargePages::advise(const void *data, std::size_t bytes)
{
    if (!data || bytes < kMinimumBytes)
        return;
    // Only the whole large pages inside the buffer: its ends may share pages
    // with other allocations.
    const std::uintptr_t begin = (std::uintptr_t(data) + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t end = (std::uintptr_t(data) + bytes) & ~(kLargePage - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}
