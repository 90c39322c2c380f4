#include "AccessibleProgram.h"
#include "ProgramSession.h"
#include "SessionTest.h"
#include "testing/TestRegistry.h"

#include <QtCore/QLatin1Char>
#include <QtCore/QList>
#include <QtCore/QRect>
#include <QtCore/QStringList>
#include <QtTest/QTest>

namespace DockSizesSessionTesting {

const QString browserDock = QStringLiteral("Asset Dozorod");
const QString sideDock = QStringLiteral("Logging");
const QString trayDock = QStringLiteral("Asset Details");

QString dockPlaceText(const QRect& place)
{
    return QStringLiteral("%1,%2 %3x%4").arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height());
}

} // namespace DockSizesSessionTesting

using namespace DockSizesSessionTesting;

// The sizes a user gives the main window's docks, as a user gives them: the browser on the left (F6) and the
// side panel on the right in its place (F8) widened and the details tray below the player made taller by
// their edges, each time the program quit and started again. They come back as they were left, with the
// window's layout.
class DockSizesSessionTest : public AppTest::SessionTest
{
    Q_OBJECT

private:
    Testing::AccessibleTree& tree() const { return m_program->tree(); }

    // Where the dock of the title shows; empty while it does not.
    QRect dockPlace(const QString& title) const
    {
        for (const Testing::AccessibleObject& dock :
             tree().findAll(m_program->program(), QStringLiteral("frame"), title)) {
            const QRect place = tree().extents(dock);
            if (place.width() > 100 && place.height() > 30)
                return place;
        }
        return QRect();
    }

    // Where the dock of the title shows once it has held its place for two seconds, after the keys that
    // show it (F6 the browser, F8 the side panel in its place); empty when it does not settle.
    QRect settledDock(const QString& title, const QString& key) const
    {
        QRect last;
        QRect now;
        if (!key.isEmpty())
            m_program->keys({key});
        AppTest::waitFor(
            [&] {
                now = dockPlace(title);
                const bool same = !now.isEmpty() && now == last;
                last = now;
                QTest::qWait(2000);
                return same;
            },
            60000);
        return now;
    }

    static QString placesText(const QList<QRect>& places)
    {
        QStringList texts;
        for (const QRect& place : places)
            texts.append(dockPlaceText(place));
        return texts.join(QLatin1Char(' '));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(startSession());
        QVERIFY(startBus());
        QVERIFY(startProgramOnBus());
    }

    // The program quit and started again in the place where its docks were given their sizes; the places
    // of those docks once they have settled.
    QList<QRect> placesAfterAStart(const QStringList& titles)
    {
        if (!m_session->stopProgram() || !m_program->startProgram())
            return {};
        QList<QRect> places;
        for (const QString& title : titles)
            places.append(settledDock(title, QString()));
        return places;
    }

    // The browser widened and the tray made taller, with the browser on the left.
    void browserAndTraySizesComeBack()
    {
        const QRect browser = settledDock(browserDock, QStringLiteral("F6"));
        const QRect details = dockPlace(trayDock);
        QVERIFY(!browser.isEmpty() && !details.isEmpty());
        // Each edge lies in the gap between its dock and the player.
        QVERIFY(m_program->drag(QPoint(browser.right() + 3, browser.center().y()),
                                QPoint(browser.right() + 3 + 150, browser.center().y())));
        QVERIFY(m_program->drag(QPoint(details.center().x(), details.top() - 3),
                                QPoint(details.center().x(), details.top() - 3 - 150)));
        const QList<QRect> given{settledDock(browserDock, QString()), dockPlace(trayDock)};
        m_program->screenshot(QStringLiteral("browser-and-tray-given"));
        QVERIFY2(given[0].width() >= browser.width() + 100 && given[1].height() >= details.height() + 100,
                 qPrintable(placesText({browser, details}) + QStringLiteral(" -> ") + placesText(given)));

        const QList<QRect> again = placesAfterAStart({browserDock, trayDock});
        m_program->screenshot(QStringLiteral("browser-and-tray-again"));
        QVERIFY2(again.size() == 2 && qAbs(again[0].width() - given[0].width()) <= 2
                     && qAbs(again[1].height() - given[1].height()) <= 2,
                 qPrintable(placesText(given) + QStringLiteral(" -> ") + placesText(again)));
    }

    // The side panel widened, in the browser's place.
    void sidePanelSizeComesBack()
    {
        const QRect side = settledDock(sideDock, QStringLiteral("F8"));
        QVERIFY(!side.isEmpty());
        QVERIFY(m_program->drag(QPoint(side.left() - 3, side.center().y()),
                                QPoint(side.left() - 3 - 150, side.center().y())));
        const QRect given = settledDock(sideDock, QString());
        m_program->screenshot(QStringLiteral("side-panel-given"));
        QVERIFY2(given.width() >= side.width() + 100,
                 qPrintable(placesText({side}) + QStringLiteral(" -> ") + placesText({given})));

        const QList<QRect> again = placesAfterAStart({sideDock});
        m_program->screenshot(QStringLiteral("side-panel-again"));
        QVERIFY2(again.size() == 1 && qAbs(again[0].width() - given.width()) <= 2,
                 qPrintable(placesText({given}) + QStringLiteral(" -> ") + placesText(again)));
    }

    // Out of full screen, the browser back in its place and the tray made taller again: the window comes
    // back windowed in its place, the docks at their sizes.
    void windowedSizesComeBack()
    {
        QVERIFY(m_program->keys({QStringLiteral("ctrl+d")}));
        const QRect browser = settledDock(browserDock, QStringLiteral("F6"));
        const QRect details = dockPlace(trayDock);
        QVERIFY(!browser.isEmpty() && !details.isEmpty());
        QVERIFY(m_program->drag(QPoint(details.center().x(), details.top() - 3),
                                QPoint(details.center().x(), details.top() - 3 - 120)));
        const QList<QRect> given{settledDock(browserDock, QString()), dockPlace(trayDock)};
        m_program->screenshot(QStringLiteral("windowed-given"));
        QVERIFY2(given[1].height() >= details.height() + 80,
                 qPrintable(placesText({browser, details}) + QStringLiteral(" -> ") + placesText(given)));

        const QList<QRect> again = placesAfterAStart({browserDock, trayDock});
        m_program->screenshot(QStringLiteral("windowed-again"));
        QVERIFY2(again.size() == 2 && qAbs(again[0].width() - given[0].width()) <= 2
                     && qAbs(again[1].height() - given[1].height()) <= 2
                     && qAbs(again[1].right() - given[1].right()) <= 2,
                 qPrintable(placesText(given) + QStringLiteral(" -> ") + placesText(again)));
    }

    void quitsNormally() { QVERIFY(m_session->stopProgram()); }
};

RIZIVE_TEST(DockSizesSessionTest)
RIZIVE_TEST_OWN_NETWORK(DockSizesSessionTest)
#include "DockSizesSessionTest.moc"
