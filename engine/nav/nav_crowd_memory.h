#pragma once
// The crowd's agent array is walked every frame by the crowd and by the navigation
// system, a few megabytes in a big battle: backed by large pages where the system offers
// them, the walks stop waiting for address translations every few agents.
#include <cstddef>

namespace engine::nav {

// Asks for large pages under the whole large-page-sized blocks of `bytes` at `p`. Does
// nothing where that is not offered; the memory and its contents stay as they are.
void preferLargePages(const void* p, size_t bytes);

}  // namespace engine::nav
