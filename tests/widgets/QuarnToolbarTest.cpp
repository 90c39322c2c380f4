/*
 * Drives a real toolbar with synthetic mouse and drag events and checks what it shows against what
 * ShortCuts has stored for it. Bar builds a filled, laid out toolbar, at() turns a button's id and
 * half into a point on it, and sendDrag() delivers a drag event there and reports whether it was
 * accepted. The actions come from the ShortCuts singleton, so the tests share them, while init()
 * gives every run of a test function a settings file of its own to start from. Positions are read
 * from the layout, which therefore has to be activated after a change and before the next lookup.
 */
#include "widgets/toolbar/QuarnToolbar.h"

#include "core/settings/IniSettingsStore.h"
#include "core/settings/Settings.h"
#include "playback/shortcuts/ShortCuts.h"
#include "testing/TestRegistry.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QFile>
#include <QtCore/QLatin1Char>
#include <QtCore/QMap>
#include <QtCore/QMimeData>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QSize>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtGui/QPainter>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLayout>

namespace QuarnToolbarTests {

// The same ids serve for looking up actions and as the expected orders, so the tests compare ids
// rather than translated texts or pointers.
const QString togglePlay = QStringLiteral("playback/toggle_play");
const QString rewind = QStringLiteral("playback/rewind");
const QString ffwd = QStringLiteral("playback/ffwd");

// The action belongs to the singleton, not to a bar: the object spied on or looked up here is the
// same one that sits on the toolbar.
QAction* registered(const QString& id)
{
    return ShortCuts::instance()->action(id);
}

// An action that is no shortcut, such as the logo's, is expected to give an empty id;
// dragAlongTheBar() relies on that to strip it.
QStringList idsOf(const QList<QAction*>& actions)
{
    QStringList ids;
    for (QAction* action : actions)
        ids.append(ShortCuts::instance()->shortCutForAction(action).id);
    return ids;
}

// Reads the list kept by ShortCuts and looks at no widget, so a test can tell an order that is
// merely shown from one that was stored.
QStringList storedIds(int toolbar)
{
    QStringList ids;
    for (const ShortCut& entry : ShortCuts::instance()->toolbarShortCuts(toolbar))
        ids.append(entry.id);
    return ids;
}

// The fill is needed because a new QPixmap has undefined contents.
QPixmap filledPixmap(const QSize& size, const QColor& colour)
{
    QPixmap pixmap(size);
    pixmap.fill(colour);
    return pixmap;
}

// A bar of id 7 holding toggle play, rewind and fast forward, a logo at its end, shown and laid out.
struct Bar
{
    explicit Bar(Qt::Orientation orientation)
        : bar(nullptr, 7)
    {
        // Both logos are set whatever the orientation, with mirrored sizes, so that a test can
        // turn the bar and recognise by size which one is shown.
        bar.setOrientation(orientation);
        bar.setLogo(filledPixmap(QSize(60, 24), Qt::darkBlue), Qt::Horizontal);
        bar.setLogo(filledPixmap(QSize(24, 60), Qt::darkRed), Qt::Vertical);
        for (const QString& id : {togglePlay, rewind, ffwd})
            bar.addUserAction(registered(id));
        // 400 pixels lengthwise leave space between the three buttons and the logo at the far end.
        bar.resize(orientation == Qt::Horizontal ? QSize(400, 40) : QSize(40, 400));
        bar.show();
        // Forces the layout now instead of on a later event; without it at() could read button
        // positions that are not yet computed.
        bar.layout()->activate();
    }

    // Null when the action is not on the bar, as after a drag that left it.
    QWidget* button(const QString& id) const { return bar.widgetForAction(registered(id)); }

    // The point in the given half of the id's button, in the bar's coordinates.
    QPoint at(const QString& id, bool secondHalf) const
    {
        // Points at a quarter or three quarters of the button's length, clear of the middle where
        // the halves meet. A horizontal button with left 10 and width 40 gives x = 10 + 10 = 20
        // for the first half and 10 + 30 = 40 for the second. The layout must be up to date.
        const QRect geometry = bar.actionGeometry(registered(id));
        const qreal fraction = secondHalf ? 0.75 : 0.25;
        if (bar.orientation() == Qt::Horizontal)
            return QPoint(geometry.left() + int(geometry.width() * fraction), geometry.center().y());
        return QPoint(geometry.center().x(), geometry.top() + int(geometry.height() * fraction));
    }

    // Leaves the button down, which is the state a drag starts from; the caller has to send the
    // release.
    void press(const QString& id) { QTest::mousePress(button(id), Qt::LeftButton, {}, QPoint(3, 3)); }

    QuarnToolbar bar;
};

// Sends one drag event straight to the target, with no real drag running. The position is in the
// target's coordinates. The accepted flag is cleared first, so true means that a handler accepted
// the event.
bool sendDrag(QWidget* target, QEvent::Type type, const QPoint& at, const QString& text)
{
    // May live on the stack, since sendEvent() returns only after the event has been handled.
    QMimeData data;
    data.setText(text);
    if (type == QEvent::DragEnter) {
        QDragEnterEvent event(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        event.setAccepted(false);
        QCoreApplication::sendEvent(target, &event);
        return event.isAccepted();
    }
    if (type == QEvent::DragMove) {
        QDragMoveEvent event(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        event.setAccepted(false);
        QCoreApplication::sendEvent(target, &event);
        return event.isAccepted();
    }
    if (type == QEvent::Drop) {
        QDropEvent event(at, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        event.setAccepted(false);
        QCoreApplication::sendEvent(target, &event);
        return event.isAccepted();
    }
    // A leave event carries neither position nor data, so both arguments go unused and the result
    // says nothing about the target.
    QDragLeaveEvent event;
    QCoreApplication::sendEvent(target, &event);
    return true;
}

class QuarnToolbarTest : public QObject
{
    Q_OBJECT

private:
    // Shared by all test functions; the directory and the files in it go with the test object.
    QTemporaryDir m_dir;

private slots:
    // Qt Test calls this before each data row, not just once per function. Rows of one function
    // share a file name, so the old file is removed, or a row would start with the toolbar lists
    // stored by the row before it. The settings are shut down first, so that the file is replaced
    // while no store is installed.
    void init()
    {
        Settings::instance()->shutdown();
        const QString file = m_dir.filePath(QStringLiteral("%1.ini").arg(QTest::currentTestFunction()));
        QFile::remove(file);
        Settings::instance()->installStore(Settings::Level::Local, std::make_unique<Core::IniSettingsStore>(file));
        Settings::instance()->setCurrentLevel(Settings::Level::Local);
    }

    // Runs after each row, also when a check in it failed.
    void cleanup() { Settings::instance()->shutdown(); }

    // The distance is measured in a straight line: (12, 15) is the root of 144 + 225 = 369, about
    // 19.2 pixels, and (12, 16) is the root of 144 + 256 = 400, exactly 20, which is already far
    // enough. A drag needs both this distance and the delay.
    void pressAndMove_data()
    {
        QTest::addColumn<QPoint>("move");
        QTest::addColumn<bool>("held"); // the button stays pressed past the drag's delay
        QTest::addColumn<bool>("dragged");
        QTest::newRow("19 pixels across, released: a click") << QPoint(19, 0) << false << false;
        QTest::newRow("just under 20 pixels aslant, released: a click") << QPoint(12, 15) << false << false;
        QTest::newRow("20 pixels, released within the delay: still a click") << QPoint(0, 20) << false << false;
        QTest::newRow("19 pixels across, held: no drag") << QPoint(19, 0) << true << false;
        QTest::newRow("20 pixels aslant, held: a drag") << QPoint(12, 16) << true << true;
    }

    // A drag can't be watched directly, so its traces are checked: a released button must have
    // triggered its action once, and a held one shows by the bar's answer to a drag enter whether
    // a drag has run.
    void pressAndMove()
    {
        QFETCH(QPoint, move);
        QFETCH(bool, held);
        QFETCH(bool, dragged);
        Bar b(Qt::Horizontal);
        // A large button keeps the moves inside it, so that a release there is a click.
        b.button(rewind)->setMinimumSize(60, 60);
        b.bar.resize(400, 70);
        b.bar.layout()->activate();
        QSignalSpy triggered(registered(rewind), &QAction::triggered);

        QWidget* button = b.button(rewind);
        // From here the moves end at (29, 10), (22, 25), (10, 30) and (22, 26), all inside the 60
        // by 60 button.
        const QPoint start(10, 10);
        QTest::mousePress(button, Qt::LeftButton, {}, start);
        // Built by hand so that it names the left button as held down during the move, with no
        // button as its cause.
        QMouseEvent moveEvent(QEvent::MouseMove, start + move, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &moveEvent);
        if (!held)
            QTest::mouseRelease(button, Qt::LeftButton, {}, start + move);
        // Three times the drag's delay, counted by a timer started after the move: timers fire in the
        // order they fall due, so once this one has, the drag's has too, however late a busy machine
        // runs them.
        bool delayPassed = false;
        QTimer::singleShot(150, &b.bar, [&] { delayPassed = true; });
        // Waiting runs the event loop, without which the drag's timer could not fire either. The
        // wait ends once the flag is set; 10 seconds is just the upper limit.
        QVERIFY(QTest::qWaitFor([&] { return delayPassed; }, 10000));
        if (held) {
            // A drag that ran (and ended at once: this platform has no drag and drop) let go of the
            // button's action; without one the bar still takes it back.
            QCOMPARE(sendDrag(&b.bar, QEvent::DragEnter, b.at(rewind, false), registered(rewind)->text()), !dragged);
            // Released only after the drag enter above, because the bar refuses a drag while none
            // of its buttons is pressed.
            QTest::mouseRelease(button, Qt::LeftButton, {}, start + move);
        } else {
            QCOMPARE(triggered.count(), 1);
        }
        // Holds for all rows: even a drag that ran and ended elsewhere leaves the order as it was.
        QCOMPARE(idsOf(b.bar.userActions()), (QStringList{togglePlay, rewind, ffwd}));
    }

    // Each row starts with toggle play, rewind, fast forward and drags toggle play. The same steps
    // run in both orientations, since halves are measured along the bar: left and right, or top
    // and bottom.
    void dragAlongTheBar_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QStringList>("steps"); // "move id half", "enter id half", "leave", "drop"
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QStringList>("stored"); // after the last step; "-" when nothing was stored
        for (int orientation : {int(Qt::Horizontal), int(Qt::Vertical)}) {
            const QByteArray name = orientation == Qt::Horizontal ? "horizontal: " : "vertical: ";
            QTest::newRow(QByteArray(name + "over itself").constData())
                << orientation << QStringList{"move toggle 1", "move toggle 2"} << QStringList{togglePlay, rewind, ffwd}
                << QStringList{"-"};
            // The first half of rewind means "before rewind", which is where toggle play already
            // is, so nothing changes and nothing is stored.
            QTest::newRow(QByteArray(name + "first half of the next one stays put").constData())
                << orientation << QStringList{"move rewind 1"} << QStringList{togglePlay, rewind, ffwd}
                << QStringList{"-"};
            QTest::newRow(QByteArray(name + "second half of the next one moves after it, dropped").constData())
                << orientation << QStringList{"move rewind 2", "drop"} << QStringList{rewind, togglePlay, ffwd}
                << QStringList{rewind, togglePlay, ffwd};
            // After "rewind 2" the order is rewind, toggle, ffwd. "ffwd 1" asks for the place
            // before ffwd, which toggle play already has, and "ffwd 2" moves it to the end.
            QTest::newRow(QByteArray(name + "along to the end of the block").constData())
                << orientation << QStringList{"move rewind 2", "move ffwd 1", "move ffwd 2", "drop"}
                << QStringList{rewind, ffwd, togglePlay} << QStringList{rewind, ffwd, togglePlay};
            // There is no drop here: leaving the bar must by itself remove the action and store
            // the shorter list.
            QTest::newRow(QByteArray(name + "off the bar removes it").constData())
                << orientation << QStringList{"move rewind 2", "leave"} << QStringList{rewind, ffwd}
                << QStringList{rewind, ffwd};
            // Leaving reduces the bar to rewind, ffwd; coming back over the first half of ffwd
            // inserts toggle play before it.
            QTest::newRow(QByteArray(name + "off and back over the first half of a button").constData())
                << orientation << QStringList{"leave", "enter ffwd 1", "drop"} << QStringList{rewind, togglePlay, ffwd}
                << QStringList{rewind, togglePlay, ffwd};
            QTest::newRow(QByteArray(name + "off and back over the second half of the last button").constData())
                << orientation << QStringList{"leave", "enter ffwd 2", "drop"} << QStringList{rewind, ffwd, togglePlay}
                << QStringList{rewind, ffwd, togglePlay};
        }
    }

    // Plays the steps as events, then compares three things: the actions on the bar, the stored
    // ids, and a second bar filled from those ids.
    void dragAlongTheBar()
    {
        QFETCH(int, orientation);
        QFETCH(QStringList, steps);
        QFETCH(QStringList, order);
        QFETCH(QStringList, stored);
        const QMap<QString, QString> ids{{"toggle", togglePlay}, {"rewind", rewind}, {"ffwd", ffwd}};
        Bar b{Qt::Orientation(orientation)};
        // Emptied after Bar has added its actions, so that whatever is stored at the end was put
        // there by the drag.
        ShortCuts::instance()->clearToolbar(7);
        // The bar takes a drag only while one of its buttons is pressed and the dragged text is
        // that action's text.
        b.press(togglePlay);
        const QString text = registered(togglePlay)->text();
        // The drag starts over the bar, on the pressed button.
        QVERIFY(sendDrag(&b.bar, QEvent::DragEnter, b.at(togglePlay, false), text));
        for (const QString& step : steps) {
            const QStringList parts = step.split(QLatin1Char(' '));
            if (parts.first() == QLatin1String("leave")) {
                sendDrag(&b.bar, QEvent::DragLeave, QPoint(), text);
                continue;
            }
            if (parts.first() == QLatin1String("drop")) {
                // The drop always comes at (1, 1), whatever the last move was, and the expected
                // order is still that of the last move: the position of the drop must not count.
                QVERIFY(sendDrag(&b.bar, QEvent::Drop, QPoint(1, 1), text));
                continue;
            }
            // The step before may have reordered the buttons, and at() reads their current
            // geometry.
            b.bar.layout()->activate();
            const QPoint at = b.at(ids.value(parts.at(1)), parts.at(2) == QLatin1String("2"));
            QVERIFY2(sendDrag(&b.bar, parts.first() == QLatin1String("enter") ? QEvent::DragEnter : QEvent::DragMove,
                              at, text),
                     qPrintable(step));
        }
        // After "leave" toggle play has no button any more, so the release goes to the bar itself.
        // It is sent before the comparisons, since a failing one returns from the function.
        QTest::mouseRelease(b.button(togglePlay) ? b.button(togglePlay) : &b.bar, Qt::LeftButton);
        QCOMPARE(idsOf(b.bar.userActions()), order);
        QStringList onBar = idsOf(b.bar.actions());
        onBar.removeAll(QString()); // the logo
        QCOMPARE(onBar, order);
        QCOMPARE(b.bar.actions().last()->text(), QString()); // the logo stays at the far end
        // The marker row value stands for "no list stored"; there is nothing to fill a second bar
        // from then.
        if (stored == QStringList{"-"}) {
            QVERIFY(storedIds(7).isEmpty());
            return;
        }
        QCOMPARE(storedIds(7), stored);

        // A new bar filled from the stored list, as the main window fills it at start.
        QuarnToolbar next(nullptr, 7);
        for (const ShortCut& entry : ShortCuts::instance()->toolbarShortCuts(next.toolbarId()))
            next.addUserAction(entry.action);
        QCOMPARE(idsOf(next.userActions()), stored);
    }

    // A drag is refused if no button is pressed, and also if one is pressed but the text is not
    // its action's.
    void foreignDragsAreRefused()
    {
        Bar b(Qt::Horizontal);
        const QPoint at = b.at(ffwd, true);
        // No button pressed: a drag from elsewhere.
        QVERIFY(!sendDrag(&b.bar, QEvent::DragEnter, at, registered(togglePlay)->text()));
        b.press(togglePlay);
        QVERIFY(!sendDrag(&b.bar, QEvent::DragEnter, at, QStringLiteral("some file")));
        QCOMPARE(idsOf(b.bar.userActions()), (QStringList{togglePlay, rewind, ffwd}));
        QTest::mouseRelease(b.button(togglePlay), Qt::LeftButton);
        // After the release even the matching text has no effect; had the drag still counted, this
        // point would have moved toggle play behind rewind.
        sendDrag(&b.bar, QEvent::DragMove, b.at(rewind, true), registered(togglePlay)->text());
        QCOMPARE(idsOf(b.bar.userActions()), (QStringList{togglePlay, rewind, ffwd}));
    }

    // The logo is set before any user action, so adding must insert in front of it rather than
    // append. Adding to a hidden bar must also show it.
    void userActionsStayBeforeTheLogo()
    {
        QuarnToolbar bar(nullptr, 1);
        bar.hide();
        bar.setLogo(filledPixmap(QSize(30, 20), Qt::blue), Qt::Horizontal);
        bar.addUserAction(registered(rewind));
        QVERIFY(bar.isVisible());
        bar.addUserAction(registered(ffwd));
        // Two user actions and the logo, which is an action of the bar too but not among
        // userActions().
        QCOMPARE(bar.actions().size(), 3);
        QCOMPARE(idsOf(bar.actions().mid(0, 2)), (QStringList{rewind, ffwd}));
        QCOMPARE(bar.widgetForAction(bar.actions().last()), bar.logoContainer());
        bar.removeUserAction(registered(rewind));
        QCOMPARE(idsOf(bar.userActions()), QStringList{ffwd});
        QCOMPARE(bar.actions().size(), 2);
    }

    // Across the bar the logo's container is fixed to the picture's 24 pixels; along the bar it
    // may grow up to 0xffff, which leaves space to push the logo to the end.
    void logoTurnsWithTheBar()
    {
        Bar b(Qt::Horizontal);
        auto* label = b.bar.logoContainer()->findChild<QLabel*>();
        QVERIFY(label);
        QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), QSize(60, 24));
        QCOMPARE(b.bar.logoContainer()->minimumHeight(), 24);
        QCOMPARE(b.bar.logoContainer()->maximumHeight(), 24);
        QCOMPARE(b.bar.logoContainer()->maximumWidth(), 0xffff);
        b.bar.layout()->activate();
        // The spacer pushes the logo to the far end of the bar.
        const QRect onBar(label->mapTo(&b.bar, QPoint(0, 0)), label->size());
        // The 20 pixels allow for margins: on a bar 400 wide the logo's right edge must be at 380
        // or beyond.
        QVERIFY2(onBar.right() >= b.bar.width() - 20, qPrintable(QString::number(onBar.right())));

        b.bar.setOrientation(Qt::Vertical);
        b.bar.resize(40, 400);
        b.bar.layout()->activate();
        // Turning the bar must switch to the other picture, and the fixed and the growing
        // dimension change places.
        QCOMPARE(label->pixmap(Qt::ReturnByValue).size(), QSize(24, 60));
        QCOMPARE(b.bar.logoContainer()->minimumWidth(), 24);
        QCOMPARE(b.bar.logoContainer()->maximumWidth(), 24);
        QCOMPARE(b.bar.logoContainer()->maximumHeight(), 0xffff);
        const QRect turned(label->mapTo(&b.bar, QPoint(0, 0)), label->size());
        QVERIFY2(turned.bottom() >= b.bar.height() - 20, qPrintable(QString::number(turned.bottom())));
    }
};

} // namespace QuarnToolbarTests

using QuarnToolbarTests::QuarnToolbarTest;
// The macro gets the bare class name, hence the using declaration above. The class has Q_OBJECT in
// a .cpp file, so its moc output is included after it.
RIZIVE_TEST(QuarnToolbarTest)
#include "QuarnToolbarTest.moc"
