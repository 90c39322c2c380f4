#include "../ingest/CaptureFixture.h"
#include "DozorodFixture.h"
#include "browser/shell/DozorodModes.h"
#include "browser/shell/DozorodPrivate.h"
#include "ingest/widgets/Channels.h"
#include "rpc/session/AdminSession.h"
#include "testing/TestRegistry.h"

#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include <functional>
#include <memory>

namespace DozorodFitTests {

// The width of the screens the window must fit, as many users' laptops have.
constexpr int screenWidth = 1280;

} // namespace DozorodFitTests

// The main window's least width in each of its modes, the channel bar and the mode's docks shown: none
// is wider than a 1280-pixel screen, so that no control of a mode lies past its right edge.
class DozorodFitTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { m_fixture = std::make_unique<BrowserTest::DozorodFixture>(); }
    void cleanupTestCase() { m_fixture.reset(); }

    void everyModeFitsTheScreen()
    {
        IngestTesting::ChannelFixture channels;
        QVERIFY(channels.start() && channels.boundServer());
        m_fixture->admin.placeAdminService();
        QVERIFY(m_fixture->loginAs(QStringLiteral("all")));
        m_fixture->reopenDatabaseStore();
        std::unique_ptr<Dozorod> window(m_fixture->buildWindow());
        Dozorod::DozorodPrivate* d = window->privatePart();
        window->resize(DozorodFitTests::screenWidth, 900);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        const std::pair<const char*, std::function<bool()>> modes[] = {
            {"browser", [d] { return d->modes->switchToPreviewMode(); }},
            {"logging",
             [d] {
                 d->showLoggingPane();
                 return true;
             }},
            {"ingest",
             [d, &channels] {
                 QSignalSpy announced(channels.session.get(), &Admin::Server::channelsInUseChanged);
                 if (!d->modes->switchToSDIIngestMode())
                     return false;
                 channels.admin.announceChannels();
                 return announced.wait(IngestTesting::connectWaitMs);
             }},
            {"file ingest", [d] { return d->modes->switchToDeviceMode(); }},
        };
        for (const auto& [mode, enter] : modes) {
            QVERIFY2(enter(), mode);
            // The layouts of the docks the mode showed have settled.
            QTest::qWait(200);
            const int least = window->minimumSizeHint().width();
            QVERIFY2(least <= DozorodFitTests::screenWidth, qPrintable(QStringLiteral("%1: %2").arg(mode).arg(least)));
        }
        QVERIFY(d->modes->switchToPreviewMode());
        d->channelBar->shutdown();
    }

private:
    std::unique_ptr<BrowserTest::DozorodFixture> m_fixture;
};

RIZIVE_TEST(DozorodFitTest)
#include "DozorodFitTest.moc"
