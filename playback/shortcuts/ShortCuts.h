#pragma once

#include "playback/shortcuts/ShortCut.h"

#include <QtCore/QObject>
#include <QtGui/QIcon>

#include <memory>

class QAction;

// The process-wide catalogue of the program's keyboard commands. Each entry owns one QAction;
// code that offers a command asks for the action by id, adds it to a widget and connects its
// triggered() signal: the registry never decides what a command does. The user's keys persist
// under "shortcuts/<id>" (only while they differ from the defaults), tool bar lists under
// "shortcuts/toolbars/<n>". GUI thread only.
class ShortCuts : public QObject
{
    Q_OBJECT

public:
    // The registry, made with its built-in entries on first use.
    static ShortCuts* instance();

    // A registry of its own with the built-in entries and the user's stored keys, as the program
    // makes it at start.
    explicit ShortCuts(QObject* parent = nullptr);
    ~ShortCuts() override;

    // The action of the first entry with the id; null with a warning when there is none.
    QAction* action(const QString& id) const;
    // A copy of the first entry whose action is this one; the empty entry when none.
    ShortCut shortCutForAction(const QAction* action) const;
    // Copies of all entries in registration order.
    QList<ShortCut> shortCuts() const;

    // Registers a new editable entry; true when its action was made.
    bool addShortCut(const QString& id, const QString& text, const QString& description, const QIcon& icon,
                     const QList<QKeySequence>& keys);
    bool addShortCut(const QString& id, const QString& text, const QString& description, const QIcon& icon,
                     const QKeySequence& key);

    // An icon of the resource images: active, normal and selected, each for state Off; a path
    // that does not load is warned about and left out.
    static QIcon createIcon(const QString& activePath, const QString& normalPath,
                            const QString& selectedPath = QString());
    static Qt::KeyboardModifier commandModifier() { return Qt::ControlModifier; }

    // Changes a valid entry's keys, text and description and its action's icon and shortcuts; keys
    // equal to the defaults remove the stored value, others are stored.
    void setShortCut(const QString& id, const QString& text, const QString& description, const QIcon& icon,
                     const QList<QKeySequence>& keys);
    // Deletes a valid entry's action and drops the entry; its stored keys stay for a later registration.
    void removeShortCut(const QString& id);
    void setReserved(const QString& id, bool reserved);
    void setToolbarAllowed(const QString& id, bool allowed);

    // The stored list of tool bar n, as valid entries in stored order.
    QList<ShortCut> toolbarShortCuts(int toolbar) const;
    // Moves the id to the end of the stored list (valid entries that may be placed only).
    void addToToolbar(int toolbar, const QString& id);
    void removeFromToolbar(int toolbar, const QString& id);
    void clearToolbar(int toolbar);

private:
    class ShortCutsPrivate;
    ShortCutsPrivate* d; // a QObject child: the parent of every action
};
