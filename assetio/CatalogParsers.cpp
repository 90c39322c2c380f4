/*
 * Reads clip catalogues exported by other systems out of XML held in memory. CatDV and EVS
 * documents go straight into ClipBundle records, while FCP documents first fill FCPClipData
 * records, which clipBundleFromFCPClip turns into bundles in a separate step. In the FCP path
 * parseFCPClip hands one record to the helpers below it, and each adds its part, so the rate must
 * be stored before media and marker times are read, and the media start before the markers. FCP
 * times are frame counts that pass through fcpSum and fcpTimecode, where an unusable count ends as
 * a null time and the rest of the clip is still read.
 */
#include "assetio/CatalogParsers.h"

#include "assetio/AssetIOLogging.h"
#include "assetio/AssetXml.h"
#include "assetio/TimecodeText.h"
#include "core/xml/XmlReaders.h"
#include "records/clip/ClipData.h"

#include <QtCore/QDebug>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>

#include <algorithm>
#include <limits>

namespace AssetIO {

namespace {

// An integer text of an FCP element; 0 when missing or not a number.
qint64 fcpInteger(const QDomElement& element, const QString& tag)
{
    // The base is fixed at 10, so "010" is ten and "0x10" counts as not a number. A number too
    // large for 64 bits also fails the conversion and gives 0.
    bool ok = false;
    const qint64 value = elementText(element, tag).trimmed().toLongLong(&ok, 10);
    return ok ? value : 0;
}

// A frame count as a time of day at the rate; counts outside one day (and sums that would leave
// 64 bits) give the null time instead of wrapping round.
Media::Timecode fcpTimecode(qint64 frames, const Media::FrameRate& rate)
{
    if (!rate.isValid())
        return {};
    // At a rounded rate of 25 the limit is 25 * 86400 = 2160000, so 2159999 is the last count
    // accepted. The product is taken in 64 bits.
    const qint64 framesPerDay = qint64(rate.roundedFps()) * 86400;
    if (frames < 0 || frames >= framesPerDay)
        return {};
    return Media::Timecode::fromFrameCount(frames, rate);
}

// A null time counts as 0, so offsets added to an unknown media start are taken from zero.
qint64 fcpFrames(const Media::Timecode& time)
{
    return time.isNull() ? 0 : time.toFrameCount();
}

// Sum of two counts that stays inside a day, or -1 (a null time) when it cannot.
qint64 fcpSum(qint64 a, qint64 b)
{
    // Only 64-bit overflow is caught here; fcpTimecode applies the limit of one day and turns
    // every negative count into a null time. A failed sum may therefore be fed into another: -1
    // plus -1 is -2, which is still null in the end.
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return -1;
    return sum;
}

QDomElement firstChildOf(const QDomElement& element)
{
    // Asks for an element rather than a node, so that indentation and XML comments between the
    // tags do not count as a child.
    return element.firstChildElement();
}

// "file://localhost/Volumes/x%20y.mov": the address's path decoded as UTF-8.
QString fcpPathUrlText(const QString& text)
{
    // Only the percent escapes change, "%20" to a blank for instance; a scheme and host in front
    // of the path stay in the result.
    return QUrl::fromPercentEncoding(text.trimmed().toUtf8());
}

} // namespace

QList<ClipBundle> parseCatDVXml(const QByteArray& data, XmlParseError* error)
{
    QDomDocument document;
    if (!readXmlDocument(document, data, error))
        return {};
    QList<ClipBundle> bundles;
    // Finds the elements at any depth, in document order, whatever folders or groups surround
    // them.
    const QDomNodeList clips = document.elementsByTagName(QStringLiteral("CLIP"));
    for (int i = 0; i < clips.count(); ++i)
        bundles.append(parseCatDVClip(clips.item(i).toElement()));
    return bundles;
}

ClipBundle parseCatDVClip(const QDomElement& element)
{
    ClipBundle bundle;
    Quarn::ClipData& clip = bundle.clip;
    if (element.hasAttribute(QStringLiteral("INDEX")))
        clip.assetData().setCustomValue(QStringLiteral("CLIPINDEX"), element.attribute(QStringLiteral("INDEX")));
    // The fields are tested with isNull, not isEmpty: a null text leaves the field of the clip
    // untouched, while an empty one that is not null is still written.
    QString text = elementText(element, QStringLiteral("NAME"));
    // Drops any directory and the last suffix only, so "A001.take2.mov" becomes "A001.take2".
    if (!text.isNull())
        clip.metadata().setClipName(QFileInfo(text).completeBaseName());
    text = elementText(element, QStringLiteral("NOTES"));
    if (!text.isNull())
        clip.assetData().setComment(text);
    text = elementText(element, QStringLiteral("SCENE"));
    if (!text.isNull())
        clip.metadata().setScene(text);
    text = elementText(element, QStringLiteral("TAKE"));
    if (!text.isNull())
        clip.metadata().setTake(text);
    text = elementText(element, QStringLiteral("PROJECT"));
    if (!text.isNull())
        clip.capture().setProject(text);
    text = elementText(element, QStringLiteral("TAPE"));
    if (!text.isNull())
        clip.capture().setTape(text);
    // User fields are direct children whose tag merely begins with "USER"; the "name" attribute
    // gives the key, and a field without one is passed over.
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString key = child.attribute(QStringLiteral("name"));
        if (child.tagName().startsWith(QLatin1String("USER")) && !key.isEmpty()) {
            clip.assetData().setCustomValue(key, child.text());
            qCDebug(lcImport) << "CatDV user field" << key.left(64);
        }
    }
    text = elementText(element, QStringLiteral("MEDIAPATH"));
    if (!text.isNull())
        addVideoEssenceAt(clip, text);
    const QString events = elementText(element, QStringLiteral("EVENTS"));
    // Each line holds tab-separated fields: time with optional name, kind, out time, comment. A
    // line with fewer than four is dropped, and fields after the fourth are ignored.
    for (const QString& line : events.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() < 4)
            continue;
        const QString kind = fields.at(1).toLower().trimmed();
        if (kind != QLatin1String("event") && kind != QLatin1String("range")) {
            qCWarning(lcImport) << "CatDV Import: unsupported marker type:" << kind.left(64);
            continue;
        }
        // The text after the first blank of the time field is always the name.
        const QString& first = fields.at(0);
        // With "T1 Big goal" the time text is "T1" and the name "Big goal". Without a blank the
        // whole field is the time and the name stays empty.
        const int blank = first.indexOf(QLatin1Char(' '));
        const Media::Timecode in = timecodeFromText(blank < 0 ? first : first.left(blank));
        const QString name = blank < 0 ? QString() : first.mid(blank + 1).trimmed();
        const Media::Timecode out = timecodeFromText(fields.at(2));
        const QString comment = fields.at(3);
        // An event becomes a marker, which has one text and no out time, so name and comment are
        // joined: "Goal" and "late" give "Goal - late", and if one is empty the other stands
        // alone. A range keeps both texts and both times in a log entry.
        if (kind == QLatin1String("event")) {
            QString markerComment = name;
            if (!name.isEmpty() && !comment.isEmpty())
                markerComment = name + QStringLiteral(" - ") + comment;
            else if (name.isEmpty())
                markerComment = comment;
            bundle.markers.append(Quarn::OldCaptureMarker(in, markerComment, QColor(Qt::green)));
        } else {
            Quarn::LogEntryData entry(in, out, name, comment, QColor());
            entry.setRating(3);
            bundle.logEntries.append(entry);
        }
    }
    return bundle;
}

ClipBundle parseEVSXml(const QByteArray& data, XmlParseError* error)
{
    ClipBundle bundle;
    QDomDocument document;
    // A document that cannot be read and one without the element both return the same untouched
    // bundle. When the name occurs more than once, the first counts.
    if (readXmlDocument(document, data, error)) {
        const QDomNodeList names = document.elementsByTagName(QStringLiteral("XT_ClipName"));
        if (!names.isEmpty())
            bundle.clip.metadata().setClipName(names.item(0).toElement().text());
    }
    return bundle;
}

QList<FCPClipData> parseFCPXml(const QByteArray& data, XmlParseError* error)
{
    QDomDocument document;
    if (!readXmlDocument(document, data, error))
        return {};
    QList<FCPClipData> clips;
    // Matches at every depth, so clips inside bins are found too, and a clip nested in another
    // gets a record of its own.
    const QDomNodeList elements = document.elementsByTagName(QStringLiteral("clip"));
    for (int i = 0; i < elements.count(); ++i)
        clips.append(parseFCPClip(elements.item(i).toElement()));
    return clips;
}

FCPClipData parseFCPClip(const QDomElement& element)
{
    FCPClipData clip;
    // Children are handled in document order and the order matters: "media" and "marker" convert
    // frames with the rate stored so far, and "marker" also adds the media start. Repeated
    // single-value elements overwrite each other, so the last one wins, while markers accumulate.
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        if (tag == QLatin1String("name")) {
            clip.name = child.text();
        } else if (tag == QLatin1String("ismasterclip")) {
            clip.isMasterClip = child.text().toLower() == QLatin1String("true");
        } else if (tag == QLatin1String("rate")) {
            clip.frameFormat.setFrameRate(fcpFrameRate(child));
        } else if (tag == QLatin1String("logginginfo")) {
            parseFCPLoggingInfo(clip, child);
        } else if (tag == QLatin1String("labels")) {
            for (QDomElement label = child.firstChildElement(QStringLiteral("label2")); !label.isNull();
                 label = label.nextSiblingElement(QStringLiteral("label2")))
                clip.label2 = label.text();
        } else if (tag == QLatin1String("comments")) {
            parseFCPComments(clip, child);
        } else if (tag == QLatin1String("media")) {
            parseFCPMedia(clip, child);
        } else if (tag == QLatin1String("marker")) {
            parseFCPMarker(clip, child);
        }
    }
    return clip;
}

Media::FrameRate fcpFrameRate(const QDomElement& rate)
{
    const QString ntscText = elementText(rate, QStringLiteral("ntsc"));
    const bool ntsc = ntscText.toLower() == QLatin1String("true");
    const qint64 timebase = fcpInteger(rate, QStringLiteral("timebase"));
    // At timebase 30 or 60, "ntsc" TRUE always means drop-frame counting; at 24 it selects 23.98
    // without the flag, and at 25 and 50 it has no effect.
    const int dropFlag = ntsc ? int(Media::FrameRate::DropFrameFlag) : 0;
    // "ntsc" FALSE is the whole rate itself: the 1001 rates are only those marked TRUE.
    switch (timebase) {
    case 24:
        return Media::FrameRate(ntsc ? Media::FrameRate::Fps23_98 : Media::FrameRate::Fps24);
    case 25:
        return Media::FrameRate(Media::FrameRate::Fps25);
    case 30:
        return Media::FrameRate(ntsc ? Media::FrameRate::Fps29_97 | dropFlag : Media::FrameRate::Fps30);
    case 50:
        return Media::FrameRate(Media::FrameRate::Fps50);
    case 60:
        return Media::FrameRate(ntsc ? Media::FrameRate::Fps59_94 | dropFlag : Media::FrameRate::Fps60);
    // A missing or unreadable timebase arrives here as 0.
    default:
        qCWarning(lcImport) << "FCP XML Import: unhandled framerate:" << timebase << "drop:" << ntsc;
        return Media::FrameRate();
    }
}

void parseFCPLoggingInfo(FCPClipData& clip, const QDomElement& loggingInfo)
{
    for (QDomElement child = loggingInfo.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        if (tag == QLatin1String("description"))
            clip.description = child.text();
        else if (tag == QLatin1String("scene"))
            clip.scene = child.text();
        else if (tag == QLatin1String("shottake"))
            clip.shotTake = child.text();
        else if (tag == QLatin1String("lognote"))
            clip.logNote = child.text();
        else if (tag == QLatin1String("good")) {
            // Records that the element was present, so that an explicit FALSE can be told from a
            // clip that was never rated.
            clip.hasGood = true;
            clip.good = child.text().toLower() == QLatin1String("true");
        }
    }
}

void parseFCPComments(FCPClipData& clip, const QDomElement& comments)
{
    for (QDomElement child = comments.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        const QString tag = child.tagName();
        if (tag == QLatin1String("mastercomment1"))
            clip.masterComment1 = child.text();
        else if (tag == QLatin1String("mastercomment2"))
            clip.masterComment2 = child.text();
        else if (tag == QLatin1String("mastercomment3"))
            clip.masterComment3 = child.text();
        else if (tag == QLatin1String("mastercomment4"))
            clip.masterComment4 = child.text();
        else if (tag == QLatin1String("clipcommenta"))
            clip.clipCommentA = child.text();
        else if (tag == QLatin1String("clipcommentb"))
            clip.clipCommentB = child.text();
    }
}

void parseFCPMedia(FCPClipData& clip, const QDomElement& media)
{
    const Media::FrameRate rate = clip.frameFormat.frameRate();
    QDomElement item = media;
    // Goes down three levels, in xmeml usually video, track and clipitem. Tag names are not
    // checked and only the first child at each level is followed; a shallower tree leaves the clip
    // as it was.
    for (int level = 0; level < 3; ++level) {
        item = firstChildOf(item);
        if (item.isNull())
            return;
    }
    if (!item.hasChildNodes())
        return;
    clip.mediaStart = fcpTimecode(fcpInteger(item, QStringLiteral("start")), rate);
    // The end in the document is exclusive and mediaEnd is the last frame itself: start 0 and end
    // 100 give 0 and 99.
    clip.mediaEnd = fcpTimecode(fcpSum(fcpInteger(item, QStringLiteral("end")), -1), rate);
    const QDomElement file = item.elementsByTagName(QStringLiteral("file")).item(0).toElement();
    if (!file.isNull()) {
        clip.path = fcpPathUrlText(elementText(file, QStringLiteral("pathurl")));
        const QDomElement timecode = item.elementsByTagName(QStringLiteral("timecode")).item(0).toElement();
        if (!timecode.isNull()) {
            const qint64 frame = fcpInteger(timecode, QStringLiteral("frame"));
            const qint64 endFrames = fcpFrames(clip.mediaEnd);
            // The timecode's frame is the position of the first media frame, so it replaces the
            // start rather than being added to it.
            clip.mediaStart = fcpTimecode(frame, rate);
            clip.mediaEnd = fcpTimecode(fcpSum(endFrames, frame), rate);
            clip.reel = elementText(timecode, QStringLiteral("name"));
        }
        const qint64 duration = fcpInteger(file, QStringLiteral("duration"));
        // With a file element the end follows from the file's duration, not from the item's end:
        // start 1000 and duration 250 give 1000 + 250 - 1 = 1249.
        clip.mediaEnd = fcpTimecode(fcpSum(fcpSum(fcpFrames(clip.mediaStart), duration), -1), rate);
    }
    const QDomElement subclip = item.elementsByTagName(QStringLiteral("subclipinfo")).item(0).toElement();
    if (!subclip.isNull()) {
        // Both offsets count inwards from the media's ends. With media 1000 to 1249, startoffset
        // 50 and endoffset 20, the sub-clip runs from 1050 to 1229; a missing offset is 0 and
        // keeps that end of the media.
        clip.inPoint
            = fcpTimecode(fcpSum(fcpFrames(clip.mediaStart), fcpInteger(subclip, QStringLiteral("startoffset"))), rate);
        const qint64 endOffset = fcpInteger(subclip, QStringLiteral("endoffset"));
        // The smallest 64-bit value has no positive counterpart, so negating it would overflow; it
        // is mapped to -1, a null out point, beforehand.
        clip.outPoint = fcpTimecode(
            endOffset == std::numeric_limits<qint64>::min() ? -1 : fcpSum(fcpFrames(clip.mediaEnd), -endOffset), rate);
    }
}

void parseFCPMarker(FCPClipData& clip, const QDomElement& marker)
{
    if (!marker.hasChildNodes())
        return;
    const Media::FrameRate rate = clip.frameFormat.frameRate();
    const qint64 in = fcpInteger(marker, QStringLiteral("in"));
    const qint64 out = fcpInteger(marker, QStringLiteral("out"));
    // Clamped while still 64 bits wide, so the cast to int loses nothing and QColor gets channels
    // it accepts. A missing channel is 0.
    const auto channel = [&marker](const char* tag) {
        return int(std::clamp<qint64>(fcpInteger(marker, QLatin1String(tag)), 0, 255));
    };
    FCPMarkerData result;
    result.name = elementText(marker, QStringLiteral("name"));
    result.comment = elementText(marker, QStringLiteral("comment"));
    result.color = convertToQuarnColor(QColor(channel("red"), channel("green"), channel("blue"), 255));
    // Marker times count from the start of the media, for a sub-clip as for its master clip.
    const qint64 offset = fcpFrames(clip.mediaStart);
    result.in = fcpTimecode(fcpSum(in, offset), rate);
    // A negative out, which xmeml uses for a marker without a range, leaves result.out unset. With
    // media start 1000, in 25 and out -1 give a marker at 1025 only.
    if (out >= 0)
        result.out = fcpTimecode(fcpSum(out, offset), rate);
    clip.markers.append(result);
}

// Takes over the description as comment, the name, scene, take and reel, the rate and the markers.
// The path, media times, in and out points, label, good flag and the other comment fields are not
// carried into the bundle.
ClipBundle clipBundleFromFCPClip(const FCPClipData& source)
{
    ClipBundle bundle;
    Quarn::AssetData asset;
    asset.setComment(source.description);
    Quarn::VideoEssenceData video;
    video.setFrameRate(source.frameFormat.frameRate());
    Quarn::ClipData& clip = bundle.clip;
    clip.metadata().setClipName(source.name);
    clip.metadata().setScene(source.scene);
    clip.metadata().setTake(source.shotTake);
    clip.capture().setTape(source.reel);
    clip.setAssetData(asset);
    clip.setVideoEssences({video});
    for (const FCPMarkerData& marker : source.markers)
        bundle.logEntries.append(Quarn::LogEntryData(marker.in, marker.out, marker.name, marker.comment, marker.color));
    return bundle;
}

QColor convertToQuarnColor(const QColor& colour)
{
    // The match is exact in all channels and needs full opacity, which is why parseFCPMarker
    // passes alpha 255.
    const auto is = [&colour](int red, int green, int blue) {
        return colour.red() == red && colour.green() == green && colour.blue() == blue && colour.alpha() == 255;
    };
    if (is(255, 0, 0))
        return QColor(Qt::red);
    if (is(255, 127, 0))
        return QColor(QStringLiteral("orange"));
    if (is(255, 255, 0))
        return QColor(Qt::yellow);
    if (is(48, 191, 72))
        return QColor(Qt::green);
    if (is(48, 191, 191))
        return QColor(Qt::cyan);
    if (is(0, 128, 255))
        return QColor(Qt::blue);
    if (is(127, 0, 255))
        return QColor(Qt::darkMagenta);
    if (is(255, 0, 127))
        return QColor(Qt::magenta);
    // Palette colours given in again mostly end here, since Qt::green is 0, 255, 0 and not 48,
    // 191, 72; they come back unchanged, so converting twice alters nothing but logs a warning.
    qCWarning(lcImport) << "convertToQuarnColor: unknown color:" << colour.name();
    return colour;
}

} // namespace AssetIO
