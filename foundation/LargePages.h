#pragma once

#include <cstddef>

// Buffers of many megabytes that a list fills at once (tens of thousands of
// rows). The kernel maps fresh memory one 4 KiB page at a time, and on some
// machines those faults cost more than filling the buffer; advised buffers
// are mapped in large pages instead. Only advice: where the kernel has no
// large pages, or the buffer is small, nothing changes.
namespace LargePages {

void advise(const void *data, std::size_t bytes);

// The whole reserved capacity of a std::vector or QList.
template <typename Container>
void adviseCapacity(const Container &container)
{
    advise(container.data(), std::size_t(container.capacity()) * sizeof(*container.data()));
}

} // namespace LargePages
