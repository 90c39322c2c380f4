#pragma once

#include "records/session/Apps.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

// What the project tree's context menu depends on. With at most one selected row the menu is that of
// the target (the selected row, else the one project shown); with more it offers the bulk actions.
struct ProjectMenuContext
{
    // The tree's item kinds, as the project model reports them.
    enum Kind { NoKind = 0, RootKind = 1, ProjectKind = 2, EntryKind = 3, FolderKind = 4 };

    int selectedRows = 0;
    // The target: its kind, whether the user may change it, and its text as the tree shows it.
    int kind = NoKind;
    bool readOnly = false;
    QString text;
    // The clipboard holds a copied sequence.
    bool clipboardHasSequences = false;
    // A folder target shows rows under it.
    bool hasChildren = false;
    // An entry target: holds a valid sequence; its media can be reached from this computer.
    bool hasValidSequence = false;
    bool hasAccessibleMedia = false;
    // The automation templates offered for the target's entry; empty when the service is not available.
    QStringList automationTemplates;
    // Several rows: how many of them may be deleted (not read-only, not projects).
    int deletableRows = 0;
    // The user's rights (an administrator's are all set).
    Quarn::Features rights;
};

// One entry of the menu: an item runs the named slot of the view's private part; a submenu has items.
struct ProjectMenuItem
{
    QString text;
    QByteArray slot;
    QList<ProjectMenuItem> items;
    // What the slot acts on beyond the target (an automation template's name, unescaped).
    QString value;
};

// The context menu, top to bottom, with its texts as shown ("&" of names doubled); empty when no
// menu is shown. A pure function of its context.
QList<ProjectMenuItem> projectViewMenu(const ProjectMenuContext& context);
