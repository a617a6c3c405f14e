#pragma once
// Memory hints for large blocks.

#include <cstddef>

namespace platform {

// Asks the system to back the whole 2 MiB pages inside [p, p + bytes) with
// huge pages, so a large block that is filled at once takes one page fault
// per 2 MiB instead of one per 4 KiB. Only a hint: nothing happens where the
// system has no huge pages or the block holds no whole one.
void AdviseHugePages(const void* p, std::size_t bytes);

}  // namespace platform
