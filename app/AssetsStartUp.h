#pragma once

#include <memory>

class SystemMessageHandler;

// Start-up's step 9 for the live assets: the asset register with its update thread and generator,
// clip generation's media-scan provider, the handlers of file and sequence messages, and the media
// spaces that mounted paths are found in. The destructor undoes it in reverse order.
class AssetsStartUp
{
public:
    // The handlers register with the given dispatcher; the program passes the process-wide one.
    explicit AssetsStartUp(SystemMessageHandler* dispatcher);
    ~AssetsStartUp();
    AssetsStartUp(const AssetsStartUp&) = delete;
    AssetsStartUp& operator=(const AssetsStartUp&) = delete;

private:
    struct AssetsStartUpPrivate;
    std::unique_ptr<AssetsStartUpPrivate> d;
};
