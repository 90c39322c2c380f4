#pragma once

namespace Util {

class JSONClient;

// Gives a client another time-out for as long as the scope lives; a null client or 0 seconds
// changes nothing.
class JSONClientTimeout
{
public:
    JSONClientTimeout(JSONClient* client, int seconds);
    ~JSONClientTimeout();
    JSONClientTimeout(const JSONClientTimeout&) = delete;
    JSONClientTimeout& operator=(const JSONClientTimeout&) = delete;

private:
    JSONClient* m_client;
    bool m_active = false;
    int m_previousSeconds = 0;
};

} // namespace Util
