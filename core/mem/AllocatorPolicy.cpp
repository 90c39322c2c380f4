#include "core/mem/AllocatorPolicy.h"

#include "core/logging/CoreLogging.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Core {

bool applyAllocatorPolicy()
{
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer's allocator stands in for the C library's and refuses its settings: nothing is
    // wrong, and this runs before the log is set up, so nothing is said at all.
    return false;
#elif defined(__GLIBC__)
    // Setting them also ends glibc's own adjustment, which keeps the trim threshold at twice the
    // largest mapped block freed so far: small enough that a heap holding dozens of packets is
    // shrunk and faulted in again over and over.
    if (mallopt(M_MMAP_THRESHOLD, int(mmapThresholdBytes)) != 1) {
        qCWarning(lcMem) << "applyAllocatorPolicy: the C library refused an mmap threshold of" << mmapThresholdBytes
                         << "bytes";
        return false;
    }
    if (mallopt(M_TRIM_THRESHOLD, int(trimThresholdBytes)) != 1) {
        qCWarning(lcMem) << "applyAllocatorPolicy: the C library refused a trim threshold of" << trimThresholdBytes
                         << "bytes";
        return false;
    }
    return true;
#else
    qCWarning(lcMem) << "applyAllocatorPolicy: no allocator thresholds to set with this C library";
    return false;
#endif
}

} // namespace Core
