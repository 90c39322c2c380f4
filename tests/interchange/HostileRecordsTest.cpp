/*
 * Feeds awkward clip records to the three interchange writers and checks what comes out. In the
 * table-driven test each row is a function that alters one ordinary clip; the result goes into a
 * folder and a sequence as well, is written by all three writers and checked against their
 * schemas, and its name is read back from the first document. The second test builds a sequence
 * too long for the xmeml writers and checks that they refuse it, say why and can be used again
 * afterwards.
 */
#include "InterchangeTestData.h"
#include "interchange/InterchangeFormatChoice.h"
#include "interchange/fcpxml/InterchangeFormatX.h"
#include "interchange/xmeml/InterchangeFormat5to7.h"
#include "interchange/xmeml/InterchangeFormatPremiere.h"
#include "testing/TestRegistry.h"

#include <QtCore/QLatin1Char>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

#include <functional>

using namespace InterchangeTest;

using ClipChange = std::function<void(FCPClipData&)>;
// QTest keeps row values in a QVariant, so the function type has to be known to the meta-type
// system before addColumn and QFETCH can use it.
Q_DECLARE_METATYPE(ClipChange)

// Record texts and times as the servers might send them: every writer still makes well-formed
// documents that pass our schemas, keeping what XML can carry of the texts.
class HostileRecordsTest : public QObject
{
    Q_OBJECT

private slots:
    void documentsStayWellFormed_data()
    {
        QTest::addColumn<ClipChange>("change");
        QTest::addColumn<QString>("keptName");
        // XML 1.0 has no way to carry U+0001 or U+001B but allows U+007F, so only the first two
        // vanish. The space after \x7f ends the escape; without it the b would be read as another
        // hex digit.
        QTest::newRow("control characters")
            << ClipChange([](FCPClipData& c) { c.name = QStringLiteral("a\x01\x1b\x7f b"); })
            << QStringLiteral("a\x7f b");
        QTest::newRow("cdata end and markup") << ClipChange([](FCPClipData& c) {
            c.name = QStringLiteral("x]]><![CDATA[<!ENTITY e \"boom\">&e;");
            c.description = QStringLiteral("]]>");
        }) << QStringLiteral("x]]><![CDATA[<!ENTITY e \"boom\">&e;");
        // D800 is followed by t and DC00 is preceded by it, so neither half has a partner. The
        // null keptName tells the test to check positions instead of comparing the whole text.
        QTest::newRow("lone surrogates") << ClipChange([](FCPClipData& c) {
            const QChar units[] = {QChar('s'), QChar(0xD800), QChar('t'), QChar(0xDC00)};
            c.name = QString(units, 4);
            c.path = QStringLiteral("/mnt/") + QString(units, 4);
        }) << QString(); // each unpaired half becomes a replacement character
        QTest::newRow("one MiB name") << ClipChange([](FCPClipData& c) {
            c.name = QString(1 << 20, QLatin1Char('n'));
            c.path = QStringLiteral("/mnt/") + QString(1 << 20, QChar(0x00E9));
        }) << QString(1 << 20, QLatin1Char('n'));
        QTest::newRow("zero rate") << ClipChange([](FCPClipData& c) {
            const Media::FrameRate zero(0, 1, false);
            c.frameFormat.setFrameRate(zero);
            c.mediaStart = Media::Timecode(zero);
            c.mediaEnd = Media::Timecode(zero);
        }) << QStringLiteral("Clip");
        // mediaEnd lies 100 frames before mediaStart and outPoint 3 frames before inPoint, so both
        // spans are negative.
        QTest::newRow("end before start") << ClipChange([](FCPClipData& c) {
            c.mediaEnd = c.mediaStart.subtractFrames(100);
            c.inPoint = c.mediaStart.addFrames(5);
            c.outPoint = c.mediaStart.addFrames(2);
            c.isMasterClip = false;
        }) << QStringLiteral("Clip");
        QTest::newRow("quotes in attributes") << ClipChange([](FCPClipData& c) {
            c.name = QStringLiteral("say \"hi\" & 'bye'\ttab\nline");
            c.premiereStyle = true;
        }) << QStringLiteral("say \"hi\" & 'bye'\ttab\nline");
    }
    void documentsStayWellFormed()
    {
        QFETCH(ClipChange, change);
        QFETCH(QString, keptName);
        WriterScope scope(2, 7);
        FCPClipData clip = masterClip(QStringLiteral("Clip"), 4, tc(10, 0, 0, 0), tc(10, 0, 4, 24));
        clip.markers = {{tc(10, 0, 1, 0), Media::Timecode(), QColor(Qt::red), QStringLiteral("m"), QString()}};
        // Applied before the folder and the sequence are filled, because they take the clip as it
        // is then; a later change would reach only the clip documents.
        change(clip);
        FCPFolderData folder;
        folder.name = clip.name;
        FCPFolderItemData clipItem;
        clipItem.clip = clip;
        FCPFolderItemData sequenceItem;
        sequenceItem.sequence.name = clip.name;
        sequenceItem.sequence.clips = {clip};
        folder.items = {clipItem, sequenceItem};

        NLE::FCP::InterchangeFormat5to7 fcp;
        NLE::FCP::InterchangeFormatPremiere premiere;
        NLE::FCP::InterchangeFormatX fcpxml;
        const std::pair<NLE::FCP::IInterchangeFormat*, QString> writers[]
            = {{&fcp, QStringLiteral("xmeml-fcp.rng")},
               {&premiere, QStringLiteral("xmeml-premiere.rng")},
               {&fcpxml, QStringLiteral("fcpxml-1.5.rng")}};
        QList<Testing::InterchangeDocument> documents;
        for (const auto& [writer, schema] : writers) {
            documents.append({schema + QStringLiteral(" clip"), writer->clipDocument(clip), schema});
            documents.append({schema + QStringLiteral(" project"), writer->projectDocument(folder), schema});
        }
        // All six documents, two from each writer, are checked in one call. The text is cut
        // because a problem may quote the one MiB name.
        const QString problems = Testing::interchangeDocumentsProblems(documents);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.left(4000)));
        // What XML can carry of the name arrives unchanged.
        const QDomDocument doc = parsed(documents.first().bytes);
        const QString name = textAt(doc.documentElement(), QStringLiteral("clip/name"));
        if (keptName.isNull())
            QVERIFY(name.size() == 4 && name.startsWith(QLatin1Char('s')) && name.at(2) == QLatin1Char('t'));
        else
            QCOMPARE(name, keptName);
    }

    // A sequence longer than the 32-bit frame counts of xmeml (1 200 entries of nearly a day at 60 fps
    // pass 2^31 frames) is refused with the reason, where its positions ran past the largest int and
    // were written wrapped or held at it; fcpxml, whose times are rational seconds, writes it.
    void sequenceBeyond32BitFramesIsRefused()
    {
        WriterScope scope(2, 7);
        const Media::FrameRate rate60(60, 1, false);
        const FCPClipData day
            = masterClip(QStringLiteral("Day"), 7, tc(0, 0, 0, 0, rate60), tc(23, 59, 59, 59, rate60));
        FCPSequenceData sequence;
        sequence.name = QStringLiteral("Long");
        // One entry is just under 24 * 3600 * 60 = 5,184,000 frames, so 1,200 of them come to
        // about 6.2 billion, well past 2,147,483,647.
        for (int i = 0; i < 1200; ++i)
            sequence.clips.append(day);
        NLE::FCP::InterchangeFormat5to7 fcp;
        NLE::FCP::InterchangeFormatPremiere premiere;
        for (NLE::FCP::IInterchangeFormat* writer : {static_cast<NLE::FCP::IInterchangeFormat*>(&fcp),
                                                     static_cast<NLE::FCP::IInterchangeFormat*>(&premiere)}) {
            // Must be set before the call, once for each writer: an expected message that never
            // comes fails the test.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^XmemlInterchangeFormat: ")));
            QVERIFY(writer->sequenceDocument(sequence).isEmpty());
            QVERIFY2(writer->errorString().contains(QStringLiteral("the sequence \"Long\""))
                         && writer->errorString().contains(QStringLiteral("2147483647")),
                     qPrintable(writer->errorString()));
            // The next document starts clean.
            QVERIFY(!writer->clipDocument(day).isEmpty());
            QVERIFY(writer->errorString().isEmpty());
        }
        // Twenty entries come to about 104 million frames, which fits, so the same fcp writer that
        // refused the long sequence now has to write this one.
        sequence.clips = sequence.clips.mid(0, 20);
        QVERIFY(!fcp.sequenceDocument(sequence).isEmpty());
        NLE::FCP::InterchangeFormatX fcpxml;
        QVERIFY(!fcpxml.sequenceDocument(sequence).isEmpty());
        QVERIFY(fcpxml.errorString().isEmpty());
    }
};

// The .moc include that follows is needed because a Q_OBJECT class is defined in this .cpp;
// without it the meta-object code would be missing.
RIZIVE_TEST(HostileRecordsTest)
#include "HostileRecordsTest.moc"
