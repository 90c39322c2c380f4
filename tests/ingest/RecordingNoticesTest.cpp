/*
 * Replays lists of events against the three recording notice boxes and checks the title, texts,
 * text format and window flags that result. A data row names a box, its events and the expected
 * texts; failures travel through a channel's recordingFailed signal, while the two disk boxes are
 * called directly. The boxes are shared instances that outlive a row, so cleanup() closes them
 * after each one. The channels must be connected by initTestCase() before a failure row runs.
 */
#include "IngestTestSupport.h"
#include "ingest/capture/CaptureConfiguration.h"
#include "ingest/widgets/DiskFilledUp.h"
#include "ingest/widgets/DiskFillingUp.h"
#include "ingest/widgets/RecordingFailed.h"
#include "testing/TestRegistry.h"
#include "testing/cluster/TemporarySettings.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>

#include <map>
#include <memory>

namespace RecordingNoticesTests {

enum class Box { Failed, FillingUp, FilledUp };

} // namespace RecordingNoticesTests

// Needed for Box to travel through a QVariant, which QTest::addColumn and QFETCH rely on. The
// macro specialises a template and has to stand at global scope, so the namespace is closed before
// it and reopened after.
Q_DECLARE_METATYPE(RecordingNoticesTests::Box)

namespace RecordingNoticesTests {

// Hands out the class's shared instance, so the caller must not delete it, and entries left in it
// are still there for the next caller.
Ingest::Dialogs::RecordingNotice* box(Box which)
{
    switch (which) {
    case Box::Failed:
        return Ingest::Dialogs::RecordingFailed::instance();
    case Box::FillingUp:
        return Ingest::Dialogs::DiskFillingUp::instance();
    case Box::FilledUp:
        return Ingest::Dialogs::DiskFilledUp::instance();
    }
    return nullptr;
}

// Reads the label the box displays, found by the object name Qt gives it internally. QMessageBox
// creates that label only once it has informative text, so a missing label yields an empty string
// and the comparison fails readably instead of dereferencing null.
QString informativeText(Ingest::Dialogs::RecordingNotice* notice)
{
    auto* label = notice->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    return label ? label->text() : QString();
}

class RecordingNoticesTest : public QObject
{
    Q_OBJECT

    Testing::TemporarySettings m_settings;
    // Capture channels 1 to 3, whose failures the recording box hears, as the channel bar connects them.
    std::map<int, std::unique_ptr<Ingest::CaptureConfiguration>> m_channels;

private slots:
    // Runs once for the whole class. Connecting again for each row would deliver every failure to
    // the box more than once.
    void initTestCase()
    {
        for (int number = 1; number <= 3; ++number) {
            // Channel 3 is built from 43 and 3; the expected texts name it by the second number,
            // which is also its key in the map.
            auto channel = std::make_unique<Ingest::CaptureConfiguration>(40 + number, number);
            connect(channel.get(), &Ingest::Configuration::recordingFailed,
                    Ingest::Dialogs::RecordingFailed::instance(), &Ingest::Dialogs::RecordingFailed::failed);
            m_channels[number] = std::move(channel);
        }
    }
    void cleanup()
    {
        // Runs after each data row, even one that failed halfway. Closing empties a box's entries,
        // so the next row does not add to the texts of the one before.
        for (Box which : {Box::Failed, Box::FillingUp, Box::FilledUp})
            box(which)->done(QMessageBox::Ok);
    }

    // Events gather while the box is open ("close" is the user closing it); the box shows the last
    // texts. A failure event is "channel:message".
    void gathering_data()
    {
        // Column names and types must match the QFETCH calls in gathering(). "text" is the box's
        // main text and "detail" its informative text.
        QTest::addColumn<Box>("which");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("detail");
        QTest::newRow("one failure") << Box::Failed << QStringList{"3:disk gone"} << "Recording failed on Channel 3."
                                     << "disk gone";
        // Channels are listed in order of arrival, not sorted: 1, 3, 2 reads "1, 3 and 2", and the
        // messages follow in the same order, one per line.
        QTest::newRow("failures on 1, 3, 2")
            << Box::Failed << QStringList{"1:a", "3:b", "2:c"} << "Recording failed on Channels 1, 3 and 2."
            << "a\nb\nc";
        // The channel is named once, but both of its messages are kept.
        QTest::newRow("same channel twice")
            << Box::Failed << QStringList{"1:a", "1:b"} << "Recording failed on Channel 1."
            << "a\nb";
        QTest::newRow("failure after closing")
            << Box::Failed << QStringList{"1:a", "2:b", "close", "3:c"} << "Recording failed on Channel 3."
            << "c";
        QTest::newRow("markup shown as it is")
            << Box::Failed << QStringList{"2:<b>no</b> space"} << "Recording failed on Channel 2."
            << "<b>no</b> space";
        // Four events give three names: the second "B" is dropped and the first keeps its place.
        QTest::newRow("three spaces filling") << Box::FillingUp << QStringList{"A", "B", "C", "B"}
                                              << "The Media Spaces 'A', 'B' and 'C' are getting low on space."
                                              << "Recording will stop automatically if a Media Space fills up.";
        QTest::newRow("one space filling")
            << Box::FillingUp << QStringList{"News"} << "The Media Space 'News' is getting low on space."
            << "Recording will stop automatically if a Media Space fills up.";
        QTest::newRow("space full") << Box::FilledUp << QStringList{"News"}
                                    << "The Media Space 'News' ran out of disk space."
                                    << "Recording stops automatically if a Media Space gets too low on disk space.";
        // "Proxy Storage" as the only entry has its own wording. Once a media space joins it, as
        // in the next row, it is listed like any other space and the usual detail text returns.
        QTest::newRow("proxy storage alone")
            << Box::FilledUp << QStringList{"Proxy Storage"} << "The Proxy Storage has filled up"
            << "Capture will continue but proxies will be unavailable.  Please free up some space for proxies.";
        QTest::newRow("proxy storage and a space")
            << Box::FilledUp << QStringList{"Proxy Storage", "News"}
            << "The Media Spaces 'Proxy Storage' and 'News' ran out of disk space."
            << "Recording stops automatically if a Media Space gets too low on disk space.";
        QTest::newRow("full after closing")
            << Box::FilledUp << QStringList{"A", "close", "B"} << "The Media Space 'B' ran out of disk space."
            << "Recording stops automatically if a Media Space gets too low on disk space.";
    }
    void gathering()
    {
        QFETCH(Box, which);
        QFETCH(QStringList, events);
        QFETCH(QString, text);
        QFETCH(QString, detail);
        Ingest::Dialogs::RecordingNotice* notice = box(which);
        for (const QString& event : events) {
            // The word is reserved for every box, so no media space in a row can be called
            // "close".
            if (event == QLatin1String("close")) {
                notice->done(QMessageBox::Ok);
                QVERIFY(!notice->isVisible());
                QVERIFY(notice->entries().isEmpty());
                continue;
            }
            switch (which) {
            case Box::Failed: {
                // Splits at the first colon only: "3:disk gone" gives channel 3 and "disk gone",
                // and a later colon would stay in the message.
                const int colon = event.indexOf(QLatin1Char(':'));
                // at() throws for a channel that was not set up, where operator[] would insert a
                // null pointer and the emit would go through it.
                emit m_channels.at(event.left(colon).toInt())->recordingFailed(event.mid(colon + 1));
                break;
            }
            case Box::FillingUp:
                Ingest::Dialogs::DiskFillingUp::instance()->fillingUp(event, 250);
                break;
            case Box::FilledUp:
                Ingest::Dialogs::DiskFilledUp::instance()->filledUp(event);
                break;
            }
        }
        // Checked after the last event, so a row must not end with "close": the box would be
        // hidden by then.
        QVERIFY(notice->isVisible());
        QVERIFY(!notice->isModal());
        // Shown beside the window, not taking its keys (the test platform activates every window shown,
        // so the attribute is what can be read here).
        QVERIFY(notice->testAttribute(Qt::WA_ShowWithoutActivating));
        QCOMPARE(notice->text(), text);
        // Both labels have to be plain text. Under Qt's automatic detection the row with
        // "<b>no</b> space" could be drawn in bold with its tags gone.
        QCOMPARE(notice->textFormat(), Qt::PlainText);
        QCOMPARE(informativeText(notice), detail);
        auto* detailLabel = notice->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
        QVERIFY(detailLabel);
        QCOMPARE(detailLabel->textFormat(), Qt::PlainText);
    }

    void titles()
    {
        QCOMPARE(box(Box::Failed)->windowTitle(), QStringLiteral("Recording Failed"));
        QCOMPARE(box(Box::FillingUp)->windowTitle(), QStringLiteral("Media Space Filling Up"));
        QCOMPARE(box(Box::FilledUp)->windowTitle(), QStringLiteral("Media Space Filled Up"));
        QCOMPARE(box(Box::Failed)->icon(), QMessageBox::Information);
        QCOMPARE(box(Box::Failed), Ingest::Dialogs::RecordingFailed::instance());
    }
};

} // namespace RecordingNoticesTests

using RecordingNoticesTests::RecordingNoticesTest;
RIZIVE_TEST(RecordingNoticesTest)
#include "RecordingNoticesTest.moc"
