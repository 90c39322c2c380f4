#include "DozorodFixture.h"
#include "browser/assets/AssetDozorod.h"
#include "browser/shell/DozorodPrivate.h"
#include "browser/shell/MediaDozorod.h"
#include "playback/shortcuts/ShortCuts.h"
#include "testing/TestRegistry.h"

#include <QtTest/QTest>
#include <QtWidgets/QAbstractSlider>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabBar>

namespace DozorodKeyboardTests {

// The part of the window a widget lives in: the tool bar, a dock or the central widget.
QWidget* paneOf(QWidget* widget, const QWidget* window)
{
    while (widget && widget->parentWidget() != window)
        widget = widget->parentWidget();
    return widget;
}

QString describeWidget(const QWidget* widget)
{
    const QRect place(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    return QStringLiteral("%1 \"%2\" at %3,%4")
        .arg(QLatin1String(widget->metaObject()->className()), widget->objectName())
        .arg(place.x())
        .arg(place.y());
}

// Whether Tab from `from` to `to` goes against reading order: to a widget left of it on its row, or to
// one above it that is not in a column to its right (the next column). A tab bar heads its pages
// wherever it is drawn.
bool goesBack(const QWidget* from, const QWidget* to)
{
    if (qobject_cast<const QTabBar*>(from) || qobject_cast<const QTabBar*>(to) || from->isAncestorOf(to))
        return false;
    const QRect a(from->mapTo(from->window(), QPoint(0, 0)), from->size());
    const QRect b(to->mapTo(to->window(), QPoint(0, 0)), to->size());
    const bool sameRow = qAbs(a.center().y() - b.center().y()) < qMin(a.height(), b.height()) / 2;
    if (sameRow)
        return b.center().x() < a.center().x();
    return b.center().y() < a.top() && b.center().x() <= a.right();
}

} // namespace DozorodKeyboardTests

using namespace DozorodKeyboardTests;

// The main window from the keyboard: every command of the shortcut registry works in it, and Tab takes
// the focus through it in reading order.
class DozorodKeyboardTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<BrowserTest::DozorodFixture> m_fixture;

private slots:
    void initTestCase() { m_fixture = std::make_unique<BrowserTest::DozorodFixture>(); }
    void cleanupTestCase() { m_fixture.reset(); }

    // Each command is in the window (so that its keys work anywhere in it) and has a key, or, for those
    // that have none until the user gives one, an entry in the window's menu (the menu key opens it).
    void everyCommandIsReachable()
    {
        BrowserTest::ShownDozorod shown(m_fixture.get());
        QVERIFY(shown.loggedIn);
        QVERIFY(QTest::qWaitForWindowExposed(shown.window.get()));
        const QList<QAction*> menu = shown.d->contextMenu->actions();
        QStringList unreachable;
        for (const ShortCut& command : ShortCuts::instance()->shortCuts()) {
            QAction* action = command.action;
            bool inWindow = false;
            for (QWidget* holder : action->associatedWidgets())
                inWindow = inWindow || holder->window() == shown.window.get();
            bool hasKey = false;
            for (const QKeySequence& key : action->shortcuts())
                hasKey = hasKey || !key.isEmpty();
            if (!inWindow || (!hasKey && !menu.contains(action)))
                unreachable << command.id;
        }
        QVERIFY2(unreachable.isEmpty(), qPrintable(unreachable.join(QStringLiteral(", "))));
    }

    // Ctrl+Plus and Ctrl+Minus make the browser's thumbnails larger and smaller by a step of its slider.
    void iconSizeCommandsStepTheThumbnails()
    {
        BrowserTest::ShownDozorod shown(m_fixture.get());
        auto* slider
            = shown.d->mediaDozorod->assetDozorod()->findChild<QAbstractSlider*>(QStringLiteral("thumbnailSlider"));
        QVERIFY(slider);
        slider->setValue(120);
        ShortCuts::instance()->action(QStringLiteral("misc/increase_icon_size"))->trigger();
        QCOMPARE(slider->value(), 120 + slider->singleStep());
        ShortCuts::instance()->action(QStringLiteral("misc/decrease_icon_size"))->trigger();
        ShortCuts::instance()->action(QStringLiteral("misc/decrease_icon_size"))->trigger();
        QCOMPARE(slider->value(), 120 - slider->singleStep());
    }

    // Tab goes through each part of the window (tool bar, docks, player) in one run, and within a part
    // in reading order: along a row, then to the next row or column. The window's commands (F6, F7,
    // F8, Ctrl+Tab) take the focus from part to part.
    void tabGoesInReadingOrder_data()
    {
        QTest::addColumn<QStringList>("commands");
        QTest::newRow("browser") << QStringList();
        QTest::newRow("logging") << QStringList{QStringLiteral("rizive/activate_logging_window")};
        QTest::newRow("ingest") << QStringList{QStringLiteral("rizive/switch_to_ingest_mode")};
        QTest::newRow("file ingest") << QStringList{QStringLiteral("rizive/switch_to_device_mode")};
    }

    void tabGoesInReadingOrder()
    {
        QFETCH(QStringList, commands);
        BrowserTest::ShownDozorod shown(m_fixture.get());
        QWidget* window = shown.window.get();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        for (const QString& command : commands)
            ShortCuts::instance()->action(command)->trigger();
        QTest::qWait(200);
        const QList<QWidget*> chain = shown.d->tabOrder();
        QVERIFY(chain.size() > 10);
        QStringList faults;
        QList<QWidget*> panesDone;
        for (int i = 0; i < chain.size(); ++i) {
            QWidget* pane = paneOf(chain.at(i), window);
            const bool newPane = i == 0 || paneOf(chain.at(i - 1), window) != pane;
            if (newPane && panesDone.contains(pane))
                faults << QStringLiteral("back into %1 at %2").arg(describeWidget(pane), describeWidget(chain.at(i)));
            if (newPane)
                panesDone.append(pane);
            else if (goesBack(chain.at(i - 1), chain.at(i)))
                faults << describeWidget(chain.at(i - 1)) + QStringLiteral(" -> ") + describeWidget(chain.at(i));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // Tab and Shift+Tab go along that order.
        chain.at(0)->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(chain.at(0), Qt::Key_Tab);
        // A tab widget's keys are its tab bar's.
        QWidget* next = chain.at(1);
        while (next->focusProxy())
            next = next->focusProxy();
        QCOMPARE(QApplication::focusWidget(), next);
        QTest::keyClick(chain.at(1), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), chain.at(0));
    }
};

RIZIVE_TEST(DozorodKeyboardTest)
#include "DozorodKeyboardTest.moc"
