/*
 * Turns one XDCAM clip XML, plus the thumbnail beside the clip, into file metadata. The XML is
 * read once into an outline of the wanted elements, and the values are then taken from it by
 * index. The frame rate comes first, because the encoding's name, the start timecode and the
 * stored rate all depend on it. Numbers pass a range check and fall back to 0, so a damaged value
 * costs that value and not the whole clip. The helpers for encoding names, thumbnail paths and
 * card attributes can also be called on their own.
 */
#include "devices/cards/xdcam/XDCamClipMetaData.h"

#include "devices/DevicesLogging.h"
#include "devices/cards/common/CardValues.h"
#include "devices/xml/DeviceXML.h"
#include "devices/xml/Outline.h"
#include "media/time/Timecode.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QUrl>
#include <QtGui/QImage>

namespace {

struct XDCamCodecRow
{
    const char* progressive; // also the 25/1 column where the row tests the rate
    const char* otherwise;
    bool byRate; // the column is chosen by a rate of 25/1 rather than by the scan
};

// Built once, on first use, and returned by reference. xdcamEncodingName calls this twice and
// compares an iterator from one call with the end from the other, which holds only while both
// calls give the same container.
const QHash<QString, XDCamCodecRow>& xdcamCodecs()
{
    static const QHash<QString, XDCamCodecRow> table = {
        {"DV25DATA_411", {"dv25 ntsc", "dv25 ntsc", false}},
        {"DV25DATA_420", {"dv25 pal consumer", "dv25 pal consumer", false}},
        {"IMX30", {"imx30 pal", "imx30 ntsc", true}},
        {"IMX40", {"imx40 pal", "imx40 ntsc", true}},
        {"IMX50", {"imx50 pal", "imx50 ntsc", true}},
        {"MPEG2HD25CBR_1440_1080_MP@H-14", {"xdcam-hd/ex sp 420 cbr 1080p", "xdcam-hd/ex sp 420 cbr 1080i", false}},
        {"MPEG2HD35_1440_1080_MP@HL", {"xdcam-hd hq 420 vbr 1080p", "xdcam-hd hq 420 vbr 1080i", false}},
        {"MPEG2HD50CBR_1920_1080_422P@HL", {"xdcam-hd 422 cbr 1080p", "xdcam-hd 422 cbr 1080i", false}},
        {"MPEG2HD25CBR_1280_720_MP@HL", {"xdcam-hd/ex sp 420 cbr 720p", "xdcam-hd/ex sp 420 cbr 720p", false}},
        {"MPEG2HD50CBR_1280_720_422P@HL", {"xdcam-hd 422 cbr 720p", "xdcam-hd 422 cbr 720p", false}},
        {"MPEG2HD35_1920_1080_MP@HL", {"xdcam-ex hq 420 vbr 1080p", "xdcam-ex hq 420 vbr 1080i", false}},
        {"MPEG2HD35_1280_720_MP@HL", {"xdcam-ex hq 420 vbr 720p", "xdcam-ex hq 420 vbr 720p", false}},
        {"AVC50_1920_1080_H422P@L41", {"xavclong50 1080p", "xavclong50 1080i", false}},
        {"AVC_4096_2160_H422IP@L51", {"avc high", "avc high", false}},
        {"AVC_4096_2160_H422IP@L52", {"avc high", "avc high", false}},
        {"AVC_3840_2160_H422IP@L51", {"avc high", "avc high", false}},
        {"AVC_3840_2160_H422IP@L52", {"avc high", "avc high", false}},
        {"AVC100CBG_1920_1080_H422IP@L41", {"avc100 1080p", "avc100 1080i", false}},
        {"AVC100CBG_1920_1080_H422IP@L42", {"avc100 1080p", "avc100 1080i", false}},
        {"AVC_3840_2160_HP@L52", {"avc long high", "avc long high", false}},
        {"F55RAWSQ_4096_2160", {"uncompressed 16 bit", "uncompressed 16 bit", false}},
    };
    return table;
}

// The frame pair of an "LtcChange" value, adjusted as the cameras write it at high rates.
int xdcamStartFrame(int frames, int tcFps, bool halfStep, const Media::FrameRate& rate)
{
    bool adjusted = false;
    // Values at or above tcFps are brought down by 40, then doubled when halfStep is set. With
    // tcFps 30 and halfStep, 52 becomes 12 and then 24; without halfStep it stays 12.
    if (frames >= tcFps) {
        qCWarning(Devices::lcStructure) << "Need frame number adjustment" << frames << "tcFps:" << tcFps
                                        << "half step:" << halfStep;
        frames -= 40;
        if (halfStep)
            frames *= 2;
        adjusted = true;
    } else if (halfStep) {
        qCWarning(Devices::lcStructure) << "Need frame number adjustment" << frames << "tcFps:" << tcFps
                                        << "half step:" << halfStep;
        // Here the value is within tcFps and only the doubling applies: 14 becomes 28, which a
        // rate of 50 accepts and a rate of 25 turns into 0 below.
        frames *= 2;
        adjusted = true;
    }
    if (adjusted) {
        // Only adjusted values are checked against the clip's rate. One that falls outside it
        // becomes frame 0, so the hours, minutes and seconds of the timecode are still used.
        if (frames < 0) {
            qCWarning(Devices::lcStructure) << " adjustment yielded invalid frame number (<0)";
            frames = 0;
        }
        if (frames >= rate.roundedFps()) {
            qCWarning(Devices::lcStructure) << " adjustment yielded invalid frame number (>fr)";
            frames = 0;
        }
    }
    return frames;
}

// Accepts ASCII digits only, as QString::toInt would also take a sign such as "-5". Empty text
// passes, so the caller has to check the length itself.
bool xdcamAllDigits(const QString& text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

// The codec text must match a table key exactly, including case; an unknown one gives an empty
// name. "AVC50_1920_1080_H422P@L41" with "29.97p" gives "xavclong50 1080p", and with "59.94i" it
// gives "xavclong50 1080i". "23.98" counts as progressive although it has no "p". The IMX rows
// ignore the scan: "IMX50" is "imx50 pal" at 25/1 and "imx50 ntsc" at any other rate.
QString xdcamEncodingName(const QString& videoCodec, const QString& formatFps, const Media::FrameRate& rate)
{
    const auto row = xdcamCodecs().constFind(videoCodec);
    if (row == xdcamCodecs().constEnd())
        return {};
    const bool first = row->byRate ? rate == Media::FrameRate(25, 1, false)
                                   : formatFps.endsWith(QLatin1Char('p')) || formatFps == QLatin1String("23.98");
    return QString::fromLatin1(first ? row->progressive : row->otherwise);
}

// For ".../Clip/C0001.MXF" this gives ".../Thmbnl/C0001T01.jpg". The result is empty when the clip
// does not lie in a folder named "Clip" or there is no "Thmbnl" beside it. Whether the image
// itself exists is left to the caller.
QString xdcamThumbnailFile(const QString& clipPath)
{
    const QFileInfo clip(clipPath);
    QDir folder = clip.absoluteDir();
    if (folder.dirName() != QLatin1String("Clip") || !folder.cdUp() || !folder.cd(QStringLiteral("Thmbnl")))
        return {};
    return folder.absoluteFilePath(clip.completeBaseName() + QStringLiteral("T01.jpg"));
}

Media::FileMetadata readXDCamClipMetaData(const QString& xmlPath, const QString& clipPath, const QString& cardRoot)
{
    Media::FileMetadata metadata;
    if (xmlPath.isEmpty())
        return metadata;
    // One pass over the file for the elements read here; a document of it cost several times that.
    enum Element {
        VideoFrame,
        VideoLayout,
        Title,
        Description,
        LtcChangeTable,
        LtcChange,
        Duration,
        AudioFormat,
        AudioRecPort,
        CreationDate
    };
    // The enumerators above are used as positions in this list, so both must keep the same order;
    // adding or moving a name in one without the other would read values from the wrong element.
    // The attributes below are looked up by name, so their order is free, but a name asked for
    // must be listed.
    static const QStringList elements{"VideoFrame", "VideoLayout", "Title",       "Description",  "LtcChangeTable",
                                      "LtcChange",  "Duration",    "AudioFormat", "AudioRecPort", "CreationDate"};
    static const QStringList attributes{"formatFps", "videoCodec", "numOfVerticalLine", "pixel",     "usAscii", "tcFps",
                                        "halfStep",  "value",      "numOfChannel",      "audioCodec"};
    DeviceXML::Outline document(elements, attributes);
    // A file that cannot be read gives the same empty metadata as an empty path. Nothing is set
    // before this point, so a caller does not get half-filled metadata.
    if (!document.read(xmlPath, cardRoot))
        return metadata;
    const auto attribute = [&document](Element tag, const char* name) {
        return document.firstElementAttribute(tag, int(attributes.indexOf(QLatin1String(name))), false);
    };

    const QString formatFps = attribute(VideoFrame, "formatFps");
    const Media::FrameRate rate = DeviceXML::frameRate(formatFps, true);
    const QString videoCodec = attribute(VideoFrame, "videoCodec");
    const QString encodingName = xdcamEncodingName(videoCodec, formatFps, rate);
    Media::Encoding encoding;
    // An empty name leaves the encoding null, which brings the warning below; the rest of the
    // metadata is still read.
    if (!encodingName.isEmpty())
        encoding = CardValues::encodingNamed(encodingName);
    if (encoding.isNull())
        qCWarning(Devices::lcStructure) << "XDCAM: unsupported codec string:" << videoCodec.left(64);
    else if (videoCodec == QLatin1String("F55RAWSQ_4096_2160"))
        encoding.setDominance(Media::Dominance::Progressive);
    // The size in the XML is used only when the encoding brings none of its own, as happens with
    // an unsupported codec. A missing or out-of-range value counts as 0.
    if (encoding.geometry().isNull()) {
        const int lines = int(CardValues::boundedNumber(attribute(VideoLayout, "numOfVerticalLine"), 0, 16384,
                                                        "numOfVerticalLine", xmlPath)
                                  .value_or(0));
        const int pixels
            = int(CardValues::boundedNumber(attribute(VideoLayout, "pixel"), 0, 16384, "pixel", xmlPath).value_or(0));
        encoding.setGeometry(Media::Geometry(pixels, lines));
    }

    const QString title = attribute(Title, "usAscii");
    const QString description = document.firstElementText(Description);

    // "LtcChange" values are four two-digit fields: frames, seconds, minutes, hours.
    Media::Timecode start;
    const int tcFps
        = int(CardValues::boundedNumber(attribute(LtcChangeTable, "tcFps"), 0, 1000, "tcFps", xmlPath).value_or(0));
    const bool halfStep = attribute(LtcChangeTable, "halfStep") == QLatin1String("true");
    const QString ltc = attribute(LtcChange, "value");
    // "12345610" reads as frame 12, second 34, minute 56, hour 10, that is 10:56:34:12. The fields
    // run in the reverse of the order Timecode takes them, hence the offsets going down from 6.
    // With tcFps 25 and no halfStep, frame 12 needs no adjusting.
    if (ltc.size() == 8 && xdcamAllDigits(ltc)) {
        const int frames = xdcamStartFrame(ltc.mid(0, 2).toInt(), tcFps, halfStep, rate);
        start = Media::Timecode(ltc.mid(6, 2).toInt(), ltc.mid(4, 2).toInt(), ltc.mid(2, 2).toInt(), frames, rate);
    } else if (!ltc.isEmpty()) {
        // An empty value passes without a warning, and start keeps its default.
        qCWarning(Devices::lcStructure).noquote()
            << "unreadable timecode" << '"' + ltc.left(32) + '"' << "in" << xmlPath;
    }

    const int duration = int(
        CardValues::boundedNumber(attribute(Duration, "value"), 0, CardValues::maxDurationFrames, "Duration", xmlPath)
            .value_or(0));
    // A channel count outside what a camera records reads as none: streams are never sized from it.
    const int channels = int(CardValues::boundedNumber(attribute(AudioFormat, "numOfChannel"), 0,
                                                       CardValues::maxAudioChannels, "numOfChannel", xmlPath)
                                 .value_or(0));
    const QString audioCodec = attribute(AudioRecPort, "audioCodec");
    // An absent codec text also ends in the warning and stays unknown; the audio streams are still
    // listed with that encoding.
    Media::AudioEncoding audioEncoding = Media::AudioEncoding::unknown();
    if (audioCodec == QLatin1String("LPCM16"))
        audioEncoding = Media::AudioEncoding::pcm16le();
    else if (audioCodec == QLatin1String("LPCM24"))
        audioEncoding = Media::AudioEncoding::pcm24le();
    else
        qCWarning(Devices::lcStructure) << "XDCAM: unsupported audio encoding string:" << audioCodec.left(32);

    const QString creation = attribute(CreationDate, "value");
    const QDateTime captured = creation.isEmpty() ? QDateTime() : DeviceXML::capturedDateTime(creation);

    QImage thumbnail;
    const QString thumbnailPath = xdcamThumbnailFile(clipPath);
    // A missing or unloadable image leaves the thumbnail null, which does not stop the rest from
    // being filled in.
    if (!thumbnailPath.isEmpty() && QFileInfo::exists(thumbnailPath))
        thumbnail.load(thumbnailPath);

    qCDebug(Devices::lcStructure) << "  clipName:       " << title;
    qCDebug(Devices::lcStructure) << "  comments:       " << description;
    qCDebug(Devices::lcStructure) << "  encoding:       " << encoding;
    qCDebug(Devices::lcStructure) << "  start:          " << start.toString();
    qCDebug(Devices::lcStructure).noquote()
        << "  frame rate:     " << QStringLiteral("%1/%2").arg(rate.numerator()).arg(rate.denominator());
    qCDebug(Devices::lcStructure) << "  duration:       " << duration;
    qCDebug(Devices::lcStructure) << "  audio channels: " << channels;
    qCDebug(Devices::lcStructure) << "  audio codec:    " << audioEncoding.packingDisplayName();
    qCDebug(Devices::lcStructure) << "  captured:       "
                                  << (captured.isValid() ? captured.toString(Qt::ISODate) : QStringLiteral("not set"));
    if (!thumbnail.isNull())
        qCDebug(Devices::lcStructure) << "  thumbnail:      " << thumbnail.size();

    const QUrl clipUrl = QUrl::fromLocalFile(clipPath);
    metadata.setThumbnail(thumbnail);
    // The start is stored as a frame count, so it has meaning only together with the rate set
    // below.
    metadata.setStart(int(start.toFrameCount()));
    metadata.setDuration(duration);
    metadata.setFrameRate(rate);
    metadata.setVideoStreams({Media::VideoInfo(Media::StreamOrigin(clipUrl, 0), encoding)});
    QList<Media::AudioStreamInfo> audio;
    audio.reserve(channels);
    // Each channel becomes a mono stream of its own at 48000 Hz, told apart by its index in the
    // same clip file. Four channels give streams 0 to 3, and a count of 0 gives an empty list.
    for (int channel = 0; channel < channels; ++channel) {
        audio << Media::AudioStreamInfo(Media::StreamOrigin(clipUrl, channel), 1, 48000, std::nullopt, audioEncoding,
                                        Media::AudioDescriptor());
    }
    metadata.setAudioStreams(audio);
    // Texts and the creation time are set only when the XML gave a usable value, so an absent one
    // stays unset instead of being stored as empty.
    if (!title.isEmpty())
        metadata.setText(Media::FileMetadata::ClipName, title);
    if (!description.isEmpty())
        metadata.setText(Media::FileMetadata::Comment, description);
    if (captured.isValid())
        metadata.setCreationTime(captured);
    return metadata;
}

// No value means that the file is missing or could not be read as XML. Once the document is read,
// the lookup's result is returned as it is, so a caller can tell an unreadable file from what the
// lookup gives. Unlike the clip reader above, this loads the whole document for a single
// attribute, and each call reads the file again.
std::optional<QString> xdcamCardAttribute(const QDir& root, const QString& file, const QString& tag,
                                          const QString& attribute)
{
    if (!root.exists(file))
        return std::nullopt;
    const QDomDocument document = DeviceXML::readClipData(root.absoluteFilePath(file), root.absolutePath());
    if (document.isNull())
        return std::nullopt;
    return DeviceXML::firstElementAttribute(document, tag, attribute, false);
}
