/*
 * Copies the registry's entries into a map keyed by id, lets an editor change that copy, and
 * carries the result back when apply() is called. Until then neither the registry nor the tool bar
 * changes. apply() makes three passes: drop entries the map lacks, update or register those it
 * holds, then match the tool bar to the onToolbar flags. Registry and tool bar are plain pointers
 * that must still be alive at that point.
 */
#include "playback/shortcuts/ShortCutsSandbox.h"

#include "playback/PlaybackLogging.h"
#include "playback/shortcuts/ShortCutToolbar.h"
#include "playback/shortcuts/ShortCuts.h"

#include <QtWidgets/QAction>

ShortCutsSandbox::ShortCutsSandbox(ShortCutToolbar* toolbar, QObject* parent)
    : ShortCutsSandbox(ShortCuts::instance(), toolbar, parent)
{}

ShortCutsSandbox::ShortCutsSandbox(ShortCuts* registry, ShortCutToolbar* toolbar, QObject* parent)
    : QObject(parent)
    , m_registry(registry)
    , m_toolbar(toolbar)
{
    for (const ShortCut& entry : m_registry->shortCuts())
        m_entries.insert(entry.id, entry);
    if (!m_toolbar)
        return;
    for (const ShortCut& listed : m_registry->toolbarShortCuts(m_toolbar->index())) {
        auto found = m_entries.find(listed.id);
        if (found != m_entries.end())
            found->onToolbar = true;
    }
}

ShortCutsSandbox::~ShortCutsSandbox() = default;

const ShortCut& ShortCutsSandbox::shortCut(const QString& id) const
{
    // The reference points into the map or at m_empty; copy the entry before removing it from the
    // sandbox.
    auto found = m_entries.constFind(id);
    return found == m_entries.constEnd() ? m_empty : *found;
}

const ShortCut& ShortCutsSandbox::shortCutForKeySequence(const QKeySequence& key) const
{
    // Sequences compare whole: Ctrl+K does not find an entry whose key is Ctrl+K, Ctrl+C.
    for (const ShortCut& entry : m_entries) {
        if (entry.keys.contains(key))
            return entry;
    }
    return m_empty;
}

void ShortCutsSandbox::addShortCut(const ShortCut& entry)
{
    if (entry.id.isEmpty()) {
        qCWarning(Playback::lcShortCuts) << "ShortCutsSandbox::addShortCut: tried to add a shortcut without an id";
        return;
    }
    m_entries.insert(entry.id, entry);
    emit shortCutsChanged();
}

void ShortCutsSandbox::removeShortCut(const QString& id)
{
    if (!m_entries.remove(id)) {
        qCWarning(Playback::lcShortCuts).noquote()
            << "ShortCutsSandbox::removeShortCut: tried to remove an unknown shortcut" << id;
        return;
    }
    emit shortCutsChanged();
}

void ShortCutsSandbox::apply()
{
    // Entries the sandbox dropped leave the registry and the tool bar.
    for (const ShortCut& entry : m_registry->shortCuts()) {
        if (shortCut(entry.id).isValid())
            continue;
        // The action leaves the tool bar while its pointer is still good, since removeShortCut()
        // below deletes it. The loop runs over copies, so dropping registry entries does not
        // disturb it.
        if (m_toolbar && entry.action) {
            m_toolbar->removeShortCutAction(entry.action);
            m_registry->removeFromToolbar(m_toolbar->index(), entry.id);
        }
        m_registry->removeShortCut(entry.id);
    }

    for (const ShortCut& entry : qAsConst(m_entries)) {
        if (QAction* action = m_registry->action(entry.id)) {
            m_registry->setShortCut(entry.id, entry.text, entry.description, action->icon(), entry.keys);
            continue;
        }
        // Registered without a key; setShortCut() below then hands over the sandbox's keys. The
        // two flags are written on this path only, so an entry the registry already had keeps its
        // own.
        if (!m_registry->addShortCut(entry.id, entry.text, entry.description, QIcon(), QKeySequence()))
            continue;
        m_registry->setReserved(entry.id, !entry.editable);
        m_registry->setToolbarAllowed(entry.id, entry.toolbarAllowed);
        const QAction* added = m_registry->action(entry.id);
        m_registry->setShortCut(entry.id, entry.text, entry.description, added->icon(), entry.keys);
    }

    if (!m_toolbar)
        return;
    for (const ShortCut& entry : qAsConst(m_entries)) {
        QAction* action = nullptr;
        // Finds the first entry with the id, as action() would, but without its warning when
        // registration failed above.
        for (const ShortCut& candidate : m_registry->shortCuts()) {
            if (candidate.id == entry.id) {
                action = candidate.action;
                break;
            }
        }
        if (!action)
            continue;
        // Only differences are written, because addToToolbar() moves an id to the end of the
        // stored list. With b and c listed and shown and a newly chosen, the list becomes b, c, a.
        const bool shown = m_toolbar->shortCutActions().contains(action);
        if (shown && !entry.onToolbar) {
            m_toolbar->removeShortCutAction(action);
            m_registry->removeFromToolbar(m_toolbar->index(), entry.id);
        } else if (!shown && entry.onToolbar) {
            m_toolbar->addShortCutAction(action);
            m_registry->addToToolbar(m_toolbar->index(), entry.id);
        }
    }
}
