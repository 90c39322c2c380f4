/*
 * Builds an fcpxml document in memory from clip, multiclip, sequence or folder records and returns
 * it as bytes. Each public document method hands writeDocument a callback that fills the event,
 * while formats, assets and multicam media gather in the shared resources element. One Build lives
 * for one document and carries the lookup maps that let later elements refer to earlier ones, so
 * the order of writing matters: a sequence entry becomes a multicam clip only if its angle was
 * written before it. Times pass through Build::time, which notes the first overflow; the document
 * is then dropped as a whole once filling ends.
 */
#include "interchange/fcpxml/InterchangeFormatX.h"

#include "core/xml/XmlBuilders.h"
#include "interchange/InterchangeLogging.h"
#include "interchange/xmeml/XmemlBuilders.h"
#include "media/time/TimecodePeriod.h"

#include <QtCore/QDebug>
#include <QtCore/QHash>
#include <QtCore/QUuid>

#include <numeric>

namespace NLE::FCP {

// What one document build looks up: kept in maps as the elements are made, so that no lookup walks
// the whole document.
struct InterchangeFormatX::Build
{
    // QDomElement is a shared handle, so the copies kept in the maps and lists below still point
    // at the nodes of this document, and changing a copy changes the document.
    QDomDocument doc;
    QDomElement resources;
    QDomElement event;
    int formatCount = 0;
    int mediaCount = 0;
    // Holds only formats whose name is in knownVideoFormatNames.
    QHash<QString, QDomElement> formatsByName;
    // Keyed by the asset id text, such as asset-clip-7; the first clip of an id settles the asset
    // for the whole document.
    QHash<QString, QDomElement> assetsById;
    // The first mc-angle element of each angle id. createMedia climbs from it to its media, and
    // createSequence uses it to tell multicam entries from plain ones.
    QHash<QString, QDomElement> mcAnglesById;
    // The first clip element of an id among the event's own children, in the resources, in the library.
    QHash<QString, QDomElement> eventClipsById;
    // Clip elements inside an mc-angle go here and all others into libraryClipsById;
    // createSequence searches this map first for its format.
    QHash<QString, QDomElement> resourceClipsById;
    QHash<QString, QDomElement> libraryClipsById;
    // Every clip element made, so that writeDocument can strip the temporary id attributes at the
    // end.
    QList<QDomElement> clips;
    // Values of all keywords written so far, which uniqueKeywordValue must not hand out again.
    QSet<QString> keywordValues;
    // Why the document cannot be written, naming the first time that does not fit.
    QString refusal;

    // A time value as written; one beyond 64 bits is written as "0s" and refuses the document.
    QString time(const QString& value, const QString& what)
    {
        // An empty string is the overflow signal of rationalSeconds; a time of zero arrives as
        // "0s" and passes.
        if (!value.isEmpty())
            return value;
        // Only the first failure is kept. Building goes on with a placeholder, so the element
        // makers need no error path of their own.
        if (refusal.isEmpty())
            refusal = QStringLiteral("its %1 is beyond what a time value holds").arg(what);
        return QStringLiteral("0s");
    }
};

namespace FcpxmlText {

// Assets, angles and temporary clip ids all derive from the same clipId, so elements made apart
// can refer to each other by text alone: kind "asset" and clip 7 give asset-clip-7.
QString clipIdText(const QString& kind, qint32 clipId)
{
    return QStringLiteral("%1-clip-%2").arg(kind).arg(clipId);
}

// Empty when frames times the frame duration's numerator is beyond 64 bits.
QString rationalSeconds(qint64 frames, const Media::FrameRate& rate)
{
    // A missing rate is logged and written as zero, whereas an overflow returns an empty string
    // and makes Build::time refuse the document.
    if (rate.isNull()) {
        qCWarning(Interchange::lcFcpxml) << "InterchangeFormatX: no frame rate for a time value; writing 0s";
        return QStringLiteral("0s");
    }
    // Frames of a day times a 32-bit denominator stay far inside 64 bits; a timecode far outside a day
    // need not.
    qint64 numerator = 0;
    // Seconds are frames times the rate's denominator over its numerator. At 30000/1001, 100
    // frames are 100100/30000, which the divisor 100 reduces to "1001/300s"; at 25/1, 50 frames
    // are 50/25 and become "2s".
    if (__builtin_mul_overflow(frames, qint64(rate.denominator()), &numerator))
        return QString();
    const qint64 denominator = rate.numerator();
    if (numerator == 0)
        return QStringLiteral("0s");
    // The numerator keeps its sign when it is divided, so a negative count stays negative: -50
    // frames at 25/1 give "-2s".
    const qint64 divisor = std::gcd(numerator < 0 ? -numerator : numerator, denominator);
    if (denominator / divisor == 1)
        return QStringLiteral("%1s").arg(numerator / divisor);
    return QStringLiteral("%1/%2s").arg(numerator / divisor).arg(denominator / divisor);
}

// Lengths on the frame grid: a record's end timecodes name its last frame, which belongs to it.
Media::Timecode inclusiveLength(const Media::Timecode& from, const Media::Timecode& to)
{
    // The added frame is the last one, which a plain difference leaves out: from frame 10 to frame
    // 19 is a difference of 9 but a length of 10. The result has the rate of the first timecode.
    return Media::Timecode::fromFrameCount(Media::TimecodePeriod::framesBetween(from, to) + 1, from.frameRate());
}

Media::Timecode mediaLength(const FCPClipData& clip)
{
    return inclusiveLength(clip.mediaStart, clip.mediaEnd);
}

// A master clip counts as its whole media, whatever its in and out points say; other clips count
// from in to out, both included.
Media::Timecode rangeLength(const FCPClipData& clip)
{
    return clip.isMasterClip ? mediaLength(clip) : inclusiveLength(clip.inPoint, clip.outPoint);
}

// Lengths are compared by frame count, and of two equal ones the earlier angle wins. Without an
// angle longer than zero frames, the starting value comes back.
Media::Timecode longestAngleLength(const FCPMultiClipData& multiClip)
{
    Media::Timecode longest(Media::FrameRate(1, 1, false));
    for (const FCPClipData& angle : multiClip.angles) {
        const Media::Timecode candidate = rangeLength(angle);
        if (candidate.toFrameCount() > longest.toFrameCount())
            longest = candidate;
    }
    return longest;
}

// A point of a clip's media as a time of that media: media that runs through midnight goes on
// counting from its start, so that a point after midnight lies inside it instead of at the day's start.
QString mediaTimeValue(const Media::Timecode& point, const FCPClipData& clip)
{
    const Media::Timecode& start = clip.mediaStart;
    // An end before the start is the only sign that the media ran through midnight; both ends must
    // be set for the test to mean anything.
    const bool throughMidnight
        = !start.isNull() && !clip.mediaEnd.isNull() && clip.mediaEnd.toFrameCount() < start.toFrameCount();
    // Points at or after the start need no shift, and a point at another rate cannot be counted in
    // the frames of the start, so both are written as they stand.
    if (!throughMidnight || point.isNull() || point.frameRate() != start.frameRate()
        || point.toFrameCount() >= start.toFrameCount())
        return rationalSeconds(point.toFrameCount(), point.frameRate());
    // At 25 frames a second a day has 2160000 frames. With media from frame 2159000 to frame 500,
    // a point at frame 200 lies 1200 frames after the start, giving 2160200 frames, or "86408s",
    // instead of "8s".
    return rationalSeconds(
        XmemlBuilders::framesSum(start.toFrameCount(), Media::TimecodePeriod::framesBetween(start, point)),
        point.frameRate());
}

// A keyword value is a comma-separated list: a comma inside one name would split it in two, so it
// becomes the look-alike low single quotation mark.
QString keywordText(const QString& name)
{
    return QString(name).replace(QLatin1Char(','), QChar(0x201A));
}

} // namespace FcpxmlText

using FcpxmlText::keywordText;
using FcpxmlText::mediaLength;
using FcpxmlText::mediaTimeValue;
using FcpxmlText::rangeLength;

using FcpxmlText::clipIdText;

// Returns null for any version other than 10, so the caller has to check the result.
std::unique_ptr<IInterchangeFormat> InterchangeFormatX::create(int version)
{
    if (version == 10)
        return std::make_unique<InterchangeFormatX>();
    return nullptr;
}

// Empty when the time is beyond 64 bits. While a document is built, the result must go through
// Build::time, or an empty attribute would be written without refusing the document.
QString InterchangeFormatX::timeValue(const Media::Timecode& timecode)
{
    return FcpxmlText::rationalSeconds(timecode.toFrameCount(), timecode.frameRate());
}

QString InterchangeFormatX::frameTimeValue(const Media::FrameRate& rate)
{
    return FcpxmlText::rationalSeconds(1, rate);
}

// Sizes 1920x1080 and 1280x720 are named by height alone, others by width and height. With the
// token p2398, 1920x1080 gives FFVideoFormat1080p2398; an anamorphic 720x576 clip with the token
// p25 gives FFVideoFormat720x576p25_16x9. The result need not be a known name, which createFormat
// checks.
QString InterchangeFormatX::videoFormatName(const FCPClipData& clip)
{
    const Media::FrameFormat& format = clip.frameFormat;
    const bool progressive = Media::isProgressiveScan(format.dominance());
    // The known names write rates without a dot, as in p2398, so a dot left in would keep the name
    // from ever matching.
    const QString rateToken = format.frameRate().toScanRateString(progressive).remove(QLatin1Char('.'));
    const QString ending = clip.anamorphic ? QStringLiteral("_16x9") : QString();
    const Media::FrameSize size = format.frameSize();
    if ((size.width() == 1920 && size.height() == 1080) || (size.width() == 1280 && size.height() == 720))
        return QStringLiteral("FFVideoFormat%1%2%3").arg(size.height()).arg(rateToken, ending);
    return QStringLiteral("FFVideoFormat%1x%2%3%4").arg(size.width()).arg(size.height()).arg(rateToken, ending);
}

const QSet<QString>& InterchangeFormatX::knownVideoFormatNames()
{
    // Built once on first use and shared by all later calls; the initialisation of a local static
    // is thread-safe in C++11 and later.
    static const QSet<QString> names = [] {
        QSet<QString> set;
        const QStringList allRates{QStringLiteral("p2398"), QStringLiteral("p24"), QStringLiteral("p25"),
                                   QStringLiteral("p2997"), QStringLiteral("p30"), QStringLiteral("p50"),
                                   QStringLiteral("p5994"), QStringLiteral("p60")};
        // Takes the first five tokens, p2398 to p30, so the order of allRates matters: a rate
        // inserted among them would shift what the smaller sizes accept.
        const QStringList lowRates = allRates.mid(0, 5);
        auto add = [&set](const QString& size, const QStringList& tokens) {
            for (const QString& token : tokens)
                set.insert(QStringLiteral("FFVideoFormat") + size + token);
        };
        add(QStringLiteral("640x360"), {QStringLiteral("p2997")});
        add(QStringLiteral("640x480"), lowRates);
        add(QStringLiteral("720x486"),
            {QStringLiteral("i5994"), QStringLiteral("i5994_16x9"), QStringLiteral("p2398"),
             QStringLiteral("p2398_16x9"), QStringLiteral("p2997"), QStringLiteral("p2997_16x9")});
        add(QStringLiteral("720x576"),
            {QStringLiteral("i50"), QStringLiteral("i50_16x9"), QStringLiteral("p25"), QStringLiteral("p25_16x9")});
        add(QStringLiteral("960x540"), lowRates);
        add(QStringLiteral("960x720"), allRates);
        // The bare heights 720 here and 1080 below match the short form that videoFormatName makes
        // for 1280x720 and 1920x1080.
        add(QStringLiteral("720"), allRates);
        for (const char* size : {"1280x1080", "1440x1080", "1080"})
            add(QLatin1String(size), QStringList{QStringLiteral("i50"), QStringLiteral("i5994")} + allRates);
        for (const char* size :
             {"2048x1024", "2048x1080", "2048x1152", "2048x1536", "2048x1556", "3840x2160", "4096x2048", "4096x2160",
              "4096x2304", "4096x3112", "5120x2160", "5120x2560", "5120x2700"})
            add(QLatin1String(size), allRates);
        add(QStringLiteral("DV720x480"),
            {QStringLiteral("i5994"), QStringLiteral("i5994_16x9"), QStringLiteral("p2398"),
             QStringLiteral("p2398_16x9"), QStringLiteral("p2997"), QStringLiteral("p2997_16x9")});
        add(QStringLiteral("DV720x576"), {QStringLiteral("i50"), QStringLiteral("i50_16x9")});
        set.insert(QStringLiteral("FFVideoFormatRateUndefined"));
        return set;
    }();
    return names;
}

// Counts how often each track number occurs, one entry per channel. Tracks 1, 1, 2 give two
// channels for track 1 and one for track 2. QMap keeps the tracks ascending, which createAsset and
// createVideo rely on for the order of sources.
QMap<int, int> InterchangeFormatX::audioSourceChannelCounts(const FCPClipData& clip)
{
    QMap<int, int> counts;
    for (int track : clip.audioTracks)
        ++counts[track];
    return counts;
}

// Makes the frame common to all documents, lets fill write into the event, then checks for a
// refusal. An empty result with a text in errorString means a time did not fit.
QByteArray InterchangeFormatX::writeDocument(const QString& what, const std::function<void(Build&)>& fill)
{
    // Cleared first, so that a text from an earlier document is not taken for the outcome of this
    // one.
    m_errorString.clear();
    Build b;
    b.doc = QDomDocument(QStringLiteral("fcpxml"));
    // The order of these calls is the order in the file: import options, then resources, then the
    // library that refers to them. Filling later adds to resources and event side by side without
    // disturbing it.
    QDomElement root = appendXmlElement(b.doc, b.doc, QStringLiteral("fcpxml"));
    root.setAttribute(QStringLiteral("version"), QStringLiteral("1.5"));
    QDomElement options = appendXmlElement(b.doc, root, QStringLiteral("import-options"));
    QDomElement option = appendXmlElement(b.doc, options, QStringLiteral("option"));
    option.setAttribute(QStringLiteral("key"), QStringLiteral("suppress warnings"));
    option.setAttribute(QStringLiteral("value"), QStringLiteral("1"));
    b.resources = appendXmlElement(b.doc, root, QStringLiteral("resources"));
    QDomElement library = appendXmlElement(b.doc, root, QStringLiteral("library"));
    b.event = appendXmlElement(b.doc, library, QStringLiteral("event"));
    fill(b);
    if (!b.refusal.isEmpty()) {
        m_errorString = QStringLiteral("%1 cannot be written for an editing application: %2").arg(what, b.refusal);
        qCWarning(Interchange::lcFcpxml).noquote() << "InterchangeFormatX:" << m_errorString;
        return {};
    }
    // The ids only tie sub-clips and sequences to clip elements while the document is built.
    for (QDomElement& clip : b.clips)
        clip.removeAttribute(QStringLiteral("id"));
    return xmlDocumentBytes(b.doc, XmlDocumentType::Keep);
}

QString InterchangeFormatX::errorString() const
{
    return m_errorString;
}

// A clip without times is no error: the document then has an event with no clip in it.
QByteArray InterchangeFormatX::clipDocument(const FCPClipData& clip)
{
    return writeDocument(QStringLiteral("the clip \"%1\"").arg(clip.name),
                         [&](Build& b) { createClip(b, b.event, clip, QString()); });
}

QByteArray InterchangeFormatX::multiClipDocument(const FCPMultiClipData& multiClip)
{
    return writeDocument(QStringLiteral("the multiclip \"%1\"").arg(multiClip.name), [&](Build& b) {
        // createMultiClip reads the first angle unconditionally, so a multiclip without angles
        // must not reach it; the document is then written with an empty event.
        if (!multiClip.angles.isEmpty())
            createMultiClip(b, b.event, multiClip);
    });
}

QByteArray InterchangeFormatX::sequenceDocument(const FCPSequenceData& sequence)
{
    return writeDocument(QStringLiteral("the sequence \"%1\"").arg(sequence.name), [&](Build& b) {
        QDomElement project = appendXmlElement(b.doc, b.event, QStringLiteral("project"));
        if (!sequence.name.isEmpty())
            setXmlAttribute(project, QStringLiteral("name"), sequence.name);
        createSequence(b, project, sequence);
    });
}

QByteArray InterchangeFormatX::projectDocument(const FCPFolderData& folder)
{
    return writeDocument(QStringLiteral("the project \"%1\"").arg(folder.name),
                         [&](Build& b) { writeFolder(b, folder, QString()); });
}

// Writes nothing for this kind of record. Unlike a refusal, the empty result comes with an empty
// errorString.
QByteArray InterchangeFormatX::multiClipSequenceDocument(const FCPMultiClipSequenceData&)
{
    m_errorString.clear();
    return {};
}

// Returns the shared format for a known name, or adds a new element with the next id, counting
// from format1.
QDomElement InterchangeFormatX::createFormat(Build& b, const FCPClipData& clip)
{
    const QString name = videoFormatName(clip);
    const auto found = b.formatsByName.constFind(name);
    if (found != b.formatsByName.cend())
        return found.value();
    QDomElement format = appendXmlElement(b.doc, b.resources, QStringLiteral("format"));
    // Only named formats are shared: no element carries an unknown name, so each such record adds one.
    if (knownVideoFormatNames().contains(name)) {
        format.setAttribute(QStringLiteral("name"), name);
        b.formatsByName.insert(name, format);
    }
    format.setAttribute(QStringLiteral("id"), QStringLiteral("format%1").arg(++b.formatCount));
    const Media::FrameSize size = clip.frameFormat.frameSize();
    format.setAttribute(QStringLiteral("width"), QString::number(size.width()));
    format.setAttribute(QStringLiteral("height"), QString::number(size.height()));
    // Values 1 and 2 are progressive, 3 is upper and 4 is lower field first; with any other value
    // the attribute is left out.
    switch (qint32(clip.frameFormat.dominance())) {
    case 1:
    case 2:
        format.setAttribute(QStringLiteral("fieldOrder"), QStringLiteral("progressive"));
        break;
    case 3:
        format.setAttribute(QStringLiteral("fieldOrder"), QStringLiteral("upper first"));
        break;
    case 4:
        format.setAttribute(QStringLiteral("fieldOrder"), QStringLiteral("lower first"));
        break;
    default:
        break;
    }
    const Media::FrameRate& rate = clip.frameFormat.frameRate();
    // The length of one frame is the rate turned over, not reduced: 30000/1001 gives "1001/30000s"
    // and 25/1 gives "1/25s".
    format.setAttribute(QStringLiteral("frameDuration"),
                        rate.isNull() ? QStringLiteral("0s")
                                      : QStringLiteral("%1/%2s").arg(rate.denominator()).arg(rate.numerator()));
    return format;
}

// One asset stands for one clip id. When it already exists, the format passed in is ignored, which
// is why createClip reads the format id back from the asset.
QDomElement InterchangeFormatX::createAsset(Build& b, const QDomElement& format, const FCPClipData& clip)
{
    const QString id = clipIdText(QStringLiteral("asset"), clip.clipId);
    const auto found = b.assetsById.constFind(id);
    if (found != b.assetsById.cend())
        return found.value();
    QDomElement asset = appendXmlElement(b.doc, b.resources, QStringLiteral("asset"));
    // Registered at once; the handle shares the node, so the attributes set below also show
    // through the map.
    b.assetsById.insert(id, asset);
    const Media::FrameSize size = clip.frameFormat.frameSize();
    asset.setAttribute(QStringLiteral("hasVideo"),
                       size.width() > 0 && size.height() > 0 ? QStringLiteral("1") : QStringLiteral("0"));
    asset.setAttribute(QStringLiteral("start"), b.time(timeValue(clip.mediaStart), QStringLiteral("media start")));
    asset.setAttribute(QStringLiteral("duration"),
                       b.time(timeValue(mediaLength(clip)), QStringLiteral("media duration")));
    setXmlAttribute(asset, QStringLiteral("src"), XmemlBuilders::pathUrl(clip));
    setXmlAttribute(asset, QStringLiteral("name"), clip.masterClipName);
    const bool hasAudio = clip.audioInfo.channelMask() != 0;
    asset.setAttribute(QStringLiteral("hasAudio"), hasAudio ? QStringLiteral("1") : QStringLiteral("0"));
    if (hasAudio) {
        // Tracks 1, 1, 2 give two sources, and audioChannels is 2, the count of the lowest track
        // only.
        const QMap<int, int> sources = audioSourceChannelCounts(clip);
        asset.setAttribute(QStringLiteral("audioSources"), QString::number(sources.size()));
        asset.setAttribute(QStringLiteral("audioRate"), QString::number(quint32(clip.audioInfo.frequency())));
        asset.setAttribute(QStringLiteral("audioChannels"), QString::number(sources.isEmpty() ? 0 : sources.first()));
    }
    asset.setAttribute(QStringLiteral("format"), format.attribute(QStringLiteral("id")));
    // A fresh random id in 32 hex digits for each build, so exporting the same clip twice gives
    // two different uids.
    asset.setAttribute(QStringLiteral("uid"), QString::fromLatin1(QUuid::createUuid().toRfc4122().toHex()));
    asset.setAttribute(QStringLiteral("id"), id);
    return asset;
}

// Writes a clip into a spine, an mc-angle or the event. In a spine the element covers the used
// range; elsewhere it covers the whole media, and a sub-clip is marked on it by a keyword over its
// range. Returns a null element, and writes nothing, for a clip without times.
QDomElement InterchangeFormatX::createClip(Build& b, QDomElement& parent, const FCPClipData& clip,
                                           const QString& keyword)
{
    if (!clip.hasTimes())
        return {};
    const bool inSpine = parent.tagName() == QLatin1String("spine");
    // Compares nodes, not content: true only when the parent is the event element itself.
    const bool inEvent = parent == b.event;
    const QString id = clipIdText(QStringLiteral("id"), clip.clipId);
    const bool subClip = clip.isSubClip();

    QDomElement element;
    // Only the event gathers clips of one id: a spine never reuses one, and an angle's parent is new.
    if (inEvent && subClip)
        element = b.eventClipsById.value(id);
    if (element.isNull()) {
        element = appendXmlElement(b.doc, parent, QStringLiteral("clip"));
        b.clips.append(element);
        element.setAttribute(
            QStringLiteral("start"),
            b.time(mediaTimeValue(inSpine ? clip.start() : clip.mediaStart, clip), QStringLiteral("start")));
        element.setAttribute(
            QStringLiteral("duration"),
            b.time(timeValue(inSpine ? rangeLength(clip) : mediaLength(clip)), QStringLiteral("duration")));
        element.setAttribute(QStringLiteral("tcFormat"),
                             clip.frameFormat.frameRate().dropFrame() ? QStringLiteral("DF") : QStringLiteral("NDF"));
        // Outside a spine the element stands for the whole media, so a sub-clip shows its master's
        // name there; its own name goes into the keyword below.
        setXmlAttribute(element, QStringLiteral("name"),
                        (subClip && !inSpine) ? clip.masterClipName : clip.displayName());
        element.setAttribute(QStringLiteral("id"), id);
        if (inEvent && !b.eventClipsById.contains(id))
            b.eventClipsById.insert(id, element);
        // Only the first element of an id is kept, separately for resources and library, because
        // createSequence prefers the one inside an angle.
        QHash<QString, QDomElement>& firstOfId
            = parent.tagName() == QLatin1String("mc-angle") ? b.resourceClipsById : b.libraryClipsById;
        if (!firstOfId.contains(id))
            firstOfId.insert(id, element);

        const QDomElement format = createFormat(b, clip);
        const QDomElement asset = createAsset(b, format, clip);
        // Taken from the asset, not from the format just looked up: for a clip id seen before, the
        // asset may refer to an earlier format, and both must agree.
        element.setAttribute(QStringLiteral("format"), asset.attribute(QStringLiteral("format")));
        if (!clip.description.isEmpty())
            appendXmlTextElement(b.doc, element, QStringLiteral("note"), clip.description);
        createVideo(b, element, clip);
        for (const FCPMarkerData& marker : clip.markers)
            createMarker(b, element, marker, clip);
        // Metadata comes last among the children; createKeyword looks for it to place keywords in
        // front of it.
        createMetadata(b, element, clip);
    }

    const QDomElement metadata = element.firstChildElement(QStringLiteral("metadata"));
    if (subClip) {
        createKeyword(b, element, metadata, clip, keywordText(clip.name));
        QDomElement collection = appendXmlElement(b.doc, b.event, QStringLiteral("keyword-collection"));
        setXmlAttribute(collection, QStringLiteral("name"), keywordText(clip.name));
    }
    // The folder keywords come in addition to the sub-clip's own keyword, and both cover the same
    // range.
    if (!keyword.isEmpty())
        createKeyword(b, element, metadata, clip, keyword);
    return element;
}

void InterchangeFormatX::createMarker(Build& b, QDomElement& parent, const FCPMarkerData& marker,
                                      const FCPClipData& clip)
{
    QDomElement element = appendXmlElement(b.doc, parent, QStringLiteral("marker"));
    element.setAttribute(QStringLiteral("start"), b.time(mediaTimeValue(marker.in, clip), QStringLiteral("marker")));
    // The rate falls back to that of the clip when the marker has no time. One frame times a
    // 32-bit denominator cannot overflow, so this duration skips Build::time.
    setXmlAttribute(element, QStringLiteral("value"), marker.name);
    // A marker lasts one frame of its own rate, so that it stays on the frame grid.
    const Media::FrameRate& rate = marker.in.isNull() ? clip.frameFormat.frameRate() : marker.in.frameRate();
    element.setAttribute(QStringLiteral("duration"), frameTimeValue(rate));
}

// Places the whole media inside the clip element. Offset and start are both the media start, so
// media time and the clip's inner time coincide, and a spine clip that starts later simply shows a
// part of it.
void InterchangeFormatX::createVideo(Build& b, QDomElement& clipElement, const FCPClipData& clip)
{
    QDomElement video = appendXmlElement(b.doc, clipElement, QStringLiteral("video"));
    const QString start = b.time(timeValue(clip.mediaStart), QStringLiteral("media start"));
    const QString duration = b.time(timeValue(mediaLength(clip)), QStringLiteral("media duration"));
    const QString ref = clipIdText(QStringLiteral("asset"), clip.clipId);
    video.setAttribute(QStringLiteral("start"), start);
    video.setAttribute(QStringLiteral("duration"), duration);
    video.setAttribute(QStringLiteral("offset"), start);
    video.setAttribute(QStringLiteral("ref"), ref);
    const QList<int> channelCounts = audioSourceChannelCounts(clip).values();
    // Sources are numbered by position, not by track number: tracks 3 and 5 become sources 1 and
    // 2. With channel counts 2 and 1, the first element gets lane -2, srcID 2 and srcCh "1", the
    // next lane -1 and srcCh "1, 2". Source 1 is written without srcID.
    for (int n = channelCounts.size(); n >= 1; --n) {
        QDomElement audio = appendXmlElement(b.doc, video, QStringLiteral("audio"));
        audio.setAttribute(QStringLiteral("offset"), start);
        audio.setAttribute(QStringLiteral("start"), start);
        audio.setAttribute(QStringLiteral("duration"), duration);
        audio.setAttribute(QStringLiteral("ref"), ref);
        audio.setAttribute(QStringLiteral("lane"), QString::number(-n));
        if (n > 1)
            audio.setAttribute(QStringLiteral("srcID"), QString::number(n));
        QStringList channels;
        for (int channel = 1; channel <= channelCounts.at(n - 1); ++channel)
            channels.append(QString::number(channel));
        audio.setAttribute(QStringLiteral("srcCh"), channels.join(QStringLiteral(", ")));
    }
}

// Marks the clip's used range with a value, placed before the metadata element if there is one. An
// empty value asks for a generated one.
void InterchangeFormatX::createKeyword(Build& b, QDomElement& clipElement, const QDomElement& metadata,
                                       const FCPClipData& clip, const QString& value)
{
    QDomElement keyword = b.doc.createElement(QStringLiteral("keyword"));
    if (metadata.isNull())
        clipElement.appendChild(keyword);
    else
        clipElement.insertBefore(keyword, metadata);
    const QString text = value.isEmpty() ? uniqueKeywordValue(b, clipElement) : value;
    keyword.setAttribute(QStringLiteral("start"), b.time(mediaTimeValue(clip.start(), clip), QStringLiteral("in")));
    keyword.setAttribute(QStringLiteral("duration"), b.time(timeValue(rangeLength(clip)), QStringLiteral("duration")));
    setXmlAttribute(keyword, QStringLiteral("value"), text);
    if (!clip.logNote.isEmpty())
        setXmlAttribute(keyword, QStringLiteral("note"), clip.logNote);
    // Reads the value back from the element, so that the set holds what was really written.
    b.keywordValues.insert(keyword.attribute(QStringLiteral("value")));
}

// Tries the lower-case name first, then the name in its own case with a number from 2 up: for a
// clip named Take the order is take, Take2, Take3. An empty name gives "2", because an empty
// candidate counts as taken.
QString InterchangeFormatX::uniqueKeywordValue(Build& b, const QDomElement& clipElement)
{
    // The keyword being made has no value yet and counts as an empty one.
    auto taken = [&b](const QString& candidate) { return candidate.isEmpty() || b.keywordValues.contains(candidate); };
    const QString name = keywordText(clipElement.attribute(QStringLiteral("name"), QStringLiteral("keyword")));
    QString candidate = name.toLower();
    for (int n = 2; taken(candidate); ++n)
        candidate = name + QString::number(n);
    return candidate;
}

void InterchangeFormatX::createMetadata(Build& b, QDomElement& clipElement, const FCPClipData& clip)
{
    // Appended even when no field follows, since keywords are placed relative to it.
    QDomElement metadata = appendXmlElement(b.doc, clipElement, QStringLiteral("metadata"));
    const std::pair<const char*, const QString*> fields[]
        = {{"scene", &clip.scene}, {"shot", &clip.shotTake}, {"angle", &clip.angle}, {"reel", &clip.reel}};
    for (const auto& [word, text] : fields) {
        if (text->isEmpty())
            continue;
        QDomElement md = appendXmlElement(b.doc, metadata, QStringLiteral("md"));
        md.setAttribute(QStringLiteral("key"), QStringLiteral("com.apple.proapps.studio.") + QLatin1String(word));
        setXmlAttribute(md, QStringLiteral("value"), *text);
    }
    appendCustomMetadata(b, metadata, clip);
}

// Writes the pairs whose value has a type listed below. A pair with an empty key or any other
// type, such as a list or an invalid value, is skipped without a message.
void InterchangeFormatX::appendCustomMetadata(Build& b, QDomElement& metadata, const FCPClipData& clip)
{
    for (const FCPMetadataValue& pair : clip.customMetadata) {
        // Left empty by the default case, which marks the value as one that is not written.
        QString type;
        switch (pair.value.userType()) {
        case QMetaType::Bool:
            type = QStringLiteral("boolean");
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            type = QStringLiteral("integer");
            break;
        case QMetaType::Double:
            type = QStringLiteral("float");
            break;
        case QMetaType::QString:
        case QMetaType::QByteArray:
            type = QStringLiteral("string");
            break;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            type = QStringLiteral("date");
            break;
        default:
            break;
        }
        if (pair.key.isEmpty() || type.isEmpty())
            continue;
        QDomElement md = appendXmlElement(b.doc, metadata, QStringLiteral("md"));
        setXmlAttribute(md, QStringLiteral("key"), QStringLiteral("com.corvanel.rizive.custom.") + pair.key);
        md.setAttribute(QStringLiteral("editable"), QStringLiteral("1"));
        setXmlAttribute(md, QStringLiteral("displayName"), pair.key);
        setXmlAttribute(md, QStringLiteral("value"), pair.value.toString());
        md.setAttribute(QStringLiteral("type"), type);
    }
}

// Adds an mc-clip that refers to a media resource, made on demand. The multiclip must have at
// least one angle; the callers here make sure of that.
QDomElement InterchangeFormatX::createMultiClip(Build& b, QDomElement& parent, const FCPMultiClipData& multiClip)
{
    const QDomElement media = createMedia(b, multiClip);
    QDomElement mcClip = appendXmlElement(b.doc, parent, QStringLiteral("mc-clip"));
    mcClip.setAttribute(QStringLiteral("start"),
                        b.time(mediaTimeValue(multiClip.start(), multiClip.angles.first()), QStringLiteral("start")));
    mcClip.setAttribute(QStringLiteral("duration"),
                        b.time(timeValue(FcpxmlText::longestAngleLength(multiClip)), QStringLiteral("duration")));
    mcClip.setAttribute(QStringLiteral("ref"), media.attribute(QStringLiteral("id")));
    // Taken from the media, because createSequence passes a multiclip without a name; the entry
    // then shows the name of the multiclip it came from.
    mcClip.setAttribute(QStringLiteral("name"), media.attribute(QStringLiteral("name")));
    QDomElement source = appendXmlElement(b.doc, mcClip, QStringLiteral("mc-source"));
    source.setAttribute(QStringLiteral("srcEnable"), QStringLiteral("all"));
    // Selects the first angle. For a sequence entry that is the entry's own clip, so an entry cut
    // from the third angle of a multiclip shows that third angle.
    source.setAttribute(QStringLiteral("angleID"),
                        clipIdText(QStringLiteral("angle"), multiClip.angles.first().clipId));
    // A single angle is the form createSequence builds, with the sequence markers already moved
    // into the angle's media time. With several angles, markers appear only on the clips inside
    // the media.
    if (multiClip.angles.size() == 1)
        for (const FCPMarkerData& marker : multiClip.angles.first().markers)
            createMarker(b, mcClip, marker, multiClip.angles.first());
    return mcClip;
}

// Reuses the media that already holds an angle with the id of this first angle, at whatever
// position, and otherwise makes a new one. The other angles are not compared.
QDomElement InterchangeFormatX::createMedia(Build& b, const FCPMultiClipData& multiClip)
{
    const QDomElement angle
        = b.mcAnglesById.value(clipIdText(QStringLiteral("angle"), multiClip.angles.first().clipId));
    if (!angle.isNull())
        return angle.parentNode().parentNode().toElement();
    // The climb above goes from mc-angle over multicam to media, so it depends on the nesting made
    // here and in createMultiCam.
    QDomElement media = appendXmlElement(b.doc, b.resources, QStringLiteral("media"));
    media.setAttribute(QStringLiteral("id"), QStringLiteral("media-%1").arg(++b.mediaCount));
    if (!multiClip.name.isEmpty())
        setXmlAttribute(media, QStringLiteral("name"), multiClip.name);
    createMultiCam(b, media, multiClip);
    return media;
}

void InterchangeFormatX::createMultiCam(Build& b, QDomElement& media, const FCPMultiClipData& multiClip)
{
    QDomElement multicam = appendXmlElement(b.doc, media, QStringLiteral("multicam"));
    QDomElement firstAngle;
    for (const FCPClipData& angle : multiClip.angles) {
        QDomElement mcAngle = appendXmlElement(b.doc, multicam, QStringLiteral("mc-angle"));
        setXmlAttribute(mcAngle, QStringLiteral("name"), angle.name);
        const QString angleId = clipIdText(QStringLiteral("angle"), angle.clipId);
        mcAngle.setAttribute(QStringLiteral("angleID"), angleId);
        // The first mc-angle of an id stays registered, so a clip that is an angle of two
        // multiclips leads to the earlier media.
        if (!b.mcAnglesById.contains(angleId))
            b.mcAnglesById.insert(angleId, mcAngle);
        if (firstAngle.isNull())
            firstAngle = mcAngle;
        createClip(b, mcAngle, angle, QString());
    }
    // The multicam takes format and start from the clip of its first angle. If that clip had no
    // times, its mc-angle is empty and the three attributes are left out.
    const QDomElement clip = firstAngle.firstChildElement(QStringLiteral("clip"));
    if (!clip.isNull()) {
        multicam.setAttribute(QStringLiteral("format"), clip.attribute(QStringLiteral("format")));
        multicam.setAttribute(QStringLiteral("tcStart"), clip.attribute(QStringLiteral("start")));
        multicam.setAttribute(QStringLiteral("tcFormat"), clip.attribute(QStringLiteral("tcFormat")));
    }
}

// Lays the entries end to end from zero, with no gaps, and moves each sequence marker onto the
// entry whose slot contains it. The caller's parent element gets the sequence, which is also
// returned.
QDomElement InterchangeFormatX::createSequence(Build& b, QDomElement& parent, const FCPSequenceData& sequence)
{
    QDomElement element = appendXmlElement(b.doc, parent, QStringLiteral("sequence"));
    QDomElement spine = appendXmlElement(b.doc, element, QStringLiteral("spine"));
    Media::Timecode position(Media::FrameRate(1, 1, false));
    const FCPClipData* firstWritten = nullptr;
    for (const FCPClipData& entry : sequence.clips) {
        if (!entry.hasTimes())
            continue; // writes nothing and leaves no gap
        // Worked on as a copy, because the markers are replaced; firstWritten points to the
        // original entry, which outlives this pass of the loop.
        FCPClipData e = entry;
        const Media::Timecode entryStart = e.start();
        if (position.frameRate() != entryStart.frameRate())
            position = position.convertedTo(entryStart.frameRate());
        const Media::Timecode slotStart = position;
        const Media::Timecode slotEnd = Media::Timecode::fromFrameCount(
            XmemlBuilders::framesSum(slotStart.toFrameCount(), rangeLength(e).toFrameCount()), slotStart.frameRate());
        // The entry's own markers are dropped here; in a sequence only the sequence's markers are
        // written.
        e.markers.clear();
        const Media::TimecodePeriod slot(slotStart, slotEnd);
        for (const FCPMarkerData& marker : sequence.markers) {
            if (!slot.contains(marker.in))
                continue;
            FCPMarkerData moved = marker;
            // Keeps the distance from the start of the slot. With an entry starting at frame 1000
            // of its media and a slot at 100, a marker at sequence frame 120 moves to 1000 + (120
            // - 100) = 1020.
            moved.in = Media::Timecode::fromFrameCount(
                XmemlBuilders::framesSum(
                    entryStart.toFrameCount(),
                    XmemlBuilders::framesDifference(marker.in.toFrameCount(), slotStart.toFrameCount())),
                entryStart.frameRate());
            e.markers.append(moved);
        }
        QDomElement written;
        // True only if a multiclip with this angle was written earlier in the same document. In a
        // folder, the order of items therefore decides, and in a sequenceDocument the entries are
        // plain clips.
        if (b.mcAnglesById.contains(clipIdText(QStringLiteral("angle"), e.clipId))) {
            FCPMultiClipData single;
            single.angles.append(e);
            written = createMultiClip(b, spine, single);
        } else {
            written = createClip(b, spine, e, QString());
        }
        if (written.isNull())
            continue;
        if (!firstWritten)
            firstWritten = &entry;
        written.setAttribute(QStringLiteral("offset"), b.time(timeValue(slotStart), QStringLiteral("offset")));
        position = slotEnd;
    }
    // After the last entry, position is the end of its slot and so the whole length; a sequence
    // with nothing written gets "0s".
    element.setAttribute(QStringLiteral("duration"), b.time(timeValue(position), QStringLiteral("duration")));
    element.setAttribute(QStringLiteral("tcStart"), QStringLiteral("0s"));
    // The sequence takes the format of its first written entry; every sequence needs one.
    QDomElement first;
    if (firstWritten) {
        const QString id = clipIdText(QStringLiteral("id"), firstWritten->clipId);
        // An entry written as an mc-clip makes no clip element in the spine, so its format is
        // found on the clip inside the angle; a plain entry is found in the library.
        first = b.resourceClipsById.value(id);
        if (first.isNull())
            first = b.libraryClipsById.value(id);
    }
    if (!first.isNull()) {
        element.setAttribute(QStringLiteral("format"), first.attribute(QStringLiteral("format")));
        element.setAttribute(QStringLiteral("tcFormat"), first.attribute(QStringLiteral("tcFormat")));
    } else {
        // No clip element to copy from, for instance when no entry has times: the first entry's
        // record supplies the format, or an empty record if the list is empty.
        const FCPClipData formatSource = sequence.clips.isEmpty() ? FCPClipData() : sequence.clips.first();
        element.setAttribute(QStringLiteral("format"), createFormat(b, formatSource).attribute(QStringLiteral("id")));
        element.setAttribute(QStringLiteral("tcFormat"),
                             formatSource.frameFormat.frameRate().dropFrame() ? QStringLiteral("DF")
                                                                              : QStringLiteral("NDF"));
    }
    return element;
}

// Writes the items of a folder, then its subfolders, all into the one event; the nesting survives
// only as keywords. Below a root named Show, the folder Day 1 gives its clips the keyword "Day 1",
// and Cam A inside it "Day 1, Cam A".
void InterchangeFormatX::writeFolder(Build& b, const FCPFolderData& folder, const QString& keywords)
{
    for (const FCPFolderItemData& item : folder.items) {
        // An item is written as one kind only: a sequence with entries comes before a multiclip
        // with angles, and that before a clip with times. An item with none of them is skipped.
        if (!item.sequence.clips.isEmpty()) {
            QDomElement project = appendXmlElement(b.doc, b.event, QStringLiteral("project"));
            if (!item.sequence.name.isEmpty())
                setXmlAttribute(project, QStringLiteral("name"), item.sequence.name);
            QDomElement sequence = createSequence(b, project, item.sequence);
            if (!keywords.isEmpty())
                setXmlAttribute(sequence, QStringLiteral("keywords"), keywords);
        } else if (!item.multiClip.angles.isEmpty()) {
            createMultiClip(b, b.event, item.multiClip);
        } else if (item.clip.hasTimes()) {
            createClip(b, b.event, item.clip, keywords);
        }
    }
    // Empty keywords mark the outermost folder, which names the event. A subfolder adds a
    // collection under its own name, with commas replaced as in the keywords, so that the two
    // texts match.
    if (!keywords.isEmpty()) {
        QDomElement collection = appendXmlElement(b.doc, b.event, QStringLiteral("keyword-collection"));
        setXmlAttribute(collection, QStringLiteral("name"), keywordText(folder.name));
    } else {
        setXmlAttribute(b.event, QStringLiteral("name"), folder.name);
    }
    // Subfolders come after the folder's own items, so a sequence here finds only angles from
    // items before it, not those of multiclips in the subfolders below.
    for (const FCPFolderData& sub : folder.folders)
        writeFolder(b, sub,
                    keywords.isEmpty() ? keywordText(sub.name)
                                       : keywords + QStringLiteral(", ") + keywordText(sub.name));
}

} // namespace NLE::FCP
