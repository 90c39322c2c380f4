/*
 * Builds the xmeml elements that clip and sequence documents are put together from.
 * createDocumentFrame starts a document, the builders after it append to the parent they are
 * given, and documentBytes turns the finished tree into bytes. The flavour in m_flavour decides
 * the order and presence of some elements, while premiereStyle on the records varies the content
 * separately, so both have to be considered in a change. Frame counts are written through
 * appendFrames, which notes the first one that does not fit in m_refusal and lets the build run
 * on.
 */
#include "interchange/xmeml/XmemlBuilders.h"

#include "core/filetype/FileType.h"
#include "core/xml/XmlBuilders.h"
#include "interchange/InterchangeFormatChoice.h"
#include "interchange/InterchangeLogging.h"
#include "media/time/TimecodePeriod.h"

#include <QtCore/QDebug>
#include <QtCore/QUrl>

namespace NLE::FCP {

namespace XmemlBuilderText {

// The capital spelling is for element text. The hasDiscreteStreams attribute is written in lower
// case and does not go through here.
QString boolText(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

} // namespace XmemlBuilderText

using XmemlBuilderText::boolText;

QDomElement XmemlBuilders::createDocumentFrame(QDomDocument& doc)
{
    // The assignment replaces whatever the caller's document held, so this has to run before any
    // other builder gets the document. The name becomes the document type, which documentBytes
    // asks to keep.
    doc = QDomDocument(QStringLiteral("xmeml"));
    QDomElement root = appendXmlElement(doc, doc, QStringLiteral("xmeml"));
    // The number comes from the free function and not from m_flavour. createMarkerElement reads
    // the same function to decide on its colour element, so the version stated here and the
    // markers agree.
    root.setAttribute(QStringLiteral("version"), QString::number(::FCP::xmemlVersion()));
    // The options become the first child of the root, because callers can append their content
    // only once they have the returned root.
    createImportOptionsElement(doc, root);
    return root;
}

QByteArray XmemlBuilders::documentBytes(const QDomDocument& doc)
{
    const QByteArray bytes = xmlDocumentBytes(doc, XmlDocumentType::Keep);
    // Only the size is logged, not the document, which can be long and holds the paths of the
    // user's media.
    qCDebug(Interchange::lcXmeml) << "data:" << bytes.size();
    return bytes;
}

QDomElement XmemlBuilders::createImportOptionsElement(QDomDocument& doc, QDomElement& parent)
{
    QDomElement options = appendXmlElement(doc, parent, QStringLiteral("importoptions"));
    appendXmlTextElement(doc, options, QStringLiteral("createnewproject"), QStringLiteral("FALSE"));
    appendXmlTextElement(doc, options, QStringLiteral("filterreconnectmediafiles"), QStringLiteral("TRUE"));
    appendXmlTextElement(doc, options, QStringLiteral("defsequencepresetname"), QStringLiteral("useFirstClipSettings"));
    appendXmlTextElement(doc, options, QStringLiteral("filterincludemarkers"), QStringLiteral("TRUE"));
    appendXmlTextElement(doc, options, QStringLiteral("filterincludeeffects"), QStringLiteral("TRUE"));
    appendXmlTextElement(doc, options, QStringLiteral("filterincludesequencesettings"), QStringLiteral("TRUE"));
    appendXmlTextElement(doc, options, QStringLiteral("displaynonfatalerrors"), QStringLiteral("FALSE"));
    return options;
}

QDomElement XmemlBuilders::createRateElement(QDomDocument& doc, QDomElement& parent,
                                             const Media::FrameFormat& format) const
{
    const Media::FrameRate& rate = format.frameRate();
    QDomElement element = appendXmlElement(doc, parent, QStringLiteral("rate"));
    // "ntsc" says the rate is the timebase slowed by 1000/1001: every such rate, drop-frame or not.
    const bool ntsc = rate.dropFrame() || (!rate.isNull() && rate.denominator() == 1001);
    // Both branches write the same two values and differ only in their order. A rate of 30000/1001
    // gives timebase 30 with ntsc TRUE, and 25/1 gives timebase 25 with ntsc FALSE.
    if (m_flavour.timebaseFirst()) {
        appendXmlNumberElement(doc, element, QStringLiteral("timebase"), rate.roundedFps());
        appendXmlTextElement(doc, element, QStringLiteral("ntsc"), boolText(ntsc));
    } else {
        appendXmlTextElement(doc, element, QStringLiteral("ntsc"), boolText(ntsc));
        appendXmlNumberElement(doc, element, QStringLiteral("timebase"), rate.roundedFps());
    }
    return element;
}

// Carries the reel name alone, without a rate or a start frame. The reel is not tested here, so
// createFullFileContent leaves out the call when it is empty.
QDomElement XmemlBuilders::createTimecodeElement(QDomDocument& doc, QDomElement& parent, const QString& reel)
{
    QDomElement timecode = appendXmlElement(doc, parent, QStringLiteral("timecode"));
    QDomElement reelElement = appendXmlElement(doc, timecode, QStringLiteral("reel"));
    appendXmlTextElement(doc, reelElement, QStringLiteral("name"), reel);
    return timecode;
}

// Chosen from the frame size, and for 720-wide pictures from the rate too: 720x576 at 25/1 is
// PAL-601, but the same size at 30000/1001 falls through to square, as does any size not listed.
// Two callers compare the result with the 601 names to decide on the anamorphic element, so a
// changed spelling here must be changed there as well.
QString XmemlBuilders::pixelAspectRatioName(const Media::FrameFormat& format)
{
    const Media::FrameSize size = format.frameSize();
    const int width = size.width();
    const int height = size.height();
    const Media::FrameRate& rate = format.frameRate();
    if ((width == 1920 && height == 1080) || (width == 1280 && height == 720))
        return QStringLiteral("square");
    if (width == 960 && height == 720)
        return QStringLiteral("HD-(960x720)");
    if (width == 1280 && height == 1080)
        return QStringLiteral("HD-(1280x1080)");
    if (width == 1440 && height == 1080)
        return QStringLiteral("HD-(1440x1080)");
    if (width == 720 && (height == 576 || height == 608) && rate == Media::FrameRate(25, 1, false))
        return QStringLiteral("PAL-601");
    // Numerator and denominator are compared one by one, without the drop-frame flag, so
    // drop-frame and non-drop 30000/1001 both match.
    if (width == 720 && (height == 480 || height == 486 || height == 512) && rate.numerator() == 30000
        && rate.denominator() == 1001)
        return QStringLiteral("NTSC-601");
    return QStringLiteral("square");
}

QDomElement XmemlBuilders::createVideoSampleCharacteristicsElement(QDomDocument& doc, QDomElement& parent,
                                                                   const Media::FrameFormat& format,
                                                                   const FCPClipData& clip) const
{
    const Media::FrameSize size = format.frameSize();
    const QString aspect = pixelAspectRatioName(format);
    // Only the two 601 names get an anamorphic element. For a 1920x1080 clip the flag is not
    // written, whatever its value.
    const bool writesAnamorphic = aspect == QLatin1String("PAL-601") || aspect == QLatin1String("NTSC-601");
    QDomElement element = appendXmlElement(doc, parent, QStringLiteral("samplecharacteristics"));
    // createFullFileContent tests the same switch to write a duration into the video element, so a
    // file's video has either that duration or this rate, not both.
    if (!m_flavour.fileVideoHasDuration())
        createRateElement(doc, element, format);
    appendXmlNumberElement(doc, element, QStringLiteral("width"), size.width());
    appendXmlNumberElement(doc, element, QStringLiteral("height"), size.height());
    // The elements are the same in both branches. Only the place of anamorphic differs: before the
    // pixel aspect ratio for Premiere, after it otherwise.
    if (m_flavour.isPremiere()) {
        if (writesAnamorphic)
            appendXmlTextElement(doc, element, QStringLiteral("anamorphic"), boolText(clip.anamorphic));
        appendXmlTextElement(doc, element, QStringLiteral("pixelaspectratio"), aspect);
    } else {
        appendXmlTextElement(doc, element, QStringLiteral("pixelaspectratio"), aspect);
        if (writesAnamorphic)
            appendXmlTextElement(doc, element, QStringLiteral("anamorphic"), boolText(clip.anamorphic));
    }
    return element;
}

// Describes the sequence by its first clip, which is right only when all clips share one frame
// format. A null element, with nothing appended to the parent, means that there are no clips or
// that their formats differ.
QDomElement XmemlBuilders::createSequenceFormatElement(QDomDocument& doc, QDomElement& parent,
                                                       const FCPSequenceData& sequence) const
{
    if (sequence.clips.isEmpty())
        return {};
    const FCPClipData& first = sequence.clips.first();
    const Media::FrameFormat& format = first.frameFormat;
    bool mismatch = false;
    // The loop runs on after the first difference, so that the log names every clip that keeps the
    // format from being written.
    for (const FCPClipData& clip : sequence.clips) {
        if (clip.frameFormat != format) {
            qCWarning(Interchange::lcXmeml)
                << "clip" << clip.name << "has different frame format" << clip.frameFormat.frameSize();
            mismatch = true;
        }
    }
    if (mismatch) {
        qCWarning(Interchange::lcXmeml)
            << "createSequenceFormatElement - mismatch of formats, skipping sequence format entry";
        return {};
    }
    QDomElement element = appendXmlElement(doc, parent, QStringLiteral("format"));
    QDomElement characteristics = appendXmlElement(doc, element, QStringLiteral("samplecharacteristics"));
    const Media::FrameSize size = format.frameSize();
    const QString aspect = pixelAspectRatioName(format);
    appendXmlNumberElement(doc, characteristics, QStringLiteral("width"), size.width());
    appendXmlNumberElement(doc, characteristics, QStringLiteral("height"), size.height());
    appendXmlTextElement(doc, characteristics, QStringLiteral("pixelaspectratio"), aspect);
    if (aspect == QLatin1String("PAL-601") || aspect == QLatin1String("NTSC-601"))
        appendXmlTextElement(doc, characteristics, QStringLiteral("anamorphic"), boolText(first.anamorphic));
    // Field dominance is written for Premiere style only, and only for the two interlaced orders.
    // With any other dominance the element is left out.
    if (sequence.premiereStyle) {
        if (format.dominance() == Media::Dominance::TopFieldFirst)
            appendXmlTextElement(doc, characteristics, QStringLiteral("fielddominance"), QStringLiteral("upper"));
        else if (format.dominance() == Media::Dominance::BottomFieldFirst)
            appendXmlTextElement(doc, characteristics, QStringLiteral("fielddominance"), QStringLiteral("lower"));
    }
    // The rate comes after the size here, whereas createVideoSampleCharacteristicsElement puts it
    // first when it writes one.
    createRateElement(doc, characteristics, format);
    // Only the codec is left out in this case. The format element is already in the parent and
    // stays there with its size, aspect ratio and rate.
    if (first.fourcc.isNull()) {
        qCDebug(Interchange::lcXmeml) << "createSequenceFormatElement - missing fourcc, skipping sequence format entry";
        return element;
    }
    QDomElement codec = appendXmlElement(doc, characteristics, QStringLiteral("codec"));
    QDomElement appData = appendXmlElement(doc, codec, QStringLiteral("appspecificdata"));
    // These three texts are constant: neither xmemlVersion() nor the style of the sequence changes
    // them.
    appendXmlTextElement(doc, appData, QStringLiteral("appname"), QStringLiteral("Final Cut Pro"));
    appendXmlTextElement(doc, appData, QStringLiteral("appmanufacturer"), QStringLiteral("Apple Inc."));
    appendXmlTextElement(doc, appData, QStringLiteral("appversion"), QStringLiteral("7.0"));
    QDomElement data = appendXmlElement(doc, appData, QStringLiteral("data"));
    QDomElement qtcodec = appendXmlElement(doc, data, QStringLiteral("qtcodec"));
    // Outside Premiere style "dvpn" is written as "dvc ", whose trailing blank is its fourth
    // character. Other codes pass unchanged. Only the first clip's code is used, and clips with
    // different codes do not count as a mismatch above.
    const FourCC code = (!sequence.premiereStyle && first.fourcc == FourCC("dvpn")) ? FourCC("dvc ") : first.fourcc;
    appendXmlTextElement(doc, qtcodec, QStringLiteral("codectypecode"), code.toString());
    return element;
}

// Two switches work together. The flavour decides whether audio tracks or channels are looked at,
// and the clip's premiereStyle decides between one element for each of them and a single one. In
// the Premiere flavour a clip with two tracks gets two elements with premiereStyle and one
// without. In the other flavours four channels give four mono elements with premiereStyle, or one
// element with a channelcount of 4.
void XmemlBuilders::createFileAudioElements(QDomDocument& doc, QDomElement& media, const FCPClipData& clip) const
{
    const Media::AudioInfo& info = clip.audioInfo;
    const int channels = info.channelCount();
    // depthFirst changes only the order of depth and samplerate; the values are the same either
    // way.
    auto oneAudio = [&](bool depthFirst) {
        QDomElement audio = appendXmlElement(doc, media, QStringLiteral("audio"));
        QDomElement characteristics = appendXmlElement(doc, audio, QStringLiteral("samplecharacteristics"));
        if (depthFirst) {
            appendXmlNumberElement(doc, characteristics, QStringLiteral("depth"), info.bitDepth());
            appendXmlNumberElement(doc, characteristics, QStringLiteral("samplerate"), info.frequency());
        } else {
            appendXmlNumberElement(doc, characteristics, QStringLiteral("samplerate"), info.frequency());
            appendXmlNumberElement(doc, characteristics, QStringLiteral("depth"), info.bitDepth());
        }
        appendXmlNumberElement(doc, audio, QStringLiteral("channelcount"), channels);
    };
    if (m_flavour.isPremiere()) {
        // The track list decides here, not the channel count: a clip with channels in its audio
        // info but no tracks gets no audio element.
        if (clip.audioTracks.isEmpty())
            return;
        if (clip.premiereStyle) {
            for (int i = 0; i < clip.audioTracks.size(); ++i)
                oneAudio(true);
        } else {
            oneAudio(false);
        }
        return;
    }
    if (channels == 0)
        return;
    if (clip.premiereStyle) {
        // Channels count from 1, because the number is written as the sourcechannel.
        for (int channel = 1; channel <= channels; ++channel)
            createChannelAudioElement(doc, media, info, channel);
    } else {
        oneAudio(false);
    }
}

// Describes one channel as a mono stream of its own: channelcount stays 1 and the position in the
// file is told by sourcechannel. The third of four channels is written with channelcount 1 and
// sourcechannel 3.
QDomElement XmemlBuilders::createChannelAudioElement(QDomDocument& doc, QDomElement& parent,
                                                     const Media::AudioInfo& info, int channel)
{
    QDomElement audio = appendXmlElement(doc, parent, QStringLiteral("audio"));
    QDomElement characteristics = appendXmlElement(doc, audio, QStringLiteral("samplecharacteristics"));
    appendXmlNumberElement(doc, characteristics, QStringLiteral("depth"), info.bitDepth());
    appendXmlNumberElement(doc, characteristics, QStringLiteral("samplerate"), info.frequency());
    appendXmlNumberElement(doc, audio, QStringLiteral("channelcount"), 1);
    appendXmlTextElement(doc, audio, QStringLiteral("layout"), QStringLiteral("mono"));
    QDomElement audioChannel = appendXmlElement(doc, audio, QStringLiteral("audiochannel"));
    appendXmlNumberElement(doc, audioChannel, QStringLiteral("sourcechannel"), channel);
    appendXmlTextElement(doc, audioChannel, QStringLiteral("channellabel"), QStringLiteral("discrete"));
    return audio;
}

QDomElement XmemlBuilders::createSequenceAudioFormatElement(QDomDocument& doc, QDomElement& parent,
                                                            const Media::AudioInfo& info)
{
    QDomElement format = appendXmlElement(doc, parent, QStringLiteral("format"));
    QDomElement characteristics = appendXmlElement(doc, format, QStringLiteral("samplecharacteristics"));
    appendXmlNumberElement(doc, characteristics, QStringLiteral("depth"), info.bitDepth());
    appendXmlNumberElement(doc, characteristics, QStringLiteral("samplerate"), info.frequency());
    return format;
}

QString XmemlBuilders::pathUrl(const FCPClipData& clip)
{
    // The host ends at the path's own leading slash: "file://localhost/mnt/a.mov", never "//mnt".
    // Every flavour escapes all but the unreserved characters, so that "#", "%" and UTF-8 decode back.
    const QString path = clip.path.startsWith(QLatin1Char('/')) ? clip.path : QLatin1Char('/') + clip.path;
    return QStringLiteral("file://localhost") + QString::fromLatin1(QUrl::toPercentEncoding(path, "/:"));
}

void XmemlBuilders::setDiscreteStreamsAttribute(QDomElement& media, const FCPClipData& clip)
{
    // The attribute is left out, not written as "false", when either condition fails. The type is
    // judged by the suffix of the path.
    if (clip.premiereStyle && FileType::fromPathSuffix(clip.path) == FileType::r3d())
        media.setAttribute(QStringLiteral("hasDiscreteStreams"), QStringLiteral("true"));
}

// The id takes one of three forms. For the name "A", clip 2 and track 0 give "A c2 t0", a negative
// track gives "A c2", and a negative clip gives "A" with a trailing blank, whatever the track is.
// createLinkElements spells the full form itself, so the two must be changed together or the links
// point at no item.
QDomElement XmemlBuilders::createClipItemElement(QDomDocument& doc, QDomElement& parent, const QString& name,
                                                 int clipIndex, int trackIndex)
{
    QDomElement item = appendXmlElement(doc, parent, QStringLiteral("clipitem"));
    QString id;
    if (clipIndex < 0)
        id = name + QLatin1Char(' ');
    else if (trackIndex < 0)
        id = QStringLiteral("%1 c%2").arg(name).arg(clipIndex);
    else
        id = QStringLiteral("%1 c%2 t%3").arg(name).arg(clipIndex).arg(trackIndex);
    setXmlAttribute(item, QStringLiteral("id"), id);
    return item;
}

QDomElement XmemlBuilders::createLinkElement(QDomDocument& doc, QDomElement& parent, const QString& reference,
                                             const QString& mediaType, int trackIndex, int clipIndex, int groupIndex)
{
    QDomElement link = appendXmlElement(doc, parent, QStringLiteral("link"));
    appendXmlTextElement(doc, link, QStringLiteral("linkclipref"), reference);
    appendXmlTextElement(doc, link, QStringLiteral("mediatype"), mediaType);
    appendXmlNumberElement(doc, link, QStringLiteral("trackindex"), trackIndex);
    appendXmlNumberElement(doc, link, QStringLiteral("clipindex"), clipIndex);
    // -1 stands for a link without a group. Any other number, 0 included, is written.
    if (groupIndex != -1)
        appendXmlNumberElement(doc, link, QStringLiteral("groupindex"), groupIndex);
    return link;
}

// Ties together the video and audio items of one clip. References use the clip index as given,
// with track 0 for the video and the audio channels from 1, while the written clipindex and
// trackindex count from 1. Clip "A" at index 0 with two channels gives "A c0 t0" as video track 1,
// then "A c0 t1" and "A c0 t2" as audio tracks 1 and 2, all with clipindex 1.
void XmemlBuilders::createLinkElements(QDomDocument& doc, QDomElement& parent, const FCPClipData& clip, int clipIndex,
                                       bool grouped)
{
    const QString pattern = QStringLiteral("%1 c%2 t%3");
    createLinkElement(doc, parent, pattern.arg(clip.name).arg(clipIndex).arg(0), QStringLiteral("video"), 1,
                      clipIndex + 1, -1);
    // Only audio links can carry a group, and it is group 1 for all of them. The video link above
    // passes -1 in either case.
    const int channels = clip.audioInfo.channelCount();
    for (int channel = 1; channel <= channels; ++channel)
        createLinkElement(doc, parent, pattern.arg(clip.name).arg(clipIndex).arg(channel), QStringLiteral("audio"),
                          channel, clipIndex + 1, grouped ? 1 : -1);
}

QDomElement XmemlBuilders::createSourceTrackElement(QDomDocument& doc, QDomElement& parent)
{
    QDomElement track = appendXmlElement(doc, parent, QStringLiteral("sourcetrack"));
    appendXmlTextElement(doc, track, QStringLiteral("mediatype"), QStringLiteral("video"));
    return track;
}

QDomElement XmemlBuilders::createAudioPanFilterElement(QDomDocument& doc, QDomElement& parent)
{
    QDomElement filter = appendXmlElement(doc, parent, QStringLiteral("filter"));
    QDomElement effect = appendXmlElement(doc, filter, QStringLiteral("effect"));
    appendXmlTextElement(doc, effect, QStringLiteral("name"), QStringLiteral("Audio Pan"));
    appendXmlTextElement(doc, effect, QStringLiteral("effectid"), QStringLiteral("audiopan"));
    appendXmlTextElement(doc, effect, QStringLiteral("effectcategory"), QStringLiteral("audiopan"));
    appendXmlTextElement(doc, effect, QStringLiteral("effecttype"), QStringLiteral("audiopan"));
    appendXmlTextElement(doc, effect, QStringLiteral("mediatype"), QStringLiteral("audio"));
    QDomElement parameter = appendXmlElement(doc, effect, QStringLiteral("parameter"));
    appendXmlTextElement(doc, parameter, QStringLiteral("name"), QStringLiteral("Pan"));
    appendXmlTextElement(doc, parameter, QStringLiteral("parameterid"), QStringLiteral("pan"));
    appendXmlTextElement(doc, parameter, QStringLiteral("valuemin"), QStringLiteral("-1"));
    appendXmlTextElement(doc, parameter, QStringLiteral("valuemax"), QStringLiteral("1"));
    // The pan is set to the low end of its range, not to the middle.
    appendXmlTextElement(doc, parameter, QStringLiteral("value"), QStringLiteral("-1"));
    return filter;
}

// Appends up to three siblings to the parent, in the order logginginfo, labels, comments, and
// leaves out each one that would be empty.
QDomElement XmemlBuilders::createLoggingInfoElements(QDomDocument& doc, QDomElement& parent, const FCPClipData& clip)
{
    // This condition repeats the fields written below. A field added to the list must be added
    // here too, or a clip that has only that field loses it.
    if (!clip.description.isEmpty() || !clip.scene.isEmpty() || !clip.shotTake.isEmpty() || !clip.logNote.isEmpty()
        || clip.hasGood) {
        QDomElement info = appendXmlElement(doc, parent, QStringLiteral("logginginfo"));
        const std::pair<const char*, const QString*> texts[] = {{"description", &clip.description},
                                                                {"scene", &clip.scene},
                                                                {"shottake", &clip.shotTake},
                                                                {"lognote", &clip.logNote}};
        for (const auto& [tag, text] : texts)
            if (!text->isEmpty())
                appendXmlTextElement(doc, info, QLatin1String(tag), *text);
        // hasGood tells a clip that was never judged from one judged not good: the first gets no
        // element, the second gets FALSE.
        if (clip.hasGood)
            appendXmlTextElement(doc, info, QStringLiteral("good"), boolText(clip.good));
    }
    if (!clip.label2.isEmpty()) {
        QDomElement labels = appendXmlElement(doc, parent, QStringLiteral("labels"));
        appendXmlTextElement(doc, labels, QStringLiteral("label2"), clip.label2);
    }
    const std::pair<const char*, const QString*> comments[]
        = {{"mastercomment1", &clip.masterComment1}, {"mastercomment2", &clip.masterComment2},
           {"mastercomment3", &clip.masterComment3}, {"mastercomment4", &clip.masterComment4},
           {"clipcommenta", &clip.clipCommentA},     {"clipcommentb", &clip.clipCommentB}};
    // Stays null until the first comment with text, so that a clip without comments gets no empty
    // comments element.
    QDomElement commentsElement;
    for (const auto& [tag, text] : comments) {
        if (text->isEmpty())
            continue;
        if (commentsElement.isNull())
            commentsElement = appendXmlElement(doc, parent, QStringLiteral("comments"));
        appendXmlTextElement(doc, commentsElement, QLatin1String(tag), *text);
    }
    // There is no single element to hand back, so the result is null even when something was
    // written. Callers cannot use it as a sign of success.
    return {};
}

// Maps the named colours to fixed values, for example Qt::green (0, 255, 0) to (48, 191, 72). The
// match is exact, and QColor's comparison includes the colour model, so a slightly different
// shade, or the same one held as HSV, is logged and passed on unchanged.
QColor XmemlBuilders::convertToFCPColor(const QColor& colour)
{
    if (colour == QColor(Qt::red))
        return QColor(255, 0, 0);
    if (colour == QColor(QStringLiteral("orange")))
        return QColor(255, 127, 0);
    if (colour == QColor(Qt::yellow))
        return QColor(255, 255, 0);
    if (colour == QColor(Qt::green))
        return QColor(48, 191, 72);
    if (colour == QColor(Qt::cyan))
        return QColor(48, 191, 191);
    if (colour == QColor(Qt::blue))
        return QColor(0, 128, 255);
    if (colour == QColor(Qt::darkMagenta))
        return QColor(127, 0, 255);
    if (colour == QColor(Qt::magenta))
        return QColor(255, 0, 127);
    qCWarning(Interchange::lcXmeml) << "convertToFCPColor: unknown color:" << colour.name();
    return colour;
}

QDomElement XmemlBuilders::createColorElement(QDomDocument& doc, QDomElement& parent, const QColor& colour)
{
    const QColor converted = convertToFCPColor(colour);
    QDomElement element = appendXmlElement(doc, parent, QStringLiteral("color"));
    // Alpha is a constant 0; the alpha of the given colour is not carried over.
    appendXmlNumberElement(doc, element, QStringLiteral("alpha"), 0);
    appendXmlNumberElement(doc, element, QStringLiteral("red"), converted.red());
    appendXmlNumberElement(doc, element, QStringLiteral("green"), converted.green());
    appendXmlNumberElement(doc, element, QStringLiteral("blue"), converted.blue());
    return element;
}

quint32 XmemlBuilders::convertToPremiereColor(const QColor& colour)
{
    // 0 doubles as the sign for no colour number: createMarkerElement then writes no pproColor
    // element.
    if (colour == QColor(Qt::green))
        return 0;
    if (colour == QColor(Qt::red))
        return 4281740498u;
    if (colour == QColor(Qt::magenta))
        return 4289825711u;
    if (colour == QColor(QStringLiteral("orange")))
        return 4280578025u;
    if (colour == QColor(Qt::yellow))
        return 4281049552u;
    if (colour == QColor(Qt::white))
        return 4294967295u;
    if (colour == QColor(Qt::blue))
        return 4294741314u;
    if (colour == QColor(Qt::cyan))
        return 4292277273u;
    // Packs a colour without a fixed number as 255, blue, green and red from the highest byte to
    // the lowest. For red 16, green 32 and blue 48 this gives 4278190080 + 3145728 + 8192 + 16 =
    // 4281344016. With all three at 255 the sum is exactly the largest 32-bit number, so it cannot
    // overflow.
    return 4278190080u + quint32(colour.blue()) * 65536u + quint32(colour.green()) * 256u + quint32(colour.red());
}

QDomElement XmemlBuilders::createMarkerElement(QDomDocument& doc, QDomElement& parent, const FCPMarkerData& marker,
                                               bool premiereStyle) const
{
    QDomElement element = appendXmlElement(doc, parent, QStringLiteral("marker"));
    appendXmlTextElement(doc, element, QStringLiteral("name"), marker.name);
    appendXmlTextElement(doc, element, QStringLiteral("comment"), marker.comment);
    // The colour has two forms that exclude each other: this element for markers outside Premiere
    // style, from version 5 on, and the pproColor number at the end for Premiere style.
    if (::FCP::xmemlVersion() > 4 && !premiereStyle)
        createColorElement(doc, element, marker.color);
    const qint64 in = marker.in.toFrameCount();
    appendFrames(doc, element, QStringLiteral("in"), in);
    // A marker without an out point ends on its own in frame in Premiere style and at -1
    // otherwise. With in at 100 the out is 100 or -1.
    const qint64 out = marker.out.isNull() ? (premiereStyle ? in : -1) : marker.out.toFrameCount();
    appendFrames(doc, element, QStringLiteral("out"), out);
    if (premiereStyle && marker.color.isValid()) {
        const quint32 number = convertToPremiereColor(marker.color);
        if (number != 0)
            appendXmlTextElement(doc, element, QStringLiteral("pproColor"), QString::number(number));
    }
    return element;
}

QDomElement XmemlBuilders::createMultiClipReferenceElement(QDomDocument& doc, QDomElement& parent, const QString& id)
{
    QDomElement element = appendXmlElement(doc, parent, QStringLiteral("multiclip"));
    setXmlAttribute(element, QStringLiteral("id"), id);
    return element;
}

void XmemlBuilders::createFullFileContent(QDomDocument& doc, QDomElement& file, const FCPClipData& clip,
                                          const std::optional<QString>& name, bool withRate) const
{
    // No value leaves the name element out. An empty string counts as a value and is still passed
    // on.
    if (name)
        appendXmlTextElement(doc, file, QStringLiteral("name"), *name);
    appendXmlTextElement(doc, file, QStringLiteral("pathurl"), pathUrl(clip));
    if (withRate)
        createRateElement(doc, file, clip.frameFormat);
    // The length of the whole media, even when the clip is only a range of it, since the element
    // describes the file and not its use.
    appendFrames(doc, file, QStringLiteral("duration"), mediaDurationFrames(clip));
    if (!clip.reel.isEmpty())
        createTimecodeElement(doc, file, clip.reel);
    QDomElement media = appendXmlElement(doc, file, QStringLiteral("media"));
    setDiscreteStreamsAttribute(media, clip);
    QDomElement video = appendXmlElement(doc, media, QStringLiteral("video"));
    if (m_flavour.fileVideoHasDuration())
        appendFrames(doc, video, QStringLiteral("duration"), mediaDurationFrames(clip));
    createVideoSampleCharacteristicsElement(doc, video, clip.frameFormat, clip);
    createFileAudioElements(doc, media, clip);
}

// Writes a frame count as a 32-bit number. 2147483647 is written as it is, whereas 2147483648 is
// noted in m_refusal and written as 0, which keeps the tree complete while the build goes on. The
// return value does not show this, so m_refusal has to be read after the build, before the
// document is used.
QDomElement XmemlBuilders::appendFrames(QDomDocument& doc, QDomElement& parent, const QString& tag, qint64 frames) const
{
    if (frames >= std::numeric_limits<qint32>::min() && frames <= std::numeric_limits<qint32>::max())
        return appendXmlNumberElement(doc, parent, tag, int(frames));
    // The first reason is kept. Later counts that do not fit do not replace it.
    if (m_refusal.isEmpty()) {
        m_refusal = QStringLiteral("its %1 of %2 frames is beyond the %3 that editing applications read")
                        .arg(tag)
                        .arg(frames)
                        .arg(std::numeric_limits<qint32>::max());
    }
    return appendXmlNumberElement(doc, parent, tag, 0);
}

// Adds without wrapping: a sum beyond 64 bits stops at the nearest limit. Such a limit is far
// outside what appendFrames takes, so an overflow ends in a refusal and not in a plausible wrong
// count.
qint64 XmemlBuilders::framesSum(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    // A sum can only overflow when both numbers have the same sign, so the sign of b alone tells
    // which limit was passed.
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

qint64 XmemlBuilders::framesDifference(qint64 a, qint64 b)
{
    qint64 difference = 0;
    if (!__builtin_sub_overflow(a, b, &difference))
        return difference;
    // A difference overflows only when the signs differ. Taking away a negative b passes the upper
    // limit, taking away a positive one the lower: the smallest number minus 1 stays the smallest
    // number.
    return b < 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

qint64 XmemlBuilders::mediaDurationFrames(const FCPClipData& clip)
{
    // The end frame belongs to the media, hence the 1 added: a start and end nine frames apart
    // make 10 frames, and equal ones make 1.
    return framesSum(Media::TimecodePeriod::framesBetween(clip.mediaStart, clip.mediaEnd), 1);
}

qint64 XmemlBuilders::clipDurationFrames(const FCPClipData& clip)
{
    // A master clip stands for all of its media, so its in and out points are not looked at. For
    // other clips the out frame is counted in, as the media's end is above.
    if (clip.isMasterClip)
        return mediaDurationFrames(clip);
    return framesSum(Media::TimecodePeriod::framesBetween(clip.inPoint, clip.outPoint), 1);
}

// Gives a copy of the marker counted from the start of the media instead of from zero timecode: a
// marker at frame 1100 in media that starts at frame 1000 moves to frame 100. Frame counts are
// subtracted as they are, without converting between rates, so the marker and the media start need
// the same rate.
FCPMarkerData XmemlBuilders::movedMarker(const FCPMarkerData& marker, const Media::Timecode& mediaStart)
{
    FCPMarkerData moved = marker;
    const qint64 base = mediaStart.toFrameCount();
    moved.in = Media::Timecode::fromFrameCount(marker.in.toFrameCount() - base, marker.in.frameRate());
    // A missing out point stays missing, so that createMarkerElement can still choose what to
    // write for it.
    if (!marker.out.isNull())
        moved.out = Media::Timecode::fromFrameCount(marker.out.toFrameCount() - base, marker.out.frameRate());
    return moved;
}

} // namespace NLE::FCP
