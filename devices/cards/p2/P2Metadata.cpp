/*
 * Turns the facts read from a clip's XML into a title or into full file metadata. Both methods
 * find the XML, take its file stamp and call metadataFacts, which can answer from what the listing
 * already read when the stamp still matches. clipMetaData works out the frame rate first, because
 * the encoding name and the start timecode depend on it. A value that is missing or out of range
 * is left unset or replaced by a neutral one, and the rest of the metadata is still filled in.
 */
#include "devices/DevicesLogging.h"
#include "devices/cards/common/CardValues.h"
#include "devices/cards/p2/P2Structure.h"
#include "devices/xml/DeviceXML.h"
#include "media/time/Timecode.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QImage>

// DV codecs are matched by their full name. Anything else is judged by its class, "50" or "100",
// and another class gives an empty string, which the caller takes as unsupported. Class "100", a
// codec without "720" and the rate "59.94i" give "avc100 1080i".
QString p2EncodingName(const QString& codec, const QString& codecClass, const QString& frameRateText,
                       const Media::FrameRate& rate)
{
    if (codec == QLatin1String("DV25_411"))
        return QStringLiteral("dv25 ntsc");
    if (codec == QLatin1String("DV25_420"))
        return QStringLiteral("dv25 pal consumer");
    // This codec name does not tell PAL from NTSC, so the rate decides: 25 frames is PAL and every
    // other rate NTSC.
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
    // "23.98" carries no scan letter and has to be named here, or it would be taken for
    // interlaced. The flag matters only for the 1080 names; the 720 branch ignores it.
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

namespace {

// The text of the first element of the name, with the warning of a document's look-up when there is
// none.
QString p2MetadataText(const P2ClipFacts::Text& text, const char* name)
{
    // A missing element and an empty one both come back as an empty string; only the missing one
    // is warned about.
    if (!text.present)
        qCWarning(Devices::lcDeviceXml) << "DeviceXML: no" << QLatin1String(name) << "nodes in xml file";
    return text.value;
}

// An attribute of the first element of the name, warned about as a quiet look-up does.
QString p2MetadataAttribute(const P2ClipFacts::Text& element, const QString& value, const char* name)
{
    if (!element.present)
        qCWarning(Devices::lcDeviceXml) << "DeviceXML: no" << QLatin1String(name) << "nodes";
    return value;
}

} // namespace

QString P2Structure::clipTitle(const QString& clipFile)
{
    const QString file = metaDataFile(clipFile);
    if (file.isEmpty())
        return {};
    // metaDataFile does not check that the XML exists, so a missing file shows only as facts that
    // were not read.
    const P2ClipFacts facts = metadataFacts(file, DeviceXML::fileStamp(file));
    if (!facts.read)
        return {};
    const QString clipName = p2MetadataText(facts.firstClipName, "ClipName");
    const QString userClipName = p2MetadataText(facts.userClipName, "UserClipName");
    const QString globalClipId = p2MetadataText(facts.firstGlobalClipId, "GlobalClipID");
    // A user name that merely repeats the ID is no title, so ClipName stands in. When both
    // elements are missing the two texts are equally empty, which leads to ClipName as well.
    return userClipName == globalClipId ? clipName : userClipName;
}

Media::FileMetadata P2Structure::clipMetaData(const QString& clipFile)
{
    Media::FileMetadata metadata;
    // The XML by the names, then one look at the file, which tells that its folder is there too;
    // without the file, the folder is looked for as metaDataFile does.
    QString file = contentsPath(clipFile, QStringLiteral("CLIP"));
    if (!file.isEmpty())
        file += QLatin1Char('/') + QFileInfo(clipFile).completeBaseName() + QStringLiteral(".XML");
    const DeviceXML::FileStamp stamp = file.isEmpty() ? DeviceXML::FileStamp() : DeviceXML::fileStamp(file);
    // A negative size means there is no such file. metaDataFile then either warns that the CLIP
    // folder is missing or names the absent XML again, which ends below as facts that were not
    // read.
    if (stamp.sizeBytes < 0)
        file = metaDataFile(clipFile);
    if (file.isEmpty()) {
        qCDebug(Devices::lcStructure) << "P2 - no meta data file for" << clipFile;
        return metadata;
    }
    const P2ClipFacts facts = metadataFacts(file, stamp);
    if (!facts.read)
        return metadata;

    const QString rateText = p2MetadataText(facts.frameRate, "FrameRate");
    // Only "false", in any letter case, means non-drop. A missing attribute reads as empty and
    // therefore counts as drop frame.
    const bool dropFrame
        = p2MetadataAttribute(facts.frameRate, facts.dropFrameFlag, "FrameRate").toLower() != QLatin1String("false");
    const Media::FrameRate rate = DeviceXML::frameRate(rateText, dropFrame);

    const QString codec = p2MetadataText(facts.codec, "Codec");
    const QString codecClass = p2MetadataAttribute(facts.codec, facts.codecClass, "Codec");
    const QString encodingName = p2EncodingName(codec, codecClass, rateText, rate);
    Media::Encoding encoding;
    // The codec texts come from the file, so they are cut before logging. The encoding keeps its
    // default value and the clip still gets its video stream.
    if (encodingName.isEmpty())
        qCWarning(Devices::lcStructure) << "P2: unsupported codec string:" << codec.left(64) << codecClass.left(16);
    else
        encoding = CardValues::encodingNamed(encodingName);

    const std::optional<qint64> start
        = CardValues::timecodeFrames(p2MetadataText(facts.startTimecode, "StartTimecode"), rate, file);
    const std::optional<qint64> duration = CardValues::boundedNumber(p2MetadataText(facts.duration, "Duration"), 0,
                                                                     CardValues::maxDurationFrames, "Duration", file);

    // Channels are counted, never sized from a number in the file; a count no camera writes reads
    // as no audio.
    qint64 channels = facts.audioElements;
    if (channels > CardValues::maxAudioChannels) {
        qCWarning(Devices::lcStructure).noquote() << "out-of-range audio channel count" << channels << "in" << file;
        channels = 0;
    }
    Media::AudioEncoding audioEncoding = Media::AudioEncoding::unknown();
    int samplingRate = 0;
    if (channels >= 1) {
        // An unusable rate becomes 0 and does not remove the channels. This and the bit depth are
        // read only when there are channels, so silent clips give no warnings about them.
        samplingRate = int(CardValues::boundedNumber(p2MetadataText(facts.samplingRate, "SamplingRate"), 1,
                                                     CardValues::maxSamplingRate, "SamplingRate", file)
                               .value_or(0));
        const QString bits = p2MetadataText(facts.bitsPerSample, "BitsPerSample");
        if (bits == QLatin1String("16"))
            audioEncoding = Media::AudioEncoding::pcm16le();
        else if (bits == QLatin1String("24"))
            audioEncoding = Media::AudioEncoding::pcm24le();
        else
            qCWarning(Devices::lcStructure) << "P2: unsupported audio encoding string:" << bits.left(32);
    }

    const QString userClipName = p2MetadataText(facts.userClipName, "UserClipName");
    // The same choice as in clipTitle; change both together, or a clip's title and its metadata
    // name will differ.
    const QString name = userClipName != p2MetadataText(facts.firstGlobalClipId, "GlobalClipID")
        ? userClipName
        : p2MetadataText(facts.firstClipName, "ClipName");

    QImage thumbnail;
    const QString thumbnailFormat = p2MetadataText(facts.thumbnailFormat, "ThumbnailFormat");
    // The format is text from the XML that becomes part of a path, so it is checked before the
    // path is built. With "BMP", the clip "0001AB.MXF" leads to "ICON/0001AB.BMP".
    if (CardValues::isSafeFileName(thumbnailFormat)) {
        const QString thumbnailPath = thumbnailFile(clipFile, thumbnailFormat);
        // A picture that is not there is passed over silently; only one that exists but fails to
        // load is warned about.
        if (!thumbnailPath.isEmpty() && QFileInfo::exists(thumbnailPath) && !thumbnail.load(thumbnailPath))
            qCWarning(Devices::lcStructure) << "P2: thumbnail does not decode:" << thumbnailPath;
    }

    const QString creation = p2MetadataText(facts.creationDate, "CreationDate");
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
    // Tests whether a value was found, not whether it is non-zero: a start at frame 0 is set like
    // any other.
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
            // audioFiles stops at the first missing channel number, so the list can be shorter
            // than the count. With 4 channels and files 00 and 01, channels 0 and 1 point to those
            // files, while 2 and 3 point to the clip file and keep their own numbers.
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
