/*
 * Holds a channel's list of sources and its current source, and keeps the ingest server and the
 * settings in step with them. Changes from outside go through setSources and
 * setCurrentInputSource, which both end in storeSources; single adds and removes change the list
 * and the server but store nothing. Server calls are made only while the acquired flag is set or
 * when the flag flips. After a reset, the next non-empty refresh reads the stored sources back
 * instead of matching the emptied list.
 */
#include "ingest/capture/Input.h"

#include "core/settings/Settings.h"
#include "rpc/ingestserver/IngestServerProxy.h"

#include <QtCore/QVariantList>

namespace Ingest {

namespace {

Key inputSettingKey(Key group, const char* name)
{
    return Key::join(group, registerSettingsKey(name));
}

} // namespace

Input::Input(int channel)
    : LoggingObject(QStringLiteral("Ingest::Input"), QStringLiteral("ch %1").arg(channel))
    , m_channel(channel)
{}

Input::~Input() = default;

void Input::setSettingsGroup(Key group)
{
    m_settingsGroup = group;
}

void Input::setServer(Server* server)
{
    debug() << "setSever:" << server;
    m_server = server;
}

// The QPointer turns null when the server object is deleted, so callers and the methods here must
// expect null at any time.
Server* Input::server() const
{
    return m_server.data();
}

// Sources are the same when their uuids are equal; a differing name or other property does not
// count.
bool Input::containsSource(const Source& source) const
{
    for (const Source& listed : m_sources)
        if (listed.uuid() == source.uuid())
            return true;
    return false;
}

bool Input::hasVtrControl() const
{
    for (const Source& listed : m_sources)
        if (listed.vtrControl())
            return true;
    return false;
}

bool Input::addSource(const Source& source)
{
    if (containsSource(source)) {
        info() << "addSource: already have source" << source.displayName();
        return false;
    }
    debug() << "Input::addSource" << source << source.uuid();
    // The server is asked before the list changes, so a refusal leaves the list as it was. Without
    // a server acquireSource fails too, so an acquired input then adds nothing.
    if (m_acquired && !acquireSource(source)) {
        info() << "addSource: couldn't acquire source" << source.displayName();
        return false;
    }
    m_sources.append(source);
    return true;
}

bool Input::removeSource(const Source& source)
{
    if (!containsSource(source)) {
        info() << "removeSource: don't have source" << source.displayName();
        return false;
    }
    QList<Source> kept;
    for (const Source& listed : qAsConst(m_sources))
        if (listed.uuid() != source.uuid())
            kept.append(listed);
    m_sources = kept;
    // One release goes out for the uuid, even when several entries of it were dropped.
    if (m_acquired)
        releaseSource(source);
    return true;
}

void Input::setSources(const QList<Source>& sources)
{
    debug() << "setSources";
    // A list set explicitly replaces the stored one, so a restore still pending from a reset must
    // not run later and undo it.
    m_restorePending = false;
    for (const Source& source : sources)
        debug() << source.displayName();
    auto listedIn = [](const QList<Source>& list, const Source& source) {
        for (const Source& listed : list)
            if (listed.uuid() == source.uuid())
                return true;
        return false;
    };
    // removeSource replaces m_sources, so the loop walks a copy. With A, B listed and C, B given,
    // A is removed, B is left alone on the server and C is added.
    const QList<Source> old = m_sources;
    for (const Source& source : old)
        if (!listedIn(sources, source))
            removeSource(source);
    for (const Source& source : sources)
        if (!containsSource(source))
            addSource(source);
    // The steps above leave B, C in that example; this assignment gives the requested order C, B.
    // It also swaps kept entries for the given ones, whose other properties may be newer.
    m_sources = sources;
    storeSources();
}

void Input::setCurrentInputSource(const Source& source)
{
    debug() << "setCurrentInputSource:" << source.displayName();
    if (source.isValid() && !containsSource(source))
        warning() << "setting a current source that isn't one of the sources";
    m_currentSource = source;
    storeSources();
}

void Input::refreshSources(const QList<Source>& available)
{
    debug() << "refreshSources";
    if (available.isEmpty())
        return;
    // A restore sets the current source as well, so nothing below is needed after it. With an
    // invalid group there is nothing to read, and the usual matching runs on whatever is listed.
    if (m_restorePending && m_settingsGroup.isValid()) {
        restoreSources(available);
        return;
    }
    setSources(Source::matchSources(m_sources, available));
    const Source current = Source::matchingSource(available, m_currentSource, false);
    setCurrentInputSource(current.isValid() ? current : Source());
}

void Input::restoreSources(const QList<Source>& available)
{
    debug() << "restoreSources";
    if (!m_settingsGroup.isValid())
        return;
    // Both values are read before anything is set: setSources stores the current source along with
    // the list, and after a reset that is still an empty one.
    Settings* settings = Settings::instance();
    const QVariant storedCurrent = settings->value(inputSettingKey(m_settingsGroup, "input-current-source"));
    Source current = storedCurrent.canConvert<Source>() ? storedCurrent.value<Source>() : Source();
    QList<Source> stored;
    for (const QVariant& value : settings->value(inputSettingKey(m_settingsGroup, "input-sources")).toList())
        if (value.canConvert<Source>())
            stored.append(value.value<Source>());
    debug() << "restored:" << current.name();
    for (const Source& source : qAsConst(stored))
        debug() << source.name();
    // With nothing to match against, the stored values are taken directly: no source is acquired,
    // nothing is written, and a pending restore stays pending for the next refresh.
    if (available.isEmpty()) {
        m_currentSource = current;
        m_sources = stored;
    } else {
        const Source matched = Source::matchingSource(available, current, false);
        current = matched.isValid() ? matched : Source();
        stored = Source::matchSources(stored, available);
        debug() << "restoreSources: after match:" << current.name();
        for (const Source& source : qAsConst(stored))
            debug() << source.name();
        // This call already stores once, with the old current source; the next one stores again
        // with the matched source. The list goes first so that the current source is found in it
        // and no warning is logged.
        setSources(stored);
        setCurrentInputSource(current);
    }
    debug() << "restoreSources" << m_currentSource.name();
    for (const Source& source : qAsConst(m_sources))
        debug() << source.name();
}

void Input::storeSources()
{
    debug() << "storeSources:" << m_currentSource.name();
    for (const Source& source : qAsConst(m_sources))
        debug() << source.name();
    if (!m_settingsGroup.isValid())
        return;
    QVariantList list;
    for (const Source& source : qAsConst(m_sources))
        list.append(QVariant::fromValue(source));
    Settings* settings = Settings::instance();
    // Both keys are written together whichever of the two changed.
    settings->setValue(inputSettingKey(m_settingsGroup, "input-current-source"), QVariant::fromValue(m_currentSource));
    settings->setValue(inputSettingKey(m_settingsGroup, "input-sources"), list);
}

void Input::setAcquired(bool acquired)
{
    if (acquired == m_acquired)
        return;
    // The flag changes even without a server, and later adds and removes go by it.
    m_acquired = acquired;
    if (!m_server)
        return;
    const QList<Source> listed = m_sources;
    for (const Source& source : listed) {
        if (acquired)
            acquireSource(source);
        else
            releaseSource(source);
    }
}

bool Input::acquireSource(const Source& source)
{
    if (!m_server)
        return false;
    const bool acquired = m_server->acquireSource(source, m_channel);
    if (!acquired)
        warning() << "could not acquire source:" << source.name();
    return acquired;
}

bool Input::releaseSource(const Source& source)
{
    if (!m_server)
        return false;
    // The proxy catches and logs the server's exceptions itself.
    m_server->releaseSource(source, m_channel);
    return true;
}

// The acquired flag, the server and the settings group are kept; only the sources go.
void Input::reset()
{
    debug() << "reset";
    m_currentSource = Source();
    m_sources.clear();
    m_restorePending = true;
}

} // namespace Ingest
