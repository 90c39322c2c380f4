#pragma once

#include <memory>

namespace Util {
class Application;
}

// The program's start-up and exit, step by step. Each subsystem that the program gains fills the
// step that creates it; the order of the steps is the order of creation.
class StartUp
{
public:
    StartUp(int& argc, char** argv);
    ~StartUp();

    // Runs the program and returns its exit status (2 for a bad command line).
    int run();

private:
    bool prepareApplication();
    int parseCommandLine();
    void prepareEnvironment();
    void installLookAndUser();
    void stopOnSignals();
    int runSession();
    void createAssets();
    void shutdown();

    struct StartUpPrivate;
    std::unique_ptr<StartUpPrivate> d;
};
