/*
 * Makes the register as a function-local static, so callers share it and must not delete it.
 */
#include "logentries/markers/MarkerRegister.h"

namespace Markers {

MarkerRegister* MarkerRegister::instance()
{
    static MarkerRegister markerRegister;
    return &markerRegister;
}

MarkerRegister::MarkerRegister() = default;

MarkerRegister::~MarkerRegister() = default;

} // namespace Markers
