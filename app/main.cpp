#include "app/StartUp.h"
#include "core/mem/AllocatorPolicy.h"
#include "core/process/GlDrivers.h"

int main(int argc, char** argv)
{
    // First, so that every allocation of the run follows it.
    Core::applyAllocatorPolicy();
    StartUp startUp(argc, argv);
    const int status = startUp.run();
#if defined(__SANITIZE_ADDRESS__)
    // The leak check at exit names the GL driver's own state only while the driver is still loaded.
    Core::keepGlDriversLoaded();
#endif
    return status;
}
