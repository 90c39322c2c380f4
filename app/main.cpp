#include "app/StartUp.h"
#include "core/mem/AllocatorPolicy.h"

int main(int argc, char** argv)
{
    // First, so that every allocation of the run follows it.
    Core::applyAllocatorPolicy();
    StartUp startUp(argc, argv);
    return startUp.run();
}
