/*
 * Turns ffprobe's JSON into clip records, lets three writers make four documents from each record,
 * and checks every document against a schema. The documents go to a temporary directory, and
 * cases.json pairs their paths with the media path and the expected cut points. A script then
 * reads that list once, after the loop, so the files must all be written by then. Helpers report
 * trouble as text, with an empty string meaning success.
 */
#include "InterchangeTestData.h"
#include "interchange/InterchangeFormatChoice.h"
#include "interchange/fcpxml/InterchangeFormatX.h"
#include "interchange/xmeml/InterchangeFormat5to7.h"
#include "interchange/xmeml/InterchangeFormatPremiere.h"
#include "testing/TestRegistry.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QLatin1Char>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

using namespace InterchangeTest;

namespace {

// The record of a media file as ffprobe describes it: the whole media as a master clip.
FCPClipData recordFromProbe(const QString& path, int clipId, QString* error)
{
    // The -count_frames option makes ffprobe decode the streams to fill nb_read_frames, which
    // takes time, hence the limit of two minutes. A program that can't be started also ends in the
    // error branch, because waitForFinished() then returns false.
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                 QStringLiteral("-show_streams"), QStringLiteral("-show_format"), QStringLiteral("-of"),
                 QStringLiteral("json"), path});
    if (!probe.waitForFinished(120000) || probe.exitCode() != 0) {
        *error = QStringLiteral("ffprobe failed on %1").arg(path);
        return {};
    }
    const QJsonObject info = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    FCPClipData clip;
    clip.path = path;
    clip.fileName = QFileInfo(path).completeBaseName();
    clip.name = clip.fileName;
    clip.masterClipName = clip.fileName;
    clip.isMasterClip = true;
    clip.clipId = clipId;
    int channels = 0;
    int sampleRate = 0;
    qint64 frames = 0;
    // Missing JSON keys turn into empty objects and finally an empty string, so a file without
    // this tag needs no special case here.
    QString timecode = info.value(QStringLiteral("format"))
                           .toObject()
                           .value(QStringLiteral("tags"))
                           .toObject()
                           .value(QStringLiteral("timecode"))
                           .toString();
    Media::FrameRate rate;
    for (const QJsonValue& value : info.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject stream = value.toObject();
        const QString type = stream.value(QStringLiteral("codec_type")).toString();
        // Once a video stream has given a frame count, later video streams are skipped, so rate,
        // size and count come from the same stream.
        if (type == QLatin1String("video") && frames == 0) {
            // The rate is a fraction in text: "30000/1001" gives 30000 and 1001, which keeps 29.97
            // exact. ffprobe also writes the frame count as a string, so toString() comes before
            // the number conversion.
            const QStringList parts = stream.value(QStringLiteral("r_frame_rate")).toString().split(QLatin1Char('/'));
            frames = stream.value(QStringLiteral("nb_read_frames")).toString().toLongLong();
            const QString tag
                = stream.value(QStringLiteral("tags")).toObject().value(QStringLiteral("timecode")).toString();
            // A timecode on the video stream replaces the container's. This has to be settled
            // before the rate is built, because a semicolon, as in 01:00:00;00, marks drop-frame.
            if (!tag.isEmpty())
                timecode = tag;
            rate
                = Media::FrameRate(parts.value(0).toInt(), parts.value(1).toInt(), timecode.contains(QLatin1Char(';')));
            clip.frameFormat = Media::FrameFormat(
                Media::Dominance::Progressive, 0, rate, stream.value(QStringLiteral("width")).toInt(),
                stream.value(QStringLiteral("height")).toInt(), Media::AspectRatio(), Media::PixelPacking::invalid);
        } else if (type == QLatin1String("audio")) {
            // Channels add up over the audio streams, so two mono streams give 2, while the sample
            // rate is that of the last one.
            channels += stream.value(QStringLiteral("channels")).toInt();
            sampleRate = stream.value(QStringLiteral("sample_rate")).toString().toInt();
        }
    }
    clip.audioInfo.setChannelCount(channels);
    clip.audioInfo.setFrequency(sampleRate);
    clip.audioInfo.setBitDepth(16);
    for (int i = 0; i < channels; ++i)
        clip.audioTracks.append(1);
    const QStringList digits = timecode.split(QRegularExpression(QStringLiteral("[:;]")));
    // A missing timecode splits into one empty part, not four, and a file without video leaves
    // frames at 0; both end here, before the digits are indexed.
    if (digits.size() != 4 || frames <= 0) {
        *error = QStringLiteral("no timecode or frames for %1").arg(path);
        return {};
    }
    clip.mediaStart = Media::Timecode(digits[0].toInt(), digits[1].toInt(), digits[2].toInt(), digits[3].toInt(), rate);
    // mediaEnd is the last frame itself, not the one after it: 250 frames starting at 01:00:00:00
    // at 25 fps end at 01:00:09:24.
    clip.mediaEnd = clip.mediaStart.addFrames(frames - 1);
    clip.anamorphic = false;
    return clip;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A short write counts as failure. The file is closed when it goes out of scope, so its bytes
    // are flushed before the script opens it.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

// Media made by ffmpeg at 25, 29.97 (drop-frame and not), 23.976 and 50 frames per second, with 0 to 8
// audio channels and timecodes; records filled from ffprobe; the documents' numbers checked by Python
// against ffprobe with exact fractions.
class InterchangeMediaTest : public QObject
{
    Q_OBJECT

private slots:
    void documentsAgreeWithFfprobe()
    {
        const QString media = QCoreApplication::applicationDirPath() + QStringLiteral("/interchange-media");
        const QString made = Testing::makeInterchangeMedia(media);
        QVERIFY2(made.isEmpty(), qPrintable(made));
        QTemporaryDir out;
        const QStringList files
            = QDir(media).entryList({QStringLiteral("*.mov"), QStringLiteral("*.mp4")}, QDir::Files, QDir::Name);
        // Guards against a missing or leftover file in the media folder, which lies beside the
        // executable and not in the temporary directory.
        QCOMPARE(files.size(), 5);
        WriterScope scope(2, 7);
        // The writers are built directly, so one pass covers all three whatever
        // interchangeFormat() would return; the scope above still fixes the shared kind and
        // version.
        NLE::FCP::InterchangeFormat5to7 fcp;
        NLE::FCP::InterchangeFormatPremiere premiere;
        NLE::FCP::InterchangeFormatX fcpxml;
        QJsonArray cases;
        for (int i = 0; i < files.size(); ++i) {
            QString error;
            const FCPClipData clip = recordFromProbe(QDir(media).filePath(files[i]), i + 1, &error);
            QVERIFY2(error.isEmpty(), qPrintable(error));
            FCPSequenceData sequence;
            sequence.name = clip.name;
            // Leaves 10 frames off the start and 5 off the end, so in and out points differ from
            // the media's own limits.
            sequence.clips = {subClip(clip, clip.mediaStart.addFrames(10), clip.mediaEnd.subtractFrames(5))};
            const QString base = out.filePath(clip.fileName);
            const struct
            {
                QString suffix;
                QByteArray bytes;
                QString schema;
            } documents[]
                = {{QStringLiteral(".xml"), fcp.clipDocument(clip), QStringLiteral("xmeml-fcp.rng")},
                   {QStringLiteral("-premiere.xml"), premiere.clipDocument(clip), QStringLiteral("xmeml-premiere.rng")},
                   {QStringLiteral("-sequence.xml"), fcp.sequenceDocument(sequence), QStringLiteral("xmeml-fcp.rng")},
                   {QStringLiteral(".fcpxml"), fcpxml.clipDocument(clip), QStringLiteral("fcpxml-1.5.rng")}};
            for (const auto& document : documents) {
                const QString problems = Testing::interchangeDocumentProblems(document.bytes, document.schema);
                QVERIFY2(problems.isEmpty(), qPrintable(files[i] + document.suffix + QLatin1Char(' ') + problems));
                QVERIFY(writeFile(base + document.suffix, document.bytes));
            }
            // Adds 1 because the duration runs from first to last frame. With 250 frames the cut
            // ends on frame 244 counted from 0, so outFrames, the frame after it, is 245.
            const qint64 frames = clip.mediaDuration().toFrameCount() + 1;
            cases.append(QJsonObject{{QStringLiteral("media"), clip.path},
                                     {QStringLiteral("xmeml"), QJsonValue(base + QStringLiteral(".xml"))},
                                     {QStringLiteral("premiere"), QJsonValue(base + QStringLiteral("-premiere.xml"))},
                                     {QStringLiteral("sequence"), QJsonValue(base + QStringLiteral("-sequence.xml"))},
                                     {QStringLiteral("fcpxml"), QJsonValue(base + QStringLiteral(".fcpxml"))},
                                     {QStringLiteral("inFrames"), QJsonValue(10)},
                                     {QStringLiteral("outFrames"), QJsonValue(double(frames - 5))}});
        }
        const QString casesPath = out.filePath(QStringLiteral("cases.json"));
        QVERIFY(writeFile(casesPath, QJsonDocument(cases).toJson()));
        const QString problems = Testing::interchangeScriptProblems({QStringLiteral("media"), casesPath});
        // Has to come before QVERIFY2, which returns from the function on failure; the documents
        // then stay on disk for inspection.
        if (!problems.isEmpty())
            out.setAutoRemove(false);
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }
};

RIZIVE_TEST(InterchangeMediaTest)
#include "InterchangeMediaTest.moc"
