/*
 * Reads cards whose clips lie in "BIN001/VIDEO" with their companion files in sibling folders. The
 * lookups start from a clip's path: gfcamCompanion steps to the sibling folder and gfcamClipKey
 * gives the part of the name that ties the files together. clipMetaData joins these pieces, taking
 * the clip XML's texts through the range checks of CardValues, choosing an encoding through
 * gfcamEncodingName, and adding the thumbnail and audio files. A value that is missing or out of
 * range falls back on its own, so the rest of the clip's metadata survives.
 */
#include "devices/cards/gfcam/GFCAMStructure.h"

#include "devices/DevicesLogging.h"
#include "devices/cards/common/CardValues.h"
#include "devices/structure/StructureAsset.h"
#include "devices/xml/DeviceXML.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>
#include <QtGui/QImage>

namespace {

// "0001AB.MXF" gives "0001", and so does every other name that starts with these four characters.
// A shorter base name is used whole.
QString gfcamClipKey(const QString& clipFile)
{
    return QFileInfo(clipFile).completeBaseName().left(4);
}

// The companion folder of a clip file: found from the file, never from the root.
bool gfcamCompanion(const QString& clipFile, const QString& name, QDir* folder)
{
    // For ".../BIN001/VIDEO/0001.MXF" and "AUDIO" this climbs from "VIDEO" to "BIN001" and enters
    // "AUDIO". The order of the tests matters because cdUp and cd move the folder. Both names are
    // compared with case, and a clip deeper inside "VIDEO" is refused.
    QDir companion = QFileInfo(clipFile).absoluteDir();
    if (companion.dirName() != QLatin1String("VIDEO") || !companion.cdUp()
        || companion.dirName() != QLatin1String("BIN001") || !companion.cd(name))
        return false;
    *folder = companion;
    // The output is written on success alone; after a false return the caller's QDir is unchanged
    // and must not be used.
    return true;
}

} // namespace

// Each case accepts only the widths it names, and whatever falls through ends in the empty result.
// For example "MPEG-2", 50, "1920x1080" and interlaced give "xdcam-hd 422 cbr 1080i".
QString gfcamEncodingName(const QString& codec, int bitrate, const QString& displaySize, const QString& gop,
                          bool progressive)
{
    if (codec != QLatin1String("MPEG-2"))
        return {};
    const int x = int(displaySize.indexOf(QLatin1Char('x')));
    // "1440x1080" has its "x" at index 4, so the width is 1440. Without an "x", or with text that
    // is no number before it, the width is 0 and matches no case.
    const int width = x < 0 ? 0 : displaySize.left(x).toInt();
    // The stems end in a space because the scan is appended directly. The 1280 wide names do not
    // go through here: they are 720p whatever the flag says.
    const auto scan = [progressive](const char* stem) -> QString {
        return QString::fromLatin1(stem) + (progressive ? QStringLiteral("1080p") : QStringLiteral("1080i"));
    };
    switch (bitrate) {
    case 25:
        if (width == 1440)
            return scan("xdcam-hd/ex sp 420 cbr ");
        if (width == 1280)
            return QStringLiteral("xdcam-hd/ex sp 420 cbr 720p");
        break;
    case 35:
        if (width == 1440)
            return scan("xdcam-hd hq 420 vbr ");
        break;
    case 50:
        if (width == 1920)
            return scan("xdcam-hd 422 cbr ");
        if (width == 1280)
            return QStringLiteral("xdcam-hd 422 cbr 720p");
        break;
    case 100:
        // At this rate the GOP text decides too: anything but "I-ONLY" has no name here.
        if (gop != QLatin1String("I-ONLY"))
            break;
        if (width == 1920)
            return scan("mpeg2 422I cbr ");
        if (width == 1280)
            return QStringLiteral("mpeg2 422I cbr 720p");
        break;
    default:
        break;
    }
    return {};
}

DeviceInfo GFCAMStructure::deviceInfo() const
{
    DeviceInfo info;
    // Set before the card is searched, so each early return still names the format.
    info.format = QCoreApplication::translate("Device", "GFCAM");
    QDir clips = rootDir();
    if (!clips.cd(QStringLiteral("BIN001")) || !clips.cd(QStringLiteral("CLIPINF")))
        return info;
    const QStringList files = clips.entryList({QStringLiteral("*.XML")}, QDir::AllEntries | QDir::NoDotAndDotDot,
                                              QDir::Name | QDir::IgnoreCase);
    if (files.isEmpty())
        return info;
    // The first clip XML by name speaks for the whole card; model and serial number stay empty if
    // it cannot be read.
    const QDomDocument document
        = DeviceXML::readClipData(clips.absoluteFilePath(files.constFirst()), rootDir().absolutePath());
    if (!document.isNull()) {
        info.model = DeviceXML::firstElementText(document, QStringLiteral("Model"));
        info.serialNumber = DeviceXML::firstElementText(document, QStringLiteral("SerialNo."));
    }
    return info;
}

// "0001AB.MXF" leads to "CLIPINF/CLIP0001.XML". The path is composed without checking that the
// file exists; an empty result means that the folder was not found.
QString GFCAMStructure::metaDataFile(const QString& clipFile)
{
    QDir folder;
    if (!gfcamCompanion(clipFile, QStringLiteral("CLIPINF"), &folder)) {
        qCWarning(Devices::lcStructure) << "GFCAMStructure: didn't find clip info dir";
        return {};
    }
    return folder.absoluteFilePath(QStringLiteral("CLIP") + gfcamClipKey(clipFile) + QStringLiteral(".XML"));
}

QString GFCAMStructure::proxyFile(const QString& clipFile)
{
    QDir folder;
    if (!gfcamCompanion(clipFile, QStringLiteral("PROXY"), &folder)) {
        qCWarning(Devices::lcStructure) << "GFCAMStructure: didn't find proxy dir";
        return {};
    }
    // The proxy's extension is left open, so the first entry by name that starts with the key is
    // taken, and an empty string is returned if there is none.
    const QStringList entries
        = folder.entryList({gfcamClipKey(clipFile) + QLatin1Char('*')}, QDir::AllEntries | QDir::NoDotAndDotDot,
                           QDir::Name | QDir::IgnoreCase);
    return entries.isEmpty() ? QString() : folder.absoluteFilePath(entries.constFirst());
}

// The order by name is part of the result: clipMetaData gives the first file to the first stream,
// the second to the second, and so on.
QStringList GFCAMStructure::audioFiles(const QString& clipFile) const
{
    QDir folder;
    if (!gfcamCompanion(clipFile, QStringLiteral("AUDIO"), &folder)) {
        qCWarning(Devices::lcStructure) << "GFCAMStructure: didn't find audio dir";
        return {};
    }
    QStringList files;
    for (const QString& name :
         folder.entryList({gfcamClipKey(clipFile) + QLatin1Char('*')}, QDir::Files, QDir::Name | QDir::IgnoreCase))
        files << folder.absoluteFilePath(name);
    return files;
}

QString GFCAMStructure::thumbnailFile(const QString& clipFile, const QString& extension) const
{
    QDir folder;
    if (!gfcamCompanion(clipFile, QStringLiteral("PIC"), &folder))
        return {};
    // "0001AB.MXF" with "BMP" gives "PIC/0001TYPC.BMP". Whether it exists is left to the caller,
    // as clipMetaData does before loading.
    return folder.absoluteFilePath(gfcamClipKey(clipFile) + QStringLiteral("TYPC.") + extension);
}

Media::FileMetadata GFCAMStructure::clipMetaData(const QString& clipFile)
{
    Media::FileMetadata metadata;
    const QString file = metaDataFile(clipFile);
    if (file.isEmpty()) {
        qCDebug(Devices::lcStructure) << "GFCAM - no meta data file for" << clipFile;
        return metadata;
    }
    const QDomDocument document = DeviceXML::readClipData(file, rootDir().absolutePath());
    // Without a readable document the metadata goes back empty; past this point a bad field costs
    // only itself.
    if (document.isNull())
        return metadata;
    const auto text
        = [&document](const char* tag) { return DeviceXML::firstElementText(document, QLatin1String(tag)); };

    // The rate has to be known first, since the start timecode further down is turned into frames
    // with it.
    const QString rateText = text("FrameRate");
    const Media::FrameRate rate = DeviceXML::frameRate(rateText, text("DropFrame").toLower() == QLatin1String("true"));
    const bool progressive = rateText.endsWith(QLatin1Char('p')) || rateText == QLatin1String("23.98");
    const QString codec = text("VideoCodec");
    // The text is in units of a million bits, hence the divided limit: 100 000, which fits an int.
    // An absent or refused number becomes 0, which gfcamEncodingName has no case for.
    const int bitrate = int(
        CardValues::boundedNumber(text("Bitrate"), 0, CardValues::maxBitrate / 1000000, "Bitrate", file).value_or(0));
    const QString displaySize = text("DisplaySize");
    const QString gop = text("GOPStructure");
    const QString encodingName = gfcamEncodingName(codec, bitrate, displaySize, gop, progressive);
    Media::Encoding encoding;
    // The catalogue is not asked about an empty name, so the encoding stays null and the warning
    // below, which shows the texts read, covers that case.
    if (!encodingName.isEmpty())
        encoding = CardValues::encodingNamed(encodingName);
    if (encoding.isNull())
        qCWarning(Devices::lcStructure) << "GFCAM: unsupported codec string:" << codec.left(64) << bitrate
                                        << displaySize.left(32) << gop.left(32);

    const std::optional<qint64> start = CardValues::timecodeFrames(text("StartTC"), rate, file);
    // The upper bound is 24 * 3600 * 120 = 10 368 000 frames, so the narrowing to int loses
    // nothing.
    const int duration
        = int(CardValues::boundedNumber(text("ClipDuration"), 0, CardValues::maxDurationFrames, "ClipDuration", file)
                  .value_or(0));
    // Streams are never sized from an unchecked count.
    const int channels = int(
        CardValues::boundedNumber(text("Channels"), 0, CardValues::maxAudioChannels, "Channels", file).value_or(0));
    Media::AudioEncoding audioEncoding = Media::AudioEncoding::unknown();
    int samplingRate = 0;
    // Without audio these texts are not read, which avoids a warning about the sample size on a
    // silent clip.
    if (channels >= 1) {
        text("AudioCodec");
        const QString bits = text("BitsPerSample");
        samplingRate = int(
            CardValues::boundedNumber(text("SamplesPerSec"), 0, CardValues::maxSamplingRate, "SamplesPerSec", file)
                .value_or(0));
        if (bits == QLatin1String("16"))
            audioEncoding = Media::AudioEncoding::pcm16le();
        else if (bits == QLatin1String("24"))
            audioEncoding = Media::AudioEncoding::pcm24le();
        else
            qCWarning(Devices::lcStructure) << "GFCAM: unsupported audio encoding string:" << bits.left(32);
    }
    const QString name = text("Title");
    QImage thumbnail;
    // A missing picture is not an error: the image stays null and is stored like that.
    const QString thumbnailPath = thumbnailFile(clipFile, QStringLiteral("BMP"));
    if (!thumbnailPath.isEmpty() && QFileInfo::exists(thumbnailPath))
        thumbnail.load(thumbnailPath);

    qCDebug(Devices::lcStructure) << "  clipname:       " << name;
    qCDebug(Devices::lcStructure) << "  encoding:       " << encoding;
    qCDebug(Devices::lcStructure) << "  start:          " << start.value_or(0);
    qCDebug(Devices::lcStructure).noquote()
        << "  frame rate:     " << QStringLiteral("%1/%2").arg(rate.numerator()).arg(rate.denominator());
    qCDebug(Devices::lcStructure) << "  duration:       " << duration;
    // The count is of two-channel streams, so a "Channels" text of 4 is logged as 8.
    qCDebug(Devices::lcStructure) << "  audio channels: " << channels * 2;
    qCDebug(Devices::lcStructure) << "  audio codec:    " << audioEncoding.packingDisplayName();
    qCDebug(Devices::lcStructure) << "  audio sampling: " << samplingRate;
    qCDebug(Devices::lcStructure) << "  thumbnail:      " << thumbnail.size();

    metadata.setThumbnail(thumbnail);
    metadata.setText(Media::FileMetadata::ClipName, name);
    metadata.setVideoStreams({Media::VideoInfo(Media::StreamOrigin(QUrl::fromLocalFile(clipFile), 0), encoding)});
    metadata.setFrameRate(rate);
    metadata.setStart(int(start.value_or(0)));
    metadata.setDuration(duration);
    if (channels > 0) {
        const QStringList files = audioFiles(clipFile);
        QList<Media::AudioStreamInfo> streams;
        for (int i = 0; i < channels; ++i) {
            // Streams beyond the audio files point at the clip itself. With 4 streams and 2 files,
            // streams 0 and 1 use the files and 2 and 3 the clip.
            const QString source = i < files.size() ? files.at(i) : clipFile;
            streams << Media::AudioStreamInfo(Media::StreamOrigin(QUrl::fromLocalFile(source), i), 2, samplingRate,
                                              std::nullopt, audioEncoding, Media::AudioDescriptor());
        }
        metadata.setAudioStreams(streams);
    }
    return metadata;
}

StructureAssetPtr GFCAMStructure::assetForLocation(const StructureLocation& location)
{
    const QString& path = location.path();
    // Both tests are needed: an MXF file in "AUDIO" belongs to a clip rather than being one, so it
    // becomes a single file like the XML and the pictures.
    if (isBelow(path, walkVideoFolderPath()) && path.endsWith(QLatin1String("MXF"), Qt::CaseInsensitive))
        return StructureAssetPtr(new SingleClipStructureAsset(location, {}, mediaFileType()));
    return StructureAssetPtr(new SingleFileStructureAsset(location));
}

QString GFCAMStructure::typeName() const
{
    return QStringLiteral("GFCAMStructure");
}

FileType GFCAMStructure::mediaFileType() const
{
    return FileType::mxfOpAtom();
}

QDir GFCAMStructure::videoFolder() const
{
    return enterFolders({QStringLiteral("BIN001"), QStringLiteral("VIDEO")});
}

QStringList GFCAMStructure::videoNameFilters() const
{
    return {QStringLiteral("*.MXF")};
}

GFCAMDeviceType* GFCAMDeviceType::instance()
{
    static GFCAMDeviceType type;
    return &type;
}

Structure* GFCAMDeviceType::createStructure(const QDir& dir)
{
    QDir folder(dir);
    // The video folder alone identifies the card; missing companion folders do not prevent
    // detection and show up later as empty lookups.
    if (!folder.cd(QStringLiteral("BIN001")) || !folder.cd(QStringLiteral("VIDEO")))
        return nullptr;
    return new GFCAMStructure(dir);
}

Structure* GFCAMDeviceType::createFromJson(const QVariant& form)
{
    return restoreStructure<GFCAMStructure>(form);
}
