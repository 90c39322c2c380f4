#include "core/util/BuildStamp.h"

#include "app/BuildStampValues.h"

// The program's own revision and build time, in place of core's fixed ones. Compiled into the program
// alone: the test programs and tools that link the app library keep core's.
namespace Util {

const char* buildStampRevision()
{
    return RIZIVE_SOURCE_REVISION;
}

const char* buildStampTime()
{
    return RIZIVE_BUILD_STAMP;
}

} // namespace Util
