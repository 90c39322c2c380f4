#include "LoggingFixture.h"

#include "SearchWidgetsFixture.h"
#include "assets/clip/Clip.h"
#include "assets/sequence/Sequence.h"
#include "records/clip/ClipData.h"
#include "records/essence/VideoEssenceData.h"
#include "records/file/FileLocationData.h"

#include <QtCore/QProcess>
#include <QtCore/QUuid>

namespace LoggingTest {

Media::Timecode pal(const QString& text)
{
    return Media::Timecode::fromSimpleString(text, Media::FrameRate(25, 1, false));
}

Quarn::ClipPtr captureClip(int clipId, int captureId)
{
    Quarn::ClipData record;
    record.setClipID(clipId);
    record.assetData().setAssetID(clipId + 100000);
    record.metadata().setMetadataID(clipId + 200000);
    record.metadata().setUuid(QUuid::createUuid());
    record.metadata().setClipName(QStringLiteral("clip%1").arg(clipId));
    record.capture().setCaptureID(captureId);
    Quarn::VideoEssenceData video;
    video.setEssenceID(clipId + 400000);
    const Media::FrameRate rate(25, 1, false);
    video.setFrameRate(rate);
    video.setTimecodeStart(Media::Timecode(10, 0, 0, 0, rate));
    video.setTimecodeEndFromFrameCount(250);
    Quarn::FileData file;
    file.setFileID(clipId + 500000);
    file.setFileSize(1000);
    video.setFileLocation(Quarn::FileLocationData(file));
    record.setVideoEssences({video});
    record.clearSetFields();
    return Quarn::Clip::clipForRecord(record);
}

Quarn::SequencePtr captureSequence(int captureId)
{
    return Quarn::SequencePtr(new Quarn::Sequence(QList<Quarn::ClipPtr>{captureClip(captureId + 1000, captureId)},
                                                  Quarn::Sequence::CaptureSequence));
}

QStringList pythonFields(const QByteArray& body)
{
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import json, sys\n"
                                 "d = json.load(sys.stdin)\n"
                                 "for k in sorted(d):\n"
                                 "    if k not in ('log_entry_id', 'capture_id', 'log_entry_uuid', "
                                 "'sequence_marker_id', 'sequence_marker_uuid', 'sequence_id', 'sequence_entry_id'):\n"
                                 "        print(k + '=' + json.dumps(d[k], sort_keys=True))\n")});
    if (!python.waitForStarted())
        return {QStringLiteral("python3 did not start")};
    python.write(body);
    python.closeWriteChannel();
    python.waitForFinished();
    if (python.exitCode() != 0)
        return {QStringLiteral("not JSON: ") + QString::fromUtf8(python.readAllStandardError().right(200))};
    return QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

Fixture::Fixture()
    : registryMade((SearchWidgetsTest::ensureRegistry(), true))
{}

QStringList Fixture::requests(const QByteArray& method) const
{
    QStringList lines;
    for (const Testing::StandInRequest& request : client.standIn.requests())
        if (method.isEmpty() || request.method == method)
            lines.append(QString::fromLatin1(request.method + ' ' + request.target));
    return lines;
}

} // namespace LoggingTest
