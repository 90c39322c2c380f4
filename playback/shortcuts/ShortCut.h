#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QKeySequence>

class QAction;

// One keyboard command of the shortcut registry: an id such as "playback/toggle_play" and the
// action that carries its text, icon and keys. Copied freely; the action is owned by the registry.
struct ShortCut
{
    QString id; // empty in the entry that lookups return for "not found"
    QString text;
    QString description;
    bool editable = true; // false: reserved, its keys can be neither changed nor taken over
    bool toolbarAllowed = true;
    bool onToolbar = false; // meaningful only inside a sandbox
    QAction* action = nullptr;
    QList<QKeySequence> keys; // in force, the first one primary
    QList<QKeySequence> defaultKeys;

    bool isValid() const { return !id.isEmpty() && action; }

    // Same length and equal sequences at each position: order counts.
    static bool keysEqual(const QList<QKeySequence>& a, const QList<QKeySequence>& b) { return a == b; }
};
