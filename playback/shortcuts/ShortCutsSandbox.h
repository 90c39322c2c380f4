#pragma once

#include "playback/shortcuts/ShortCut.h"

#include <QtCore/QMap>
#include <QtCore/QObject>

class ShortCuts;
class ShortCutToolbar;

// An editable copy of every registry entry and of one tool bar's membership. The shortcut editor
// works on it; apply() writes it into the registry in one step.
class ShortCutsSandbox : public QObject
{
    Q_OBJECT

public:
    // A copy of the process-wide registry; without a tool bar no membership is edited.
    ShortCutsSandbox(ShortCutToolbar* toolbar, QObject* parent = nullptr);
    // A copy of the given registry.
    ShortCutsSandbox(ShortCuts* registry, ShortCutToolbar* toolbar, QObject* parent = nullptr);
    ~ShortCutsSandbox() override;

    // The entry, or an empty entry for an id the sandbox does not hold.
    const ShortCut& shortCut(const QString& id) const;
    // The first entry in id order holding an equal sequence at any position.
    const ShortCut& shortCutForKeySequence(const QKeySequence& key) const;
    QList<ShortCut> shortCuts() const { return m_entries.values(); }

    // Inserts or replaces the entry under its id; an empty id is refused with a warning.
    void addShortCut(const ShortCut& entry);
    void removeShortCut(const QString& id);

    // Writes the sandbox into the registry, its settings and the tool bar; the sandbox stays as it is.
    void apply();

signals:
    void shortCutsChanged();

private:
    ShortCuts* m_registry;
    ShortCutToolbar* m_toolbar;
    QMap<QString, ShortCut> m_entries;
    ShortCut m_empty;
};
