/*
 * Points the thread's database connection at the server from the admin session, then checks the
 * schemas one by one and sorts their names into available and unavailable. A failed check is
 * recorded and the loop goes on, so each schema ends up in exactly one list. If the settings
 * schema passed, settings switch to the database store. StartUp::runSession() sets the settings'
 * user name before calling this, since that store keeps values per user.
 */
#include "app/DatabaseStartUp.h"

#include "app/AppLogging.h"
#include "core/settings/Settings.h"
#include "database/connection/Connection.h"
#include "database/connection/SchemaVersions.h"
#include "database/settings/SettingsStore.h"
#include "services/details/ServiceDetails.h"

QStringList DatabaseStartUp::schemaNames()
{
    return {QStringLiteral("admin"), QStringLiteral("corvanel"), QStringLiteral("quarn_custom"),
            QStringLiteral("quarn_bins"), QStringLiteral("settings")};
}

DatabaseStartUp::Outcome DatabaseStartUp::open(const ServiceDetails& server,
                                               const std::function<void(const QString&)>& progress)
{
    Database::Connection* connection = Database::Connection::keepAlive(QStringLiteral("admin"));
    // A detail the server leaves out keeps what the connection already has: port 0, for example,
    // leaves its port unchanged. All of them must be set before the first check below uses the
    // connection.
    if (!server.address().isNull())
        connection->setHost(server.address());
    if (server.port() > 0)
        connection->setPort(server.port());
    if (!server.userName().isEmpty())
        connection->setUser(server.userName());
    if (!server.password().isEmpty())
        connection->setPassword(server.password());

    Outcome outcome;
    for (const QString& schema : schemaNames()) {
        // An empty function is allowed and just means no progress is told.
        if (progress)
            progress(schema);
        const Database::CheckResult result = checkSchemaVersions(schema);
        if (result.isOk()) {
            outcome.available.append(schema);
            continue;
        }
        qCWarning(lcAppStartUp) << "DatabaseStartUp::open: database" << schema
                                << "is not available:" << int(result.code) << result.message;
        outcome.unavailable.append(schema);
    }
    // If only "quarn_bins" fails, available holds the other four names and settingsStore becomes
    // true; if "settings" fails, the settings stay at their current level.
    if (outcome.available.contains(QStringLiteral("settings"))) {
        // The user's settings follow the user to every workstation: from here on they are read and
        // written in the database.
        Settings::instance()->installStore(Settings::Level::Database, std::make_unique<Quarn::SettingsStore>());
        Settings::instance()->setCurrentLevel(Settings::Level::Database);
        outcome.settingsStore = true;
    }
    return outcome;
}
