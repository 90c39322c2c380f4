#include "devices/DevicesLogging.h"
#include "devices/cards/common/CardValues.h"
#include "devices/cards/p2/P2Structure.h"
#include "devices/xml/DeviceXML.h"
#include "media/time/Timecode.h"

#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QImage>

QString p2EncodingName(const QString& codec, const QString& codecClass, const QString& frameRateText,
                       const Media::FrameRate& rate)
{
    if (codec == QLatin1String("DV25_411"))
        return QStringLiteral("dv25 ntsc");
    if (codec == QLatin1String("DV25_420"))
        return QStringLiteral("dv25 pal consumer");
    if (codec == QLatin1String("DV50_422"))
        return rate.roundedFps() == 25 ? QStringLiteral("dv50 pal") : QStringLiteral("dv50 ntsc");
    if (codec == QLatin1String("DV100_1080/59.94i"))
        return QStringLiteral("dv100 ntsc 1080i");
    if (codec == QLatin1String("DV100_1080/50i"))
        return QStringLiteral("dv100 pal 1080i");
    if (codec == QLatin1String("DV100_720/59.94p"))
        return QStringLiteral("dv100 ntsc 720p");
    if (codec == QLatin1String("DV100_720/50p"))
        return QStringLiteral("dv100 pal 720p");
    const bool progressive = frameRateText.endsWith(QLatin1Char('p')) || frameRateText == QLatin1String("23.98");
    QString family;
    if (codecClass == QLatin1String("50"))
        family = QStringLiteral("avc50");
    else if (codecClass == QLatin1String("100"))
        family = QStringLiteral("avc100");
    else
        return {};
    if (codec.contains(QLatin1String("720")))
        return family + QStringLiteral(" 720p");
    return family + (progressive ? QStringLiteral(" 1080p") : QStringLiteral(" 1080i"));
}

QString P2Structure::clipTitle(const QString& clipFile)
{
    const QString file = metaDataFile(clipFile);
    if (file.isEmpty())
        return {};
    const QDomDocument document = DeviceXML::readClipData(file, rootDir().absolutePath());
    if (document.isNull())
        return {};
    const QString clipName = DeviceXML::firstElementText(document, QStringLiteral("ClipName"));
    const QString userClipName = DeviceXML::firstElementText(document, QStringLiteral("UserClipName"));
    const QString globalClipId = DeviceXML::firstElementText(document, QStringLiteral("GlobalClipID"));
    return userClipName == globalClipId ? clipName : userClipName;
}

Media::FileMetadata P2Structure::clipMetaData(const QString& clipFile)
{
    Media::FileMetadata metadata;
    const QString file = metaDataFile(clipFile);
    if (file.isEmpty()) {
        qCDebug(Devices::lcStructure) << "P2 - no meta data file for" << clipFile;
        return metadata;
    }
    const QDomDocument document = DeviceXML::readClipData(file, rootDir().absolutePath());
    if (document.isNull())
        return metadata;
    const auto text
        = [&document](const char* tag) { return DeviceXML::firstElementText(document, QLatin1String(tag)); };

    const QString rateText = text("FrameRate");
    const bool dropFrame
        = DeviceXML::firstElementAttribute(document, QStringLiteral("FrameRate"), QStringLiteral("DropFrameFlag"), true)
              .toLower()
        != QLatin1String("false");
    const Media::FrameRate rate = DeviceXML::frameRate(rateText, dropFrame);

    const QString codec = text("Codec");
    const QString codecClass
        = DeviceXML::firstElementAttribute(document, QStringLiteral("Codec"), QStringLiteral("Class"), true);
    const QString encodingName = p2EncodingName(codec, codecClass, rateText, rate);
    Media::Encoding encoding;
    if (encodingName.isEmpty())
        qCWarning(Devices::lcStructure) << "P2: unsupported codec string:" << codec.left(64) << codecClass.left(16);
    else
        encoding = CardValues::encodingNamed(encodingName);

    const std::optional<qint64> start = CardValues::timecodeFrames(text("StartTimecode"), rate, file);
    const std::optional<qint64> duration
        = CardValues::boundedNumber(text("Duration"), 0, CardValues::maxDurationFrames, "Duration", file);

    // Channels are counted, never sized from a number in the file; a count no camera writes reads
    // as no audio.
    qint64 channels = DeviceXML::elementCount(document, QStringLiteral("Audio"));
    if (channels > CardValues::maxAudioChannels) {
        qCWarning(Devices::lcStructure).noquote() << "out-of-range audio channel count" << channels << "in" << file;
        channels = 0;
    }
    Media::AudioEncoding audioEncoding = Media::AudioEncoding::unknown();
    int samplingRate = 0;
    if (channels >= 1) {
        samplingRate
            = int(CardValues::boundedNumber(text("SamplingRate"), 1, CardValues::maxSamplingRate, "SamplingRate", file)
                      .value_or(0));
        const QString bits = text("BitsPerSample");
        if (bits == QLatin1String("16"))
            audioEncoding = Media::AudioEncoding::pcm16le();
        else if (bits == QLatin1String("24"))
            audioEncoding = Media::AudioEncoding::pcm24le();
        else
            qCWarning(Devices::lcStructure) << "P2: unsupported audio encoding string:" << bits.left(32);
    }

    const QString userClipName = text("UserClipName");
    const QString name = userClipName != text("GlobalClipID") ? userClipName : text("ClipName");

    QImage thumbnail;
    const QString thumbnailFormat = text("ThumbnailFormat");
    if (CardValues::isSafeFileName(thumbnailFormat)) {
        const QString thumbnailPath = thumbnailFile(clipFile, thumbnailFormat);
        if (!thumbnailPath.isEmpty() && QFileInfo::exists(thumbnailPath) && !thumbnail.load(thumbnailPath))
            qCWarning(Devices::lcStructure) << "P2: thumbnail does not decode:" << thumbnailPath;
    }

    const QString creation = text("CreationDate");
    const QDateTime captured = creation.isEmpty() ? QDateTime() : DeviceXML::capturedDateTime(creation);

    qCDebug(Devices::lcStructure) << "  clipname:       " << name;
    qCDebug(Devices::lcStructure) << "  encoding:       " << encoding;
    qCDebug(Devices::lcStructure) << "  start:          "
                                  << (start ? Media::Timecode::fromFrameCount(*start, rate).toString() : QString());
    qCDebug(Devices::lcStructure) << "  frame rate:     " << rate.toRationalString();
    qCDebug(Devices::lcStructure) << "  duration:       " << duration.value_or(-1);
    qCDebug(Devices::lcStructure) << "  audio channels: " << channels;
    qCDebug(Devices::lcStructure) << "  audio codec:    " << audioEncoding.packingDisplayName();
    qCDebug(Devices::lcStructure) << "  audio sampling: " << samplingRate;
    qCDebug(Devices::lcStructure) << "  thumbnail:      " << thumbnail.size();
    qCDebug(Devices::lcStructure) << "  captured:       "
                                  << (captured.isValid() ? captured.toString(Qt::ISODate) : QStringLiteral("not set"));

    metadata.setThumbnail(thumbnail);
    metadata.setText(Media::FileMetadata::ClipName, name);
    metadata.setVideoStreams({Media::VideoInfo(Media::StreamOrigin(QUrl::fromLocalFile(clipFile), 0), encoding)});
    if (start)
        metadata.setStart(int(*start));
    if (duration)
        metadata.setDuration(int(*duration));
    metadata.setFrameRate(rate);
    if (channels > 0) {
        const QStringList files = audioFiles(clipFile);
        QList<Media::AudioStreamInfo> streams;
        streams.reserve(int(channels));
        for (int channel = 0; channel < int(channels); ++channel) {
            const QString source = channel < files.size() ? files.at(channel) : clipFile;
            streams << Media::AudioStreamInfo(Media::StreamOrigin(QUrl::fromLocalFile(source), channel), 1,
                                              samplingRate, std::nullopt, audioEncoding, Media::AudioDescriptor());
        }
        metadata.setAudioStreams(streams);
    }
    if (captured.isValid())
        metadata.setCreationTime(captured);
    return metadata;
}
