#pragma once
// Process-wide allocator settings for a program that decodes many large
// pictures, some on worker threads.

namespace engine {

class MemoryTuning {
public:
    // Buffers from a quarter of a megabyte up (decoded pictures, surfaces) are
    // mapped on their own and given back to the system when freed. The C
    // library's default raises that limit each time such a buffer is freed,
    // after which pictures land in its heaps, are kept there once freed and
    // split up by the next ones: the process grows scene after scene.
    // Call once, early, from the program's entry.
    static void returnLargeBuffersToTheSystem();
};

} // namespace engine
