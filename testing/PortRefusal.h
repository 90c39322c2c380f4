#pragma once

#include <QtCore/QtGlobal>

namespace Testing {

// Whether the port on 127.0.0.1 came to refuse connections, as it does once its server stopped
// listening, within timeoutMs. Blocking: for a request handler's thread that holds its request until
// the server shuts down.
bool waitUntilPortRefuses(quint16 port, int timeoutMs = 60000);

} // namespace Testing
