#pragma once

#include "playback/shortcuts/ShortCutToolbar.h"

#include <QtCore/QList>
#include <QtGui/QPixmap>
#include <QtWidgets/QToolBar>

class QAction;

// The main window's tool bar of user-chosen shortcut actions. The user actions form one block, in the
// user's order; a logo that turns with the bar's orientation sits at its far end. Dragging a button
// along the bar moves it live under the pointer, dragging it off the bar removes it; after every drop
// and every drag that leaves the bar the order is stored in the shortcut registry under the bar's id.
class QuarnToolbar : public QToolBar, public ShortCutToolbar
{
    Q_OBJECT

public:
    QuarnToolbar(QWidget* parent, int toolbarId);
    ~QuarnToolbar() override;

    int toolbarId() const;
    // The actions added through addUserAction, in their order on the bar.
    QList<QAction*> userActions() const;

    // Places the action right after the last user action (before the bar's first item, i.e. the logo,
    // when there are none yet) and shows the bar.
    void addUserAction(QAction* action);
    void removeUserAction(QAction* action);
    // The logo shown while the bar has that orientation.
    void setLogo(const QPixmap& logo, Qt::Orientation orientation);
    // The widget at the far end of the bar holding the logo; null before the first setLogo.
    QWidget* logoContainer() const;

    // The registry's stored list of this bar.
    int index() const override { return toolbarId(); }
    QList<QAction*> shortCutActions() const override { return userActions(); }
    void addShortCutAction(QAction* action) override { addUserAction(action); }
    void removeShortCutAction(QAction* action) override { removeUserAction(action); }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    class QuarnToolbarPrivate;
    QuarnToolbarPrivate* d; // a QObject child of the bar
};
