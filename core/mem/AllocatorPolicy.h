#pragma once

// The heap policy of the whole process, for a program that allocates and frees buffers of a few
// hundred kilobytes all the time (packets, pictures, audio runs).
namespace Core {

// Blocks up to this size come from the heap instead of a mapping of their own, which the C library
// would unmap on every free and the kernel fault in afresh on the next allocation.
constexpr long mmapThresholdBytes = 32L * 1024 * 1024;
// Free memory at the top of a heap is handed back to the kernel only past this much. The cost: up to
// this much free heap, per arena, stays with the process after a peak.
constexpr long trimThresholdBytes = 256L * 1024 * 1024;

// Sets both thresholds. Call it first thing in main, before any thread or large allocation, never
// from a static initialiser. False, with a warning, where the C library refuses or has no such
// setting; the process then runs on the library's defaults. False, quietly, under the address
// sanitizer, whose allocator takes no such settings.
bool applyAllocatorPolicy();

} // namespace Core
