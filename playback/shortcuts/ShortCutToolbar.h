#pragma once

#include <QtCore/QList>

class QAction;

// The tool bar whose membership a shortcut sandbox edits. The tool bar widget implements it; its index
// is the n of its stored list ("shortcuts/toolbars/n").
class ShortCutToolbar
{
public:
    virtual ~ShortCutToolbar() = default;
    virtual int index() const = 0;
    // The actions the tool bar shows now.
    virtual QList<QAction*> shortCutActions() const = 0;
    virtual void addShortCutAction(QAction* action) = 0;
    virtual void removeShortCutAction(QAction* action) = 0;
};
