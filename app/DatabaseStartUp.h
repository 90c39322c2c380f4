#pragma once

#include <QtCore/QStringList>

#include <functional>

class ServiceDetails;

// Start-up's step 8: the named database connections, each opened with its schema-version check on
// the server the admin session names, and the settings schema as the settings' database store when
// it is there. A schema that fails is logged and its features stay unavailable; the program goes on.
class DatabaseStartUp
{
public:
    struct Outcome
    {
        QStringList available;
        QStringList unavailable;
        bool settingsStore = false;
    };

    // "admin", "corvanel", "quarn_custom", "quarn_bins" and "settings", in the order they are opened.
    static QStringList schemaNames();

    // Gives the calling thread's connection the server's details (the ones it names), then checks each
    // schema, telling progress its name first. Blocking.
    static Outcome open(const ServiceDetails& server, const std::function<void(const QString&)>& progress);
};
