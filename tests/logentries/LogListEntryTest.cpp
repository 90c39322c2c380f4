#include "logentries/list/LogListEntry.h"

#include "records/base/ResourceLocation.h"
#include "services/metadata/FailedFetches.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/TestRegistry.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInMetadataService.h"

#include <QtCore/QBuffer>
#include <QtCore/QDebug>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QSize>
#include <QtTest/QTest>

using Logging::LogListEntry;

namespace {

const Media::FrameRate logTestRate(25, 1, false);

// Both records start with the same name, times and comment, so a later difference between captures
// 10 and 11 can only come from the write under test.
LogListEntry twoCaptureEntry()
{
    return LogListEntry({10, 11}, QImage(), QStringLiteral("take"), Media::Timecode(10, 0, 0, 0, logTestRate),
                        Media::Timecode(10, 0, 5, 0, logTestRate), QStringLiteral("first"), 4);
}

} // namespace

// Log list rows: their local ids and order keys, which record a capture id reads and writes, and
// the marks that tell what is to be written back.
class LogListEntryTest : public QObject
{
    Q_OBJECT

private slots:
    void idsAndOrderKeys()
    {
        const LogListEntry empty;
        QCOMPARE(empty.id(), -1);
        QCOMPARE(empty.order(), -1);
        QVERIFY(!empty.isValid());

        // Braces are needed here: with parentheses the line would declare a function instead of an
        // entry.
        const LogListEntry first{Quarn::LogEntryData()};
        // The counter is shared by the whole process and other tests may already have drawn from
        // it, so all expectations are relative to n. If n is 1, the order keys below run 100, 200,
        // 300 and 400.
        const int n = first.id();
        QVERIFY(n >= 1);
        QCOMPARE(first.order(), 100 * n);
        const LogListEntry second = twoCaptureEntry();
        QCOMPARE(second.id(), n + 1);
        QCOMPARE(second.order(), 100 * (n + 1));
        // An explicit id still takes a number, for the order key.
        const LogListEntry explicitId({3}, QImage(), QString(), Media::Timecode(), Media::Timecode(), QString(), 3, 7);
        QCOMPARE(explicitId.id(), 7);
        QCOMPARE(explicitId.order(), 100 * (n + 2));
        // A default-built entry draws no number, which is why the next real entry gets n + 3 and
        // not n + 4.
        const LogListEntry empty2;
        QCOMPARE(empty2.id(), -1);
        const LogListEntry next{Quarn::LogEntryData()};
        QCOMPARE(next.id(), n + 3);
        QCOMPARE(next.order(), 100 * (n + 3));
    }

    void captureSelection_data()
    {
        QTest::addColumn<int>("writeCapture");
        QTest::addColumn<QStringList>("recordComments");
        QTest::addColumn<QString>("readSecond");
        QTest::addColumn<QString>("readAll");
        QTest::addColumn<QString>("readUnknown");
        // Reading without a capture id, or with an unknown one, falls back to the first record. It
        // therefore still shows "first" after a write to capture 11 alone.
        QTest::newRow("second capture only") << 11 << QStringList{"first", "new"} << "new"
                                             << "first"
                                             << "first";
        QTest::newRow("every record") << -1 << QStringList{"new", "new"} << "new"
                                      << "new"
                                      << "new";
        // Reading and writing differ for an unknown id: a read falls back to the first record,
        // while a write is dropped and leaves the entry unmodified.
        QTest::newRow("unknown capture writes nothing") << 99 << QStringList{"first", "first"} << "first"
                                                        << "first"
                                                        << "first";
    }

    void captureSelection()
    {
        QFETCH(int, writeCapture);
        QFETCH(QStringList, recordComments);
        QFETCH(QString, readSecond);
        QFETCH(QString, readAll);
        QFETCH(QString, readUnknown);

        LogListEntry entry = twoCaptureEntry();
        QCOMPARE(entry.captureIDs(), (QList<int>{10, 11}));
        QVERIFY(entry.hasCaptureIDs());
        // A capture id of -1 writes to both records, 11 writes to the second only and 99 to
        // neither.
        entry.setComment(QStringLiteral("new"), writeCapture);
        QStringList comments;
        for (const Quarn::LogEntryData& record : entry.records())
            comments.append(record.comment());
        QCOMPARE(comments, recordComments);
        QCOMPARE(entry.comment(11), readSecond);
        QCOMPARE(entry.comment(), readAll);
        QCOMPARE(entry.comment(99), readUnknown);
        // The entry is fresh from its constructor here, so the row with 99 also shows that
        // construction leaves no modified mark.
        QCOMPARE(entry.isModified(), writeCapture != 99);
    }

    void setMarks()
    {
        LogListEntry entry = twoCaptureEntry();
        entry.clearModified();
        QVERIFY(!entry.isModified());

        entry.setName(QStringLiteral("take"));
        QVERIFY2(!entry.isModified(), "an unchanged value marks nothing");
        entry.setName(QStringLiteral("retake"));
        QVERIFY(entry.isModified());
        for (const Quarn::LogEntryData& record : entry.records())
            QCOMPARE(record.name(), QStringLiteral("retake"));
        // The set holds only the name, so the earlier write of the same value left no trace in it
        // either.
        QCOMPARE(entry.modifiedFields(), QSet<int>{Quarn::LogEntryData::FieldName});
        entry.clearModified();
        QVERIFY(!entry.isModified());

        entry.setThumbnailName(QStringLiteral("thumb-1"));
        QVERIFY2(!entry.isModified(), "naming the stored picture is no change");
        QCOMPARE(entry.thumbnailName(10), QStringLiteral("thumb-1"));

        // Custom values are kept per record: the value written for capture 10 must not appear
        // under capture 11.
        entry.setCustomValue(QStringLiteral("cf_scene"), 4, 10);
        QVERIFY(entry.isModified());
        QCOMPARE(entry.customValues(10).value(QStringLiteral("cf_scene")).toInt(), 4);
        QVERIFY(entry.customValues(11).isEmpty());
        entry.clearModified();

        const Media::Timecode mark(10, 0, 2, 12, logTestRate);
        entry.setMarkTime(mark, 11);
        QCOMPARE(entry.markTime(11), mark);
        QVERIFY(entry.markTime(10).isNull());
        // Written without a capture id and read back from the second record, so the colour must
        // have reached both.
        entry.setColor(QColor(Qt::red));
        QCOMPARE(entry.color(11), QColor(Qt::red));

        QVERIFY(!entry.isStored());
        // Unlike setName() or setColor(), this setter without a capture id fills the first record
        // only. Record 11 keeps -1, and the entry counts as stored only when both records have an
        // id.
        entry.setLogEntryID(500);
        QCOMPARE(entry.logEntryID(), 500);
        QCOMPARE(entry.logEntryID(11), -1);
        QVERIFY2(!entry.isStored(), "one record is still unstored");
        entry.data(11).setLogEntryID(501);
        QVERIFY(entry.isStored());
    }

    // A capture the entry lacks hands out a record of its own to write into: nothing written there
    // reaches this entry's records, a later call, or any other entry.
    void dataForMissingCaptureIsScratch()
    {
        LogListEntry entry = twoCaptureEntry();
        LogListEntry other = twoCaptureEntry();
        // Each call to data(99) must start from a clean record. The comment and the rating of 1
        // written here must be gone on the next call, where the comment is empty again and an
        // untouched record has rating 3.
        entry.data(99).setComment(QStringLiteral("careless"));
        entry.data(99).setRating(1);
        QCOMPARE(entry.data(99).comment(), QString());
        QCOMPARE(other.data(42).comment(), QString());
        QCOMPARE(other.data(42).rating(), 3);
        // The const reference selects the const overload of data(), which must give the same empty
        // record for an unknown capture.
        const LogListEntry& constOther = other;
        QCOMPARE(constOther.data(42).comment(), QString());
        QCOMPARE(entry.comment(10), QStringLiteral("first"));
        QCOMPARE(entry.comment(11), QStringLiteral("first"));

        // -1 without a record of no capture writes into the first record.
        entry.data().setComment(QStringLiteral("kept"));
        QCOMPARE(entry.comment(10), QStringLiteral("kept"));
        QCOMPARE(entry.comment(11), QStringLiteral("first"));
        entry.data(11).setComment(QStringLiteral("second"));
        QCOMPARE(entry.comment(11), QStringLiteral("second"));
    }

    void debugForm()
    {
        const LogListEntry empty;
        QString text;
        QDebug(&text) << empty;
        QString times;
        // The expected text for two null timecodes is produced by the same streaming operator, so
        // the test does not depend on how a null time is spelled. QDebug adds a space after each
        // item, hence the trimmed() below.
        QDebug(&times) << Media::Timecode() << Media::Timecode();
        QVERIFY2(text.startsWith(QStringLiteral("LogListEntry @ 0x")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral(" : ") + times.trimmed()), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("\"\" 3 ")), qPrintable(text));
    }

    // The picture is fetched once on first use from the files service; a missing picture reads as
    // the black placeholder, and neither counts as a change to write back. Another failure leaves
    // it null, asked for again only once it is 30 s old, not on every repaint.
    void thumbnailLoading_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRgb>("corner");
        QTest::addColumn<int>("requestsAfterTwoReads");
        // Requests once the name's failure is 29.9 s old, and then 30 s old.
        QTest::addColumn<int>("requestsSoon");
        QTest::addColumn<int>("requestsLater");
        QTest::newRow("stored picture") << 200 << QSize(4, 4) << qRgb(255, 0, 0) << 1 << 1 << 1;
        // A missing picture is settled after one request: the placeholder counts as loaded, so
        // even the read at 30 s sends nothing.
        QTest::newRow("missing: placeholder") << 404 << QSize(177, 100) << qRgb(0, 0, 0) << 1 << 1 << 1;
        // Four reads lead to two requests: the first read asks, those at 0 s and 29.9 s are held
        // back, and the one at 30 s asks again.
        QTest::newRow("refused: asked again after 30 s") << 403 << QSize(0, 0) << QRgb(0) << 1 << 1 << 2;
    }

    void thumbnailLoading()
    {
        QFETCH(int, status);
        QFETCH(QSize, size);
        QFETCH(QRgb, corner);
        QFETCH(int, requestsAfterTwoReads);
        // The clock lambda reads this variable through a reference, so adding to it moves time for
        // the failure record at once.
        qint64 nowMs = 1000000;
        Services::FailedFetches::pictures().setClock([&nowMs] { return nowMs; });
        // The rows share one picture name and the failure record outlives a row, so the name
        // starts with a success noted.
        Services::FailedFetches::pictures().noteSuccess(QStringLiteral("log-1.png"));

        Testing::StandInMetadataService standIn;
        Testing::ServicePlacement files(Quarn::Service::FilesHttp, standIn.address(), standIn.port());
        QuarnAPI::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
        QImage red(4, 4, QImage::Format_RGB32);
        red.fill(Qt::red);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "PNG");
        const QString path
            = QLatin1Char('/') + ResourceLocation::filePath(ResourceLocation::Images, QStringLiteral("log-1.png"));
        // The path must match the one the entry requests, so it is built with the same
        // ResourceLocation call that names image files. Only status 200 carries the PNG bytes; the
        // other rows answer with an empty body.
        standIn.answerBytes("GET", path, status, status == 200 ? buffer.data() : QByteArray(),
                            "application/octet-stream");
        if (status != 200)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^get resource:")));
        // One warning of the HTTP layer and one of the client per failed fetch.
        for (int fetch = 0; fetch < (status == 200 ? 0 : status == 404 ? 1 : 2); ++fetch) {
            // Each ignoreMessage() call covers one warning, and one that stays away fails the
            // test, so the number of calls must equal the number of failed fetches. Status 404
            // gives one fetch and two warnings; 403 gives two fetches and four warnings.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^SyncHttp::syncGet: ")));
            if (fetch > 0)
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^get resource:")));
        }

        LogListEntry entry = twoCaptureEntry();
        entry.setThumbnailName(QStringLiteral("log-1.png"));
        const QImage first = entry.thumbnail(11);
        const QImage second = entry.thumbnail(11);
        QCOMPARE(standIn.requestCount(), requestsAfterTwoReads);
        // The failure dates from 1000000 ms. This step makes it 29900 ms old, just under the
        // limit; the next 100 ms bring it to exactly 30000 ms, when asking is allowed again.
        nowMs += 29900;
        entry.thumbnail(11);
        QTEST(standIn.requestCount(), "requestsSoon");
        nowMs += 100;
        entry.thumbnail(11);
        QTEST(standIn.requestCount(), "requestsLater");
        Services::FailedFetches::pictures().setClock({});

        // The images are checked after the request counts. Both reads must give the same size, so
        // the second one shares the result of the first. For the refused row the image is null and
        // has no pixel to look at.
        QCOMPARE(first.size(), size);
        QCOMPARE(second.size(), size);
        if (!size.isEmpty())
            QCOMPARE(first.pixel(0, 0), corner);
        QVERIFY2(!entry.isModified(), "a loaded picture is no change");
        // Only the chosen capture's record was loaded.
        QVERIFY(entry.records().at(0).thumbnailImage().isNull());
    }
};

RIZIVE_TEST(LogListEntryTest)
#include "LogListEntryTest.moc"
