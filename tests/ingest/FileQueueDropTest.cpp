/*
 * Builds drag-and-drop payloads byte by byte, hands them to the queue's job model and compares the
 * clips and sequences its two signals carry with what the row expects. A row maps MIME formats to
 * bytes, and drops() puts them all into one drop, so a row can mix formats. The rows share two
 * files made in initTestCase(), and their paths double as the expected clip paths. The last test
 * puts the proxy over the job model and checks columns, drop flags and ownership.
 */
#include "assets/clip/Clip.h"
#include "assets/sequence/Sequence.h"
#include "ingest/queue/FileQueueJobModel.h"
#include "ingest/queue/FileQueueProxyModel.h"
#include "media/stream/MediaFileSet.h"
#include "media/time/Timecode.h"
#include "testing/TestRegistry.h"

#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace {

// The fold writes the values back to back with no count in front, so a path list made here ends
// only where its bytes end. Integers are passed as qint32 to fix their width at four bytes.
template <typename... Values> QByteArray streamed(const Values&... values)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    (out << ... << values);
    return bytes;
}

using DropPayloads = QMap<QString, QByteArray>;

} // namespace

// The alias hides the comma in QMap<QString, QByteArray>, which a macro such as this one or QFETCH
// would take as the end of an argument.
Q_DECLARE_METATYPE(DropPayloads)

// What a drop on the queue's table turns into, hostile payloads included, and the proxy in front.
class FileQueueDropTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;
    QString m_a;
    QString m_b;

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        m_a = m_folder.filePath(QStringLiteral("a.mov"));
        // A URL encodes the space and the braces, so comparing toLocalFile() in drops() also shows
        // that such a name survives the way into a URL and back.
        m_b = m_folder.filePath(QStringLiteral("b {1}.mxf"));
        // A clip needs its file to exist; what is in it matters only once the clip is generated.
        for (const QString& path : {m_a, m_b}) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("media");
        }
    }

    void drops_data()
    {
        QTest::addColumn<DropPayloads>("payloads");
        QTest::addColumn<QStringList>("clipPaths");
        // Entries of each dropped sequence, in order.
        QTest::addColumn<QList<int>>("sequenceEntries");
        QTest::addColumn<bool>("accepted");

        const QString paths = QStringLiteral("application/file.path.list");
        const QString pathLists = QStringLiteral("application/sequence.local.path.lists");
        const QString idLists = QStringLiteral("application/sequence.clip.id.lists");
        QTest::newRow("two files, one twice")
            << DropPayloads{{paths, streamed(m_a, m_b, m_a)}} << QStringList{m_a, m_b} << QList<int>() << true;
        // QString() is null, which QDataStream writes as the length ffffffff with no characters
        // after it; the reader must go on to the next path.
        QTest::newRow("empty path skipped")
            << DropPayloads{{paths, streamed(QString(), m_b)}} << QStringList{m_b} << QList<int>() << true;
        // The second length, 0000ffff, announces 65535 bytes but one follows. That string is lost,
        // while m_a, read before it, still makes a clip.
        QTest::newRow("truncated string ends the list")
            << DropPayloads{{paths, streamed(m_a) + QByteArray::fromHex("0000ffff41")}} << QStringList{m_a}
            << QList<int>() << true;
        QTest::newRow("nothing") << DropPayloads{{paths, QByteArray()}} << QStringList() << QList<int>() << false;
        QTest::newRow("unknown format") << DropPayloads{{QStringLiteral("text/plain"), QByteArray("x")}}
                                        << QStringList() << QList<int>() << false;
        // The empty inner list still counts: it gives a sequence of 0 entries beside the one of 2.
        QTest::newRow("two-clip sequence and an empty one")
            << DropPayloads{{pathLists, streamed(QList<QStringList>{{m_a, m_b}, {}})}} << QStringList()
            << QList<int>{2, 0} << true;
        QTest::newRow("files and a sequence together")
            << DropPayloads{{paths, streamed(m_b)}, {pathLists, streamed(QList<QStringList>{{m_a}})}}
            << QStringList{m_b} << QList<int>{1} << true;
        // Counts that the bytes cannot hold are refused before anything is allocated.
        QTest::newRow("forged outer count")
            << DropPayloads{{pathLists, QByteArray::fromHex("7fffffff")}} << QStringList() << QList<int>() << false;
        // The outer count of 1 is plausible, but the inner 7ffffff0 asks for 2147483632 ids with
        // four bytes left, so the outer check alone is not enough.
        QTest::newRow("forged inner count") << DropPayloads{{idLists,
                                                             QByteArray::fromHex("00000001"
                                                                                 "7ffffff0"
                                                                                 "00000001")}}
                                            << QStringList() << QList<int>() << false;
        // A check for too large a count alone would let a negative one through.
        QTest::newRow("outer count of -1")
            << DropPayloads{{idLists, QByteArray::fromHex("ffffffff")}} << QStringList() << QList<int>() << false;
        QTest::newRow("short mark") << DropPayloads{{QStringLiteral("application/clip.mark.in.out"),
                                                     streamed(qint32(7))}}
                                    << QStringList() << QList<int>() << false;
        QTest::newRow("ids not above 0")
            << DropPayloads{{QStringLiteral("application/clip.id.list"), streamed(qint32(0), qint32(-4))},
                            {QStringLiteral("application/sequence.id.list"), streamed(qint32(-1))}}
            << QStringList() << QList<int>() << false;
    }
    void drops()
    {
        QFETCH(DropPayloads, payloads);
        QFETCH(QStringList, clipPaths);
        QFETCH(QList<int>, sequenceEntries);
        QFETCH(bool, accepted);

        Ingest::FileQueueJobModel model;
        QSignalSpy clips(&model, &Ingest::FileQueueJobModel::clipsDropped);
        QSignalSpy sequences(&model, &Ingest::FileQueueJobModel::sequencesDropped);
        QMimeData mime;
        for (auto it = payloads.constBegin(); it != payloads.constEnd(); ++it)
            mime.setData(it.key(), it.value());
        // Row and column -1 with an invalid parent mean a drop on no particular item. The spies
        // are read right after this call without an event loop, so the signals have to be emitted
        // inside it.
        QCOMPARE(model.dropMimeData(&mime, Qt::CopyAction, -1, -1, QModelIndex()), accepted);

        QStringList dropped;
        // No signal is fine for rows without clips, but several files must arrive in one signal,
        // not one each.
        if (!clips.isEmpty()) {
            QCOMPARE(clips.count(), 1);
            for (const Quarn::ClipPtr& clip : clips.first().first().value<Quarn::ClipPtrList>())
                dropped.append(clip->fileSet().primary().toLocalFile());
        }
        QCOMPARE(dropped, clipPaths);
        QList<int> entries;
        // Entry counts are gathered over all emissions, so the number of signals is left open;
        // only the order of the sequences matters.
        for (const QList<QVariant>& emitted : sequences) {
            for (const Quarn::SequencePtr& sequence : emitted.first().value<Quarn::SequencePtrList>())
                entries.append(sequence->entryCount());
        }
        QCOMPARE(entries, sequenceEntries);
    }

    // The queue's view hides Date, Source and Repeats, takes drops anywhere and owns its job model.
    void proxy()
    {
        Ingest::FileQueueProxyModel proxy;
        // Attached while the proxy has no job model yet, so the tester also watches both
        // setJobModel() calls and reports a broken model rule as a test failure.
        QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QPointer<Ingest::FileQueueJobModel> first = new Ingest::FileQueueJobModel;
        proxy.setJobModel(first);
        QCOMPARE(first->title(), QStringLiteral("File Ingest Job Queue"));
        QCOMPARE(proxy.columnCount(), 10);
        QStringList headings;
        for (int column = 0; column < proxy.columnCount(); ++column)
            headings.append(proxy.headerData(column, Qt::Horizontal).toString().trimmed());
        QCOMPARE(headings,
                 (QStringList{"Status", "Thumbnail", "Device", "Clip Name", "Start", "End", "Codec", "Media Space",
                              "User", "Router"}));
        QVERIFY(proxy.flags(QModelIndex()).testFlag(Qt::ItemIsDropEnabled));
        QVERIFY(proxy.canDropMimeData(
            [] {
                // Static because the lambda returns its address. The bytes are empty, so the
                // answer here depends on the format alone, whereas drops() expects the job model
                // to refuse the same empty list once it is dropped.
                static QMimeData mime;
                mime.setData(QStringLiteral("application/file.path.list"), QByteArray());
                return &mime;
            }(),
            Qt::CopyAction, -1, -1, QModelIndex()));
        proxy.setJobModel(new Ingest::FileQueueJobModel);
        // The QPointer turns null only when the model is destroyed, and no event loop runs in
        // between, so the proxy must delete the replaced model at once.
        QVERIFY(first.isNull());
    }
};

RIZIVE_TEST(FileQueueDropTest)
#include "FileQueueDropTest.moc"
