/*
 * Checks that a file's type is recognised from its bytes, and how content and suffix share that
 * decision. initTestCase runs before all other slots and fills one temporary folder, first with
 * files made by ffmpeg and then with headers written by hand or changed from the ffmpeg files. The
 * later tests find these fixtures by name: some read them in place, others copy one under a new
 * name so that suffix and content can disagree. If a fixture cannot be made, initTestCase fails
 * and Qt Test skips the remaining tests.
 */
#include "core/filetype/FileType.h"
#include "testing/TestRegistry.h"
#include "testing/media/FfmpegFixtures.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QPair>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

namespace FileTypeContentFixtures {

// One file for ffmpeg to make: its name in the test folder and the arguments that produce it.
struct Made
{
    // Points to a string literal, so it stays valid for the whole run and nothing has to free it.
    const char* name;
    QStringList arguments;
};

// The options go behind the input arguments because ffmpeg applies options to the next file on its
// command line, which here has to be the output.
QStringList video(std::initializer_list<const char*> options)
{
    QStringList arguments = Testing::FfmpegFixtures::videoInput();
    for (const char* option : options)
        arguments.append(QString::fromLatin1(option));
    return arguments;
}

// Counterpart of video() for files that hold sound only.
QStringList audio(std::initializer_list<const char*> options)
{
    QStringList arguments = Testing::FfmpegFixtures::audioInput();
    for (const char* option : options)
        arguments.append(QString::fromLatin1(option));
    return arguments;
}

// Files as ffmpeg writes them; each name's suffix is the one the content should be recognised as.
QList<Made> madeByFfmpeg()
{
    // Where "-f" is absent, ffmpeg picks the container from the file name, as for tone.wav. The
    // m2ts mode puts four extra bytes before each 188-byte packet, so clip.m2ts tests another
    // packet spacing than clip.ts. DV allows only fixed picture formats, hence its own input of
    // 720x576 at 25 frames a second; 0.08 seconds of it are two frames. Stills are limited to one
    // frame.
    return {
        {"op1a.mxf", video({"-c:v", "mpeg2video", "-f", "mxf"})},
        {"atom.mxf", audio({"-c:a", "pcm_s16le", "-f", "mxf_opatom"})},
        {"clip.mov", video({"-c:v", "mjpeg", "-f", "mov"})},
        {"clip.mp4", video({"-c:v", "mpeg4", "-f", "mp4"})},
        {"tone.wav", audio({"-c:a", "pcm_s16le"})},
        {"tone.aiff", audio({"-c:a", "pcm_s16be"})},
        {"clip.avi", video({"-c:v", "mjpeg", "-f", "avi"})},
        {"clip.ts", video({"-c:v", "mpeg2video", "-f", "mpegts"})},
        {"clip.m2ts", video({"-c:v", "mpeg2video", "-f", "mpegts", "-mpegts_m2ts_mode", "1"})},
        {"clip.mpg", video({"-c:v", "mpeg2video", "-f", "vob"})},
        {"clip.m2v", video({"-c:v", "mpeg2video", "-f", "mpeg2video"})},
        {"clip.wmv", video({"-c:v", "wmv2", "-f", "asf"})},
        {"clip.flv", video({"-c:v", "flv", "-f", "flv"})},
        {"clip.dv",
         QStringList{"-f", "lavfi", "-i", "testsrc=size=720x576:rate=25:duration=0.08", "-pix_fmt", "yuv420p", "-c:v",
                     "dvvideo", "-f", "dv"}},
        {"frame.dpx", video({"-frames:v", "1", "-c:v", "dpx"})},
        {"frame.png", video({"-frames:v", "1", "-c:v", "png"})},
        {"frame.jpg", video({"-frames:v", "1", "-c:v", "mjpeg"})},
        {"frame.tif", video({"-frames:v", "1", "-c:v", "tiff"})},
        {"frame.bmp", video({"-frames:v", "1", "-c:v", "bmp"})},
        {"frame.gif", video({"-frames:v", "1", "-c:v", "gif"})},
        {"frame.jp2", video({"-frames:v", "1", "-c:v", "jpeg2000"})},
        {"frame.exr", video({"-frames:v", "1", "-c:v", "exr"})},
    };
}

// Fills a short header with zero bytes up to the given size, because a file of only a few bytes is
// turned away before its content is looked at, as tooSmall() shows. The header must not be longer
// than that size.
QByteArray padded(QByteArray bytes, int size = 256)
{
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

} // namespace FileTypeContentFixtures

using namespace FileTypeContentFixtures;

class FileTypeContentTest : public QObject
{
    Q_OBJECT

private slots:
    // The order counts: the MXF variants further down are cut or changed from op1a.mxf and
    // atom.mxf, which the loop has to make first.
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        for (const Made& made : madeByFfmpeg()) {
            QString error;
            // The error text from the fixture helper goes into the failure message, so a codec
            // that ffmpeg lacks can be told from a fault in the recognition.
            QVERIFY2(Testing::FfmpegFixtures::make(path(made.name), made.arguments, &error), qPrintable(error));
        }
        // Formats ffmpeg does not write, by their published headers.
        write("frame.cin", padded(QByteArray::fromHex("802a5fd7000007d0")));
        // The same eight bytes as in frame.cin with each group of four reversed, for files written
        // in the other byte order. Both must be recognised as "cin".
        write("frame-le.cin", padded(QByteArray::fromHex("d75f2a80d0070000")));
        write("clip.r3d", padded(QByteArray::fromHex("00000200") + "RED2"));
        write("frame.ari", padded(QByteArray::fromHex("4152524912345678")));
        write("notes.pdf", padded("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n"));
        write("layers.psd", padded("8BPS\x00\x01"));
        // A header partition behind a run-in.
        QFile op1a(path("op1a.mxf"));
        // The 1000 filler bytes push the MXF key away from the start, so the recognition has to
        // search for it and cannot just compare the first bytes.
        QVERIFY(op1a.open(QIODevice::ReadOnly));
        write("runin.mxf", QByteArray(1000, '\x55') + op1a.readAll());
        // Other operational patterns, made by changing the label ffmpeg wrote.
        QByteArray bytes = readAll("op1a.mxf");
        // Finds the pattern label by its first twelve bytes, at offsets 0 to 11. The two bytes
        // that tell the patterns apart follow at 12 and 13.
        const int label = bytes.indexOf(QByteArray::fromHex("060e2b34040101010d010201"));
        // Fails both when the label is not found, which gives -1, and when it sits at offset 0,
        // where the key of the partition belongs.
        QVERIFY(label > 0);
        // Turns pattern 1a into 1b: the byte at 13 holds the letter, with 1 for a and 2 for b.
        bytes[label + 13] = 2;
        write("op1b.mxf", bytes);
        // Builds on the change before it: with both bytes at 2 the pattern is 2b. Writing op1b.mxf
        // has to come first.
        bytes[label + 12] = 2;
        write("op2b.mxf", bytes);
        // Headers cut short inside the pattern label, before its complexity bytes.
        write("cut96.mxf", readAll("op1a.mxf").left(96));
        // One byte longer than the other cut and taken from the OP-Atom file. Both must still come
        // out as plain "mxf", without reading past the end of the data.
        write("cut97.mxf", readAll("atom.mxf").left(97));
        // An ftyp box with a 64-bit size: the brand sits behind the large size.
        write("large.mov",
              padded(QByteArray::fromHex("00000001") + "ftyp" + QByteArray::fromHex("0000000000000018") + "qt  "
                     + QByteArray::fromHex("00000000")));
        // The large size is 0x18, or 24 bytes: 4 for the size field, 4 for "ftyp", 8 for the large
        // size, 4 for the brand and 4 for the version. The brand thus starts at offset 16, not at
        // 8 as in a box with a short size.
        write("large.mp4",
              padded(QByteArray::fromHex("00000001") + "ftyp" + QByteArray::fromHex("0000000000000018") + "isom"
                     + QByteArray::fromHex("00000000")));
        // Ten bytes, which tooSmall() expects to find at the end of the warning.
        write("tiny.mov", "0123456789");
        write("text.dat", padded("just some words, no header at all\n"));
        // Two sync bytes a packet apart: too little to call it a transport stream.
        write("sync.dat", padded(QByteArray(1, '\x47') + QByteArray(187, 'x') + QByteArray(1, '\x47'), 400));
    }

    void fromContent_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("type");
        // An empty type means that nothing was recognised. op2b.mxf and the two cut files fall
        // back to the generic "mxf", as their pattern is unsupported or unreadable. In sync.dat
        // the sync bytes stand at 0 and 188; the file is 400 bytes long, so a third one at 376
        // would fit but is missing.
        const QList<QPair<const char*, const char*>> rows = {
            {"op1a.mxf", "mxfop1a"}, {"atom.mxf", "mxfopatom"}, {"runin.mxf", "mxfop1a"}, {"op1b.mxf", "mxfop1b"},
            {"op2b.mxf", "mxf"},     {"clip.mov", "mov"},       {"clip.mp4", "mp4"},      {"tone.wav", "wav"},
            {"tone.aiff", "aiff"},   {"clip.avi", "avi"},       {"clip.ts", "mp2ts"},     {"clip.m2ts", "mp2ts"},
            {"clip.mpg", "mp2ps"},   {"clip.m2v", "mp2raw"},    {"clip.wmv", "wmv"},      {"clip.flv", "flv"},
            {"clip.dv", "dv"},       {"frame.dpx", "dpx"},      {"frame.png", "png"},     {"frame.jpg", "jpeg"},
            {"frame.tif", "tiff"},   {"frame.bmp", "bmp"},      {"frame.gif", "gif"},     {"frame.jp2", "jp2"},
            {"frame.exr", "exr"},    {"frame.cin", "cin"},      {"frame-le.cin", "cin"},  {"clip.r3d", "r3d"},
            {"frame.ari", "ari"},    {"notes.pdf", "pdf"},      {"layers.psd", "psd"},    {"text.dat", ""},
            {"sync.dat", ""},        {"cut96.mxf", "mxf"},      {"cut97.mxf", "mxf"},     {"large.mov", "mov"},
            {"large.mp4", "mp4"},
        };
        // The file name doubles as the row title, so a failure names its fixture directly.
        for (const auto& row : rows)
            QTest::newRow(row.first) << QString::fromLatin1(row.first) << QString::fromLatin1(row.second);
    }
    void fromContent()
    {
        QFETCH(QString, file);
        QFETCH(QString, type);
        QCOMPARE(fileTypeFromContent(QFileInfo(path(file))).name(), type);
    }

    // Two cases in which no content can be judged: a file that is too short and one that does not
    // exist. Both log a warning and give the null type.
    void tooSmall()
    {
        // The "10$" in the pattern pins the logged size to the length of tiny.mov.
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression("^fileTypeFromContent: file is too small to be media: .*tiny.mov\" 10$"));
        QVERIFY(fileTypeFromContent(QFileInfo(path("tiny.mov"))).isNull());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^fileTypeFromContent: failed to open"));
        QVERIFY(fileTypeFromContent(QFileInfo(path("missing.mov"))).isNull());
    }

    // The suffix decides unless it cannot tell; then the content does.
    void forFile_data()
    {
        // "source" is the fixture that supplies the bytes, "name" the copy whose suffix is put to
        // the test.
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::newRow("generic mxf, op1a inside") << "op1a.mxf"
                                                  << "a.mxf"
                                                  << "mxfop1a";
        // The capital suffix shows that case plays no part in finding out that "mxf" needs a look
        // inside.
        QTest::newRow("generic mxf, op-atom inside") << "atom.mxf"
                                                     << "b.MXF"
                                                     << "mxfopatom";
        QTest::newRow("mpg holding a program stream") << "clip.mpg"
                                                      << "c.mpg"
                                                      << "mp2ps";
        // Same suffix as the row before but a different result, which only the content can bring
        // about.
        QTest::newRow("mpg holding raw video") << "clip.m2v"
                                               << "d.mpg"
                                               << "mp2raw";
        QTest::newRow("ts") << "clip.ts"
                            << "e.ts"
                            << "mp2ts";
        QTest::newRow("mts holding m2ts") << "clip.m2ts"
                                          << "f.mts"
                                          << "mp2ts";
        QTest::newRow("m4v holding mp4") << "clip.mp4"
                                         << "g.m4v"
                                         << "mp4";
        QTest::newRow("snd holding aiff") << "tone.aiff"
                                          << "h.snd"
                                          << "aiff";
        QTest::newRow("no suffix") << "tone.wav"
                                   << "take"
                                   << "wav";
        QTest::newRow("unknown suffix") << "frame.png"
                                        << "i.xyz"
                                        << "png";
        // The content tells nothing, so the vague answer of the suffix is kept and the type does
        // not become null.
        QTest::newRow("mpg with unknown content keeps its type") << "text.dat"
                                                                 << "j.mpg"
                                                                 << "mpg";
        // MP4 data under a .mov name is reported as "mov". A definite suffix wins even when the
        // content says otherwise.
        QTest::newRow("definite suffix is not read") << "clip.mp4"
                                                     << "k.mov"
                                                     << "mov";
        QTest::newRow("nothing known") << "text.dat"
                                       << "l.dat"
                                       << "";
    }
    void forFile()
    {
        QFETCH(QString, source);
        QFETCH(QString, name);
        QFETCH(QString, type);
        // QFile::copy refuses to overwrite, so a copy left over from an earlier row would fail the
        // next one that used its name. Each row therefore has a name of its own, and the copy is
        // removed at the end.
        QVERIFY(QFile::copy(path(source), path(name)));
        const QFileInfo file(path(name));
        QCOMPARE(FileType::forFile(file).name(), type);
        // Both entry points have to give the same answer for the same file.
        QCOMPARE(FileType::fromFileInfo(file).name(), type);
        QFile::remove(path(name));
    }

private:
    QString path(const QString& name) const { return m_folder.filePath(name); }
    // QVERIFY and QCOMPARE return from this helper only. The failure is still recorded for the
    // running test, but the caller goes on with its next line.
    void write(const QString& name, const QByteArray& bytes)
    {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
    }
    // Gives an empty array when the file cannot be opened. For op1a.mxf the check of the label
    // position in initTestCase would then fail.
    QByteArray readAll(const QString& name) const
    {
        QFile file(path(name));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    // Holds every fixture and is shared by all tests of the class. It is deleted together with the
    // test object, so paths into it are valid only while the tests run.
    QTemporaryDir m_folder;
};

RIZIVE_TEST(FileTypeContentTest)
#include "FileTypeContentTest.moc"
