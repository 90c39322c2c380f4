#include "app/StartUp.h"

int main(int argc, char** argv)
{
    StartUp startUp(argc, argv);
    return startUp.run();
}
