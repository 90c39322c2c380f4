#pragma once

#include "core/logging/LoggingObject.h"
#include "core/settings/SettingsKey.h"
#include "rpc/ingest/IngestSource.h"

#include <QtCore/QList>
#include <QtCore/QPointer>

namespace Ingest {

class Server;

// The sources a capture channel records from, in recording order, and the one shown and controlled.
// While acquired, sources entering the list are acquired on the channel's ingest server and those
// leaving it released. Both are kept under the channel's settings group ("input-sources",
// "input-current-source"); nothing is stored while the group is invalid. Nothing is released at
// destruction: the channel's shutdown decides. Main thread.
class Input : public LoggingObject
{
public:
    explicit Input(int channel);
    ~Input() override;

    void setSettingsGroup(Key group);
    void setServer(Server* server);
    Server* server() const;

    // False when already listed, or when acquired and the server refuses it.
    bool addSource(const Source& source);
    // Drops every entry of the source's uuid; false when it was not listed.
    bool removeSource(const Source& source);
    // Removes, adds, then takes the list exactly as given (a source the server refused stays) and stores.
    void setSources(const QList<Source>& sources);
    // Taken even when not listed (with a warning); stored.
    void setCurrentInputSource(const Source& source);
    // Each listed source and the current one replaced by its match among the available ones (by uuid,
    // else device name and number); unmatched ones are dropped. An empty list changes nothing. After a
    // reset the stored sources are matched instead (restoreSources), so that a reconnect does not
    // store the emptied list over them.
    void refreshSources(const QList<Source>& available);
    // Reads the stored sources; matched and stored again only when available is not empty.
    void restoreSources(const QList<Source>& available);
    void storeSources();
    // Acquires or releases every listed source on the server when the flag changes.
    void setAcquired(bool acquired);
    bool isAcquired() const { return m_acquired; }
    bool acquireSource(const Source& source);
    // True even when the server raised: a release is not retried.
    bool releaseSource(const Source& source);
    bool containsSource(const Source& source) const;
    bool hasVtrControl() const;

    // Empties both without touching the server or the settings, as when its connection is gone; the
    // next refresh with available sources restores the stored ones.
    void reset();

    QList<Source> sources() const { return m_sources; }
    Source currentSource() const { return m_currentSource; }
    int channel() const { return m_channel; }

private:
    bool m_acquired = false;
    Key m_settingsGroup;
    Source m_currentSource;
    int m_channel = -1;
    QPointer<Server> m_server;
    QList<Source> m_sources;
    // Set by reset: the list is empty only because the server went away, not by the user's choice.
    bool m_restorePending = false;
};

} // namespace Ingest
