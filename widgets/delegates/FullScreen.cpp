/*
 * Switches a window in or out of full screen and, on leaving, fits its geometry into the screen
 * with a margin.
 */
#include "widgets/delegates/FullScreen.h"

#include "widgets/WidgetsLogging.h"

#include <QtGui/QScreen>
#include <QtWidgets/QWidget>

void toggleFullScreen(QWidget* window)
{
    if (!window)
        return;
    // Exclusive or flips just these two bits; a maximised state, for instance, is kept.
    window->setWindowState(window->windowState() ^ (Qt::WindowFullScreen | Qt::WindowActive));
    if (window->windowState().testFlag(Qt::WindowFullScreen))
        return;
    const QScreen* screen = window->screen();
    if (!screen)
        return;
    const QRect d = screen->geometry();
    QRect g = window->geometry();
    qCDebug(Widgets::lcViews) << "\ndesktop:" << d << "window:" << g;
    // setLeft and setTop move one edge and so shrink the window, while moveLeft and moveTop below
    // keep its size.
    if (g.x() < d.left() + 20)
        g.setLeft(d.left() + 20);
    if (g.top() < d.top() + 30)
        g.setTop(d.top() + 30);
    if (g.right() > d.left() + d.width() - 20)
        g.moveLeft(d.left() + 20);
    if (g.bottom() > d.top() + d.height() - 40)
        g.moveTop(d.top() + 30);
    // Still too wide after the move: on a screen 1920 wide at 0, a left edge of 20 gives a right
    // edge of 1900.
    if (g.right() > d.right() - 20)
        g.setRight(g.left() + d.width() - 40);
    if (g.bottom() > d.bottom() - 40)
        g.setBottom(g.top() + d.height() - 70);
    if (g != window->geometry()) {
        qCDebug(Widgets::lcViews) << "new window:" << g;
        window->setGeometry(g);
    }
}
