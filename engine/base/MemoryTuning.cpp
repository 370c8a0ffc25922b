#include "engine/base/MemoryTuning.h"

#include <cstdlib> // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void MemoryTuning::returnLargeBuffersToTheSystem() {
#if defined(__GLIBC__)
    // Setting the threshold fixes it (it no longer rises by itself).
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

} // namespace engine
