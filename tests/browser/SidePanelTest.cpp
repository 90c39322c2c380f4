/*
 * Drives a side panel through short text scripts and compares its tab bar, written out as one line
 * of text, with the expected line. A fixture builds the panel with four titled pages, turns each
 * script step into one call on it and reads the result back from the tab widget. The same title is
 * tab text, map key and object name of a page, which is how a tab is matched to its page. Each
 * data row gets a fresh fixture, so rows do not depend on each other.
 */
#include "browser/shell/SidePanel.h"

#include "testing/TestRegistry.h"

#include <QtCore/QLatin1Char>
#include <QtTest/QTest>
#include <QtWidgets/QFrame>
#include <QtWidgets/QTabWidget>

#include <map>

namespace SidePanelTests {

// The main window's four pages, registered in this order.
const QStringList registeredTitles
    = {QStringLiteral("Logs"), QStringLiteral("Markers"), QStringLiteral("Schedule"), QStringLiteral("Queue")};

// Pairs a panel with the pages registered in it. The map borrows the widgets and deletes none of
// them, so it can still be used after a page has been hidden or replaced by a placeholder.
struct SidePanelFixture
{
    SidePanel panel;
    std::map<QString, QWidget*> pages;

    SidePanelFixture()
    {
        // Registration comes before show(), in the order of the list, since that order is what the
        // rows expect back from the tabs.
        for (const QString& title : registeredTitles)
            add(title);
        panel.show();
    }
    void add(const QString& title)
    {
        auto* page = new QWidget;
        // The object name lets pageOrder check at the end that the page under a title is still the
        // widget created for it.
        page->setObjectName(title);
        pages[title] = page;
        panel.addPage(page, title);
    }
    // Runs "hide Markers; current Schedule; ..." (hide, show, disable, enable, current, add).
    bool run(const QString& script)
    {
        // An empty script has no parts left after the split, so run() does nothing and returns
        // true; the row "registration order" relies on that.
        for (const QString& step : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList words = step.trimmed().split(QLatin1Char(' '));
            // A step is a verb and a title with one space between them. A title with a space, or a
            // doubled space, gives three words and fails the script.
            if (words.size() != 2)
                return false;
            const QString& title = words.at(1);
            // Handled before the lookup below because the title of a new page is not in the map
            // yet.
            if (words.at(0) == "add") {
                add(title);
                continue;
            }
            // Must precede the subscript below, which would insert a null page for an unknown
            // title.
            if (pages.count(title) == 0)
                return false;
            QWidget* page = pages[title];
            if (words.at(0) == "hide")
                panel.setPageVisible(page, false);
            else if (words.at(0) == "show")
                panel.setPageVisible(page, true);
            else if (words.at(0) == "disable")
                panel.setPageEnabled(page, false);
            else if (words.at(0) == "enable")
                panel.setPageEnabled(page, true);
            else if (words.at(0) == "current")
                panel.showPage(page);
            else
                return false;
        }
        // True means that the whole script ran. After a false return the steps before the failing
        // one have already been applied to the panel.
        return true;
    }
    // "Logs [Markers] Schedule* Queue": the tabs in order, the current one in brackets, a disabled
    // one starred. A tab that holds a page other than its own is marked "?".
    QString tabs() const
    {
        QStringList shown;
        QTabWidget* tabs = panel.tabWidget();
        for (int i = 0; i < tabs->count(); ++i) {
            const QString title = tabs->tabText(i);
            QString text = title;
            const bool enabled = tabs->isTabEnabled(i);
            QWidget* widget = tabs->widget(i);
            // The count check guards at(), which throws for a title that is not in the map.
            const bool ownPage = pages.count(title) && pages.at(title) == widget;
            // An enabled tab holds its page; a disabled one an empty placeholder.
            if (enabled != ownPage)
                text += QLatin1Char('?');
            if (!enabled)
                text += QLatin1Char('*');
            // With no current tab the index is -1 and no title is bracketed.
            if (i == tabs->currentIndex())
                text = QLatin1Char('[') + text + QLatin1Char(']');
            shown.append(text);
        }
        return shown.join(QLatin1Char(' '));
    }
};

} // namespace SidePanelTests

// The side panel keeps its tabs in registration order and a disabled page's tab in place.
class SidePanelTest : public QObject
{
    Q_OBJECT

private slots:
    void pageOrder_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("tabs");
        QTest::newRow("registration order") << ""
                                            << "[Logs] Markers Schedule Queue";
        QTest::newRow("hidden page comes back at its place") << "hide Markers; show Markers"
                                                             << "[Logs] Markers Schedule Queue";
        QTest::newRow("two hidden, shown in reverse") << "hide Markers; hide Schedule; show Schedule; show Markers"
                                                      << "[Logs] Markers Schedule Queue";
        // Hiding Logs makes Markers current, and Markers stays current when Logs returns in front
        // of it: a shown page does not take over the selection.
        QTest::newRow("first and last hidden and shown") << "hide Logs; hide Queue; show Queue; show Logs"
                                                         << "Logs [Markers] Schedule Queue";
        QTest::newRow("a page added while one is hidden") << "hide Markers; add Vaulk; show Markers"
                                                          << "[Logs] Markers Schedule Queue Vaulk";
        QTest::newRow("showing a shown page changes nothing") << "current Schedule; show Schedule"
                                                              << "Logs Markers [Schedule] Queue";
        QTest::newRow("hiding a hidden page changes nothing") << "hide Queue; hide Queue"
                                                              << "[Logs] Markers Schedule";
        QTest::newRow("disabled tab keeps its place") << "disable Markers"
                                                      << "[Logs] Markers* Schedule Queue";
        // Logs, Schedule and Queue are still enabled when Markers goes, and the last of them,
        // Queue, becomes current rather than a neighbour.
        QTest::newRow("disabling the current page: last other enabled one") << "current Markers; disable Markers"
                                                                            << "Logs Markers* Schedule [Queue]";
        // Queue is already disabled when Logs goes, so of Markers and Schedule the later one is
        // chosen.
        QTest::newRow("disabling the current page: last enabled skips disabled")
            << "disable Queue; current Logs; disable Logs"
            << "Logs* Markers [Schedule] Queue*";
        QTest::newRow("showing a disabled placeholder changes nothing") << "disable Markers; show Markers"
                                                                        << "[Logs] Markers* Schedule Queue";
        QTest::newRow("enabling puts the page in the placeholder's place") << "disable Markers; enable Markers"
                                                                           << "[Logs] Markers Schedule Queue";
        QTest::newRow("disabling twice keeps one placeholder") << "disable Markers; disable Markers"
                                                               << "[Logs] Markers* Schedule Queue";
        QTest::newRow("hiding a disabled page by its title") << "disable Markers; hide Markers"
                                                             << "[Logs] Schedule Queue";
        // Hiding drops the disabled state along with the placeholder, so the page returns enabled
        // and at its registered place.
        QTest::newRow("hidden while disabled, shown enabled") << "disable Markers; hide Markers; show Markers"
                                                              << "[Logs] Markers Schedule Queue";
        // Unlike show, enable does not look up the registered place of a hidden page: Markers
        // lands after Queue.
        QTest::newRow("enabling a hidden page puts it last") << "hide Markers; enable Markers"
                                                             << "[Logs] Schedule Queue Markers";
        QTest::newRow("disabling a hidden page does nothing") << "hide Markers; disable Markers; show Markers"
                                                              << "[Logs] Markers Schedule Queue";
        QTest::newRow("mode switch: ingest pages for the log pages")
            << "hide Logs; hide Markers; show Schedule; show Queue; disable Queue"
            << "[Schedule] Queue*";
        // Schedule became current when Logs and Markers were hidden, and it stays so while both
        // return in front of it and Queue gets its page back.
        QTest::newRow("mode switch back")
            << "hide Logs; hide Markers; disable Queue; show Logs; show Markers; enable Queue"
            << "Logs Markers [Schedule] Queue";
    }

    void pageOrder()
    {
        QFETCH(QString, script);
        QFETCH(QString, tabs);
        SidePanelTests::SidePanelFixture f;
        // Checked before the tabs, so that a mistyped step fails here and not as a puzzling
        // difference in the tab line.
        QVERIFY(f.run(script));
        QCOMPARE(f.tabs(), tabs);
        // Registered pages are never deleted by the panel.
        for (const auto& entry : f.pages)
            QVERIFY(entry.second->objectName() == entry.first);
    }

    void currentIndexPassesThrough()
    {
        SidePanelTests::SidePanelFixture f;
        // Index 2 is the third registered title, Schedule; no page is hidden, so tab index and
        // registration index agree.
        f.panel.setCurrentIndex(2);
        QCOMPARE(f.panel.currentIndex(), 2);
        QCOMPARE(f.panel.tabWidget()->currentWidget(), f.pages.at(QStringLiteral("Schedule")));
        QCOMPARE(f.panel.findChild<QFrame*>(QStringLiteral("loggingFrame"))->property("quarn-frame").toString(),
                 QStringLiteral("raised"));
    }
};

RIZIVE_TEST(SidePanelTest)
#include "SidePanelTest.moc"
