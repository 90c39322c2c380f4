/*
 * Checks the import of timed text into log entries from three kinds of input: SubRip files,
 * transcripts with labelled timecode lines, and Avid subtitle files. SubRip goes through the same
 * transcript reader as plain transcripts, and its expected times come from running ffmpeg and
 * ffprobe, so both tools must be installed. Transcripts and Avid subtitles are also written by the
 * exporter and read back, which shows what each format loses on the way. The remaining rows settle
 * line endings, encodings, counter lines and the scan of a single timecode line.
 */
#include "assetio/TimedTextImport.h"

#include "OutsideTools.h"
#include "assetio/LogEntryExport.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"

#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QProcess>
#include <QtTest/QTest>

using OutsideTools::at100;
using OutsideTools::at25;

namespace {

// At 1000 fps the frame field is the millisecond, so expected SubRip times can be written down
// directly.
Media::Timecode atMs(int hours, int minutes, int seconds, int milliseconds)
{
    return Media::Timecode(hours, minutes, seconds, milliseconds, Media::FrameRate(1000, 1, false));
}

// ASS times have hundredths of a second, so .04 must come out as 40 ms and .99 as 990 ms. The \N
// in the first event is a line break inside one subtitle, and the second event has characters
// outside ASCII to show up wrong decoding.
const char assSubtitle[]
    = "[Script Info]\nScriptType: v4.00+\nPlayResX: 384\nPlayResY: 288\n\n"
      "[V4+ Styles]\n"
      "Format: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, BackColour, "
      "Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, Outline, "
      "Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
      "Style: Default,Arial,16,&Hffffff,&Hffffff,&H0,&H0,0,0,0,0,100,100,0,0,1,1,0,2,10,10,10,0\n\n"
      "[Events]\n"
      "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
      "Dialogue: 0,0:00:01.50,0:00:03.25,Default,,0,0,0,,First line\\Nsecond line\n"
      "Dialogue: 0,0:01:02.04,0:01:05.00,Default,,0,0,0,,Grüße – ünïcode\n"
      "Dialogue: 0,1:00:00.00,1:00:00.99,Default,,0,0,0,,Last\n";

// UTF-16 code units without a byte-order mark.
QByteArray utf16Bytes(const QString& text, bool bigEndian)
{
    QByteArray bytes;
    for (const QChar c : text) {
        // Each code unit is split by shifting, so the result doesn't depend on the byte order of
        // the machine: U+00FC gives 00 FC big-endian and FC 00 little-endian.
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xff);
        bytes.append(bigEndian ? high : low);
        bytes.append(bigEndian ? low : high);
    }
    return bytes;
}

} // namespace

class TimedTextImportTest : public QObject
{
    Q_OBJECT

private slots:
    // SubRip written by ffmpeg imports with the times ffmpeg wrote, in UTF-8 and in UTF-16 with
    // either byte-order mark.
    void subRipFromFfmpeg_data()
    {
        QTest::addColumn<QString>("encoding");
        QTest::newRow("UTF-8") << "UTF-8";
        QTest::newRow("UTF-16 big-endian") << "UTF-16BE";
        QTest::newRow("UTF-16 little-endian") << "UTF-16LE";
    }
    void subRipFromFfmpeg()
    {
        QFETCH(QString, encoding);
        Testing::TemporaryFolder folder;
        QFile ass(folder.filePath(QStringLiteral("x.ass")));
        QVERIFY(ass.open(QIODevice::WriteOnly));
        ass.write(assSubtitle);
        // Closed before ffmpeg starts, so that the buffered text is on disk when the other process
        // opens the file.
        ass.close();
        QString error;
        QVERIFY2(OutsideTools::runFfmpeg(
                     {QStringLiteral("-i"), ass.fileName(), folder.filePath(QStringLiteral("x.srt"))}, &error),
                 qPrintable(error));
        QFile srt(folder.filePath(QStringLiteral("x.srt")));
        QVERIFY(srt.open(QIODevice::ReadOnly));
        const QByteArray utf8 = srt.readAll();
        // Checks ffmpeg's own output first; if this fails, the cause lies in the conversion and
        // not in the reader under test.
        QVERIFY(utf8.contains("00:00:01,500 --> 00:00:03,250"));
        // The UTF-16 variants are recoded from the same ffmpeg output, with the mark put in front
        // because utf16Bytes writes none. All three rows can therefore share the expectations
        // below.
        QByteArray bytes = utf8;
        if (encoding == QLatin1String("UTF-16BE"))
            bytes = QByteArray("\xFE\xFF") + utf16Bytes(QString::fromUtf8(utf8), true);
        else if (encoding == QLatin1String("UTF-16LE"))
            bytes = QByteArray("\xFF\xFE") + utf16Bytes(QString::fromUtf8(utf8), false);
        const QList<Quarn::LogEntryData> entries = AssetIO::logEntriesFromTranscript(bytes);
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries.at(0).inTime(), atMs(0, 0, 1, 500));
        QCOMPARE(entries.at(0).outTime(), atMs(0, 0, 3, 250));
        QCOMPARE(entries.at(0).comment(), QStringLiteral("First line\nsecond line"));
        // SubRip has no label for a speaker, so the name stays empty.
        QCOMPARE(entries.at(0).name(), QString());
        QCOMPARE(entries.at(1).inTime(), atMs(0, 1, 2, 40));
        QCOMPARE(entries.at(1).comment(), QStringLiteral("Grüße – ünïcode"));
        QCOMPARE(entries.at(2).inTime(), atMs(1, 0, 0, 0));
        QCOMPARE(entries.at(2).outTime(), atMs(1, 0, 0, 990));
    }

    // SubRip times that other writers leave out of range read as ffmpeg's SubRip reader reads them:
    // seconds past a minute, milliseconds of four digits, hours of three (a time of day wraps them).
    void subRipTimesAsFfmpegReadsThem()
    {
        Testing::TemporaryFolder folder;
        QFile srt(folder.filePath(QStringLiteral("odd.srt")));
        QVERIFY(srt.open(QIODevice::WriteOnly));
        srt.write("1\n00:00:01,000 --> 00:00:02,0005\nfour digits\n\n"
                  "2\n00:00:61,000 --> 00:01:03,000\nsixty-one seconds\n\n"
                  "3\n00:02:00.5 --> 00:02:01,50\na point and short fields\n\n"
                  "4\n100:00:01,000 --> 100:00:02,000\na hundred hours\n");
        srt.close();
        QProcess ffprobe;
        // Prints one line for each packet with nothing but its start and duration, such as
        // "61000,2000" for the second subtitle.
        ffprobe.start(QStringLiteral("ffprobe"),
                      {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                       QStringLiteral("packet=pts,duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                       srt.fileName()});
        QVERIFY(ffprobe.waitForFinished());
        QCOMPARE(ffprobe.exitCode(), 0);
        const QStringList packets
            = QString::fromUtf8(ffprobe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(srt.open(QIODevice::ReadOnly));
        const QList<Quarn::LogEntryData> entries = AssetIO::logEntriesFromTranscript(srt.readAll());
        // Sizes are compared before the loop, which indexes packets by the position of the entry;
        // a failed QCOMPARE leaves the function.
        QCOMPARE(entries.size(), packets.size());
        QCOMPARE(entries.size(), 4);
        const Media::FrameRate milliseconds(1000, 1, false);
        for (int i = 0; i < entries.size(); ++i) {
            const QStringList fields = packets.at(i).split(QLatin1Char(','));
            QCOMPARE(fields.size(), 2);
            const qint64 pts = fields.at(0).toLongLong();
            // Packet times count milliseconds, so they serve as frame counts at 1000 fps: 61000
            // becomes 0:01:01 and 0 ms. Building the hundred-hour time the same way gives it the
            // same wrap at the day's end as the entry.
            QCOMPARE(entries.at(i).inTime(), Media::Timecode::fromFrameCount(pts, milliseconds));
            // ffprobe reports a duration and not an end, so the end is start plus duration.
            QCOMPARE(entries.at(i).outTime(),
                     Media::Timecode::fromFrameCount(pts + fields.at(1).toLongLong(), milliseconds));
        }
        // Two results are also pinned to fixed values, so that the test doesn't rest on ffprobe
        // alone. The four digits of "02,0005" are read as the number 5, hence 2 s and 5 ms.
        QCOMPARE(entries.at(1).inTime(), atMs(0, 1, 1, 0));
        QCOMPARE(entries.at(0).outTime(), atMs(0, 0, 2, 5));
        QCOMPARE(entries.at(3).comment(), QStringLiteral("a hundred hours"));
    }

    void utf16WithoutMarkIsNotRecognised()
    {
        // The transcript reader relies on the byte-order mark to detect UTF-16. The Avid reader
        // differs: avidSubtitlesInEveryEncoding expects it to manage without one.
        const QByteArray bytes = utf16Bytes(QStringLiteral("00:00:01 [a]\ntext\n"), false);
        QVERIFY(AssetIO::logEntriesFromTranscript(bytes).isEmpty());
    }

    void ownTranscriptReadsBack()
    {
        const QList<Quarn::LogEntryData> written
            = {OutsideTools::entry(at25(10, 0, 1, 12), at25(10, 0, 4, 0), QStringLiteral("Anna"),
                                   QStringLiteral("Hello\nthere")),
               OutsideTools::entry(at25(10, 0, 6, 0), Media::Timecode(), QStringLiteral("Ben"), QStringLiteral("Hi"))};
        const QList<Quarn::LogEntryData> read
            = AssetIO::logEntriesFromTranscript(AssetIO::logEntriesToTranscriptData(written, AssetIO::ExportOptions()));
        QCOMPARE(read.size(), 2);
        QCOMPARE(read.at(0).name(), QStringLiteral("Anna"));
        // The transcript text keeps neither frames nor rate: 10:00:01:12 at 25 fps comes back as
        // 10:00:01:00 at 100 fps.
        QCOMPARE(read.at(0).inTime(), at100(10, 0, 1, 0));
        QCOMPARE(read.at(0).comment(), QStringLiteral("Hello\nthere"));
        // The lone out-time line closes the entry before it.
        QCOMPARE(read.at(0).outTime(), at100(10, 0, 4, 0));
        QCOMPARE(read.at(1).name(), QStringLiteral("Ben"));
        // The second entry was written without an out time, and no later line follows that could
        // close it.
        QVERIFY(read.at(1).outTime().isNull());
    }

    void transcriptCases_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("comments");
        // A number is taken for a SubRip counter only when a timecode line comes next. Here 12 is
        // followed by "more", so it belongs to the text.
        QTest::newRow("counter line before a text line is text")
            << QByteArray("00:00:01 [A]\nfirst\n12\nmore\n") << QStringList{"A"} << QStringList{"first\n12\nmore"};
        // This number does stand before a timecode line, but as a number it would print as 12 and
        // not 012, so it is kept as text.
        QTest::newRow("counter with leading zero is text")
            << QByteArray("00:00:01 [A]\n012\n00:00:02 [B]\n") << QStringList{"A", "B"} << QStringList{"012", ""};
        // A final line with empty brackets only ends the entry before it and leaves no entry of
        // its own.
        QTest::newRow("empty brackets at the end removed")
            << QByteArray("00:00:01\nfirst\n00:00:05 []\n") << QStringList{""} << QStringList{"first"};
        // The first entry has its end already, so the last line has nothing to close; without
        // label and text it is dropped too.
        QTest::newRow("last line without label after a closed entry")
            << QByteArray("00:00:01 --> 00:00:02\nfirst\n00:00:05\n") << QStringList{""} << QStringList{"first"};
        QTest::newRow("text before the first timecode dropped")
            << QByteArray("Title\n\n00:00:01 [A]\n") << QStringList{"A"} << QStringList{""};
        // CR LF counts as one line end and a lone CR as another, so "second\r\r\nthird" has
        // exactly one empty line between the two words.
        QTest::newRow("lines end in CR LF, CR or LF")
            << QByteArray("00:00:01 [A]\r\nfirst\rsecond\r\r\nthird\n00:00:02 [B]\r") << QStringList{"A", "B"}
            << QStringList{"first\nsecond\n\nthird", ""};
        // Blanks around the number don't matter and negative numbers count, so " 7 " and "-3" are
        // dropped. "+1" and "-0" stay, because the numbers 1 and 0 are not written that way.
        QTest::newRow("only a counter's own decimal text is dropped")
            << QByteArray("00:00:01 [A]\n+1\n00:00:02 [B]\n-0\n00:00:03 [C]\n 7 \n00:00:04 [D]\n-3\n00:00:05 [E]\n")
            << QStringList{"A", "B", "C", "D", "E"} << QStringList{"+1", "-0", "", "", ""};
        // The largest and smallest signed 64-bit values are still counters. One more,
        // 9223372036854775808, no longer fits and is kept as text.
        QTest::newRow("counters of zero and at the ends of a 64-bit integer")
            << QByteArray("00:00:01 [A]\n0\n00:00:02 [B]\n00\n00:00:03 [C]\n9223372036854775807\n00:00:04 [D]\n"
                          "-9223372036854775808\n00:00:05 [E]\n9223372036854775808\n00:00:06 [F]\n"
                          "12345678901234567890\n00:00:07 [G]\n")
            << QStringList{"A", "B", "C", "D", "E", "F", "G"}
            << QStringList{"", "00", "", "", "9223372036854775808", "12345678901234567890", ""};
    }
    void transcriptCases()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, names);
        QFETCH(QStringList, comments);
        const QList<Quarn::LogEntryData> entries = AssetIO::logEntriesFromTranscript(text);
        // Names and comments are gathered into lists first, so a missing or extra entry fails the
        // comparison as well as a wrong one.
        QStringList readNames;
        QStringList readComments;
        for (const Quarn::LogEntryData& entry : entries) {
            readNames.append(entry.name());
            readComments.append(entry.comment());
        }
        QCOMPARE(readNames, names);
        QCOMPARE(readComments, comments);
    }

    void avidSubtitlesReadBack()
    {
        const QList<Quarn::LogEntryData> written
            = {OutsideTools::entry(at25(10, 0, 1, 12), at25(10, 0, 4, 0), QStringLiteral("n"), QStringLiteral("Hello")),
               OutsideTools::entry(at25(10, 0, 5, 0), at25(10, 0, 6, 3), QString(), QStringLiteral("two\nlines"))};
        const QList<Quarn::LogEntryData> read = AssetIO::logEntriesFromAvidSubtitles(
            AssetIO::logEntriesToAvidSubtitleData(written, AssetIO::ExportOptions()));
        QCOMPARE(read.size(), 2);
        // Unlike a transcript, this format keeps the frames: 12 survives, though the rate still
        // turns from 25 into 100 fps.
        QCOMPARE(read.at(0).inTime(), at100(10, 0, 1, 12));
        QCOMPARE(read.at(0).outTime(), at100(10, 0, 4, 0));
        QCOMPARE(read.at(0).comment(), QStringLiteral("Hello"));
        // The name "n" is lost, since the subtitle format carries only times and text. The rating
        // of 3 below is what the entry has after reading.
        QCOMPARE(read.at(0).name(), QString());
        QCOMPARE(read.at(0).rating(), 3);
        QCOMPARE(read.at(1).comment(), QStringLiteral("two\nlines"));
    }

    // Subtitle files as editing systems write them, UTF-16 by default: every encoding reads the same
    // entries as the UTF-8 form.
    void avidSubtitlesInEveryEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The escapes keep the expected characters independent of the encoding of this source. The
        // text opens with a line before the begin marker, which must not turn into an entry.
        const QString text
            = QStringLiteral("@ This file written with the Avid Caption plugin\r\n<begin subtitles>\r\n"
                             "10:00:01:12 10:00:04:00\r\nGr\u00fc\u00dfe \u2013 \u00fcn\u00efcode\r\n\r\n"
                             "10:00:05:00 10:00:06:03\r\ntwo\r\nlines\r\n<end subtitles>\r\n");
        QTest::newRow("UTF-8") << text.toUtf8();
        QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
        QTest::newRow("UTF-16 little-endian with mark") << QByteArray("\xFF\xFE") + utf16Bytes(text, false);
        QTest::newRow("UTF-16 big-endian with mark") << QByteArray("\xFE\xFF") + utf16Bytes(text, true);
        // The last two rows have no mark, so the byte order must be worked out from the content
        // itself.
        QTest::newRow("UTF-16 little-endian") << utf16Bytes(text, false);
        QTest::newRow("UTF-16 big-endian") << utf16Bytes(text, true);
    }
    void avidSubtitlesInEveryEncoding()
    {
        QFETCH(QByteArray, bytes);
        const QList<Quarn::LogEntryData> read = AssetIO::logEntriesFromAvidSubtitles(bytes);
        QCOMPARE(read.size(), 2);
        QCOMPARE(read.at(0).inTime(), at100(10, 0, 1, 12));
        QCOMPARE(read.at(0).outTime(), at100(10, 0, 4, 0));
        QCOMPARE(read.at(0).comment(), QStringLiteral("Gr\u00fc\u00dfe \u2013 \u00fcn\u00efcode"));
        QCOMPARE(read.at(1).inTime(), at100(10, 0, 5, 0));
        QCOMPARE(read.at(1).comment(), QStringLiteral("two\nlines"));
    }

    // The times and label of a transcript's timecode line, read by scanning: the second time is the
    // last clock that begins a number (not the one at the minutes of a full timecode), the first
    // keeps the separators and digits behind it.
    void transcriptLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<Media::Timecode>("start");
        QTest::addColumn<Media::Timecode>("end");
        QTest::addColumn<QString>("label");
        // The label is the untouched rest of the line, leading blank included.
        QTest::newRow("one time") << "00:00:01 [Anna]" << at100(0, 0, 1, 0) << Media::Timecode() << " [Anna]";
        QTest::newRow("two times and a label")
            << "10:00:01:12 10:00:04:00 Ben" << at100(10, 0, 1, 12) << at100(10, 0, 4, 0) << " Ben";
        // With the arrow the line counts as SubRip, where text behind the second time is no
        // speaker's label, so "x" is dropped.
        QTest::newRow("SubRip arrow drops the label")
            << "00:00:01,500 --> 00:00:02,250 x" << atMs(0, 0, 1, 500) << atMs(0, 0, 2, 250) << "";
        // The later 00:00:01 follows directly on a digit and so doesn't begin a number. The start
        // ends after its two second digits, and all that remains becomes the label.
        QTest::newRow("a clock inside a number is no second time")
            << "00:00:0000:00:01" << at100(0, 0, 0, 0) << Media::Timecode() << "00:00:01";
        // The clock in the middle is passed over, and the text between the times doesn't reach the
        // label.
        QTest::newRow("the last clock is the end")
            << "00:00:01 a 00:00:02 b 00:00:03:04 c" << at100(0, 0, 1, 0) << at100(0, 0, 3, 4) << " c";
        // A digit run of this length must not be swallowed by the start time; it comes back whole
        // as the label.
        QTest::newRow("digits without a second clock")
            << "00:00:00" + QString(5000, QLatin1Char('7')) << at100(0, 0, 0, 0) << Media::Timecode()
            << QString(5000, QLatin1Char('7'));
        // The clock has to stand at the very first character. A single blank before it makes the
        // line no timecode line, and every field stays empty.
        QTest::newRow("no clock at the start") << " 00:00:01" << Media::Timecode() << Media::Timecode() << "";
    }
    void transcriptLine()
    {
        QFETCH(QString, line);
        QFETCH(Media::Timecode, start);
        QFETCH(Media::Timecode, end);
        QFETCH(QString, label);
        const TimedTextRecord record = AssetIO::parseTranscriptLine(line);
        QCOMPARE(record.start, start);
        QCOMPARE(record.end, end);
        QCOMPARE(record.label, label);
        // One line gives only times and label; the text is not filled in at this stage.
        QCOMPARE(record.text, QString());
    }

    void avidSubtitleCases()
    {
        // The first passage has a single time, which is not taken as its start, yet its text still
        // makes an entry. The second has both times but no text before the end marker, and its
        // line ends in CR LF while the others use LF.
        const QByteArray text = "<begin subtitles>\n\n10:00:01:00\nonly one time\n\n"
                                "10:00:02:00 10:00:03:00\r\n<end subtitles>\n";
        const QList<Quarn::LogEntryData> read = AssetIO::logEntriesFromAvidSubtitles(text);
        QCOMPARE(read.size(), 2);
        QVERIFY(read.at(0).inTime().isNull());
        // The next passage's start closes the open entry.
        QCOMPARE(read.at(0).outTime(), at100(10, 0, 2, 0));
        QCOMPARE(read.at(0).comment(), QStringLiteral("only one time"));
        QCOMPARE(read.at(1).comment(), QString());
    }
};

RIZIVE_TEST(TimedTextImportTest)
#include "TimedTextImportTest.moc"
