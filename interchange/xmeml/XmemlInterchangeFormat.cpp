/*
 * Turns clip, multiclip, sequence and folder records into xmeml documents, handed back as bytes.
 * Each document goes through xmemlDocument, which resets the error state, builds the frame, lets a
 * callback fill the root and drops the whole result if a builder had to refuse a number. Below
 * that, folders recurse into sequences and clips, and both kinds of sequence are reduced to a list
 * of entries that one shared body writes. Video is written before audio, since audio items only
 * name files and multiclips by id. Refusals collect in m_builders, so one object builds one
 * document at a time.
 */
#include "interchange/xmeml/XmemlInterchangeFormat.h"

#include "core/xml/XmlBuilders.h"
#include "interchange/InterchangeLogging.h"
#include "interchange/xmeml/InterchangeFormat5to7.h"
#include "interchange/xmeml/InterchangeFormatPremiere.h"
#include "media/time/TimecodePeriod.h"

#include <QtCore/QDebug>
#include <QtCore/QFileInfo>
#include <QtCore/QMap>

#include <functional>

namespace NLE::FCP {

namespace XmemlDocumentText {

QString xmemlBool(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// In (exclusive) and out (inclusive) offsets from the media start; a master clip spans its media.
std::pair<qint64, qint64> sequenceInOut(const FCPClipData& clip)
{
    // The stored in and out points are ignored for a master clip, so the pair agrees with
    // clipDurationFrames, which also takes the whole media.
    if (clip.isMasterClip)
        return {0, XmemlBuilders::mediaDurationFrames(clip)};
    // The added frame turns the inclusive out point into an end, so that out minus in is the
    // clip's frame count. An in point 10 frames and an out point 19 frames after the media start
    // give {10, 20}, a clip of 10 frames. framesSum keeps an extreme offset from overflowing, and
    // appendFrames then refuses it.
    return {Media::TimecodePeriod::framesBetween(clip.mediaStart, clip.inPoint),
            XmemlBuilders::framesSum(Media::TimecodePeriod::framesBetween(clip.mediaStart, clip.outPoint), 1)};
}

} // namespace XmemlDocumentText

using XmemlDocumentText::xmemlBool;

namespace XmemlDocumentText {} // namespace XmemlDocumentText

// Runs one document from reset to bytes. The what text is used only to name the record in the
// error message. An empty result with a non-empty errorString() means that a value was refused.
QByteArray XmemlInterchangeFormat::xmemlDocument(const QString& what,
                                                 const std::function<void(QDomDocument&, QDomElement&)>& fill)
{
    m_errorString.clear();
    // Must come before fill: the builders keep their refusal between documents, so without this a
    // refusal from an earlier document would reject this one too.
    m_builders.beginDocument();
    QDomDocument doc;
    QDomElement root = XmemlBuilders::createDocumentFrame(doc);
    fill(doc, root);
    // Can only be asked once fill has returned. A value that does not fit is written as 0 and
    // building goes on, so the finished tree may look complete and still hold wrong numbers; it is
    // discarded as a whole.
    if (!m_builders.refusal().isEmpty()) {
        m_errorString
            = QStringLiteral("%1 cannot be written for an editing application: %2").arg(what, m_builders.refusal());
        qCWarning(Interchange::lcXmeml).noquote() << "XmemlInterchangeFormat:" << m_errorString;
        return {};
    }
    return XmemlBuilders::documentBytes(doc);
}

// Describes the latest document call only. It is empty after a success, and also when a multiclip
// without angles or a sequence without entries gave empty bytes, which is how a caller tells
// nothing to write from a refusal.
QString XmemlInterchangeFormat::errorString() const
{
    return m_errorString;
}

std::unique_ptr<IInterchangeFormat> InterchangeFormat5to7::create(int version)
{
    // The three versions share one class and the number is not passed on, so the output does not
    // depend on which of them was asked for. Other versions give null, which the caller has to
    // check.
    if (version == 5 || version == 6 || version == 7)
        return std::make_unique<InterchangeFormat5to7>();
    return nullptr;
}

std::unique_ptr<IInterchangeFormat> InterchangeFormatPremiere::create()
{
    return std::make_unique<InterchangeFormatPremiere>();
}

// One place on the sequence's timeline, in the form that createSequenceBody takes for plain and
// multiclip sequences alike.
struct XmemlInterchangeFormat::SequenceEntry
{
    // Held by value because the multiclip overload adjusts the in and out points of its copy,
    // leaving the caller's record as it was.
    FCPClipData clip;
    // Goes into the clip item, link and multiclip ids, so the video and audio items of one entry
    // must be given the same number.
    int index = 0;
    // Not owned: points into the sequence record being written, which has to outlive the entry
    // list. Null in a plain sequence, where no multiclip element is written.
    const FCPMultiClipData* multiClip = nullptr;
};

QByteArray XmemlInterchangeFormat::clipDocument(const FCPClipData& clip)
{
    return xmemlDocument(QStringLiteral("the clip \"%1\"").arg(clip.name),
                         [&](QDomDocument& doc, QDomElement& root) { createClipElement(doc, root, clip); });
}

QByteArray XmemlInterchangeFormat::multiClipDocument(const FCPMultiClipData& multiClip)
{
    // Cleared here as well as in xmemlDocument, because the early return below would otherwise
    // leave the message of an earlier document standing.
    m_errorString.clear();
    if (multiClip.angles.isEmpty())
        return {};
    return xmemlDocument(QStringLiteral("the multiclip \"%1\"").arg(multiClip.name),
                         [&](QDomDocument& doc, QDomElement& root) {
                             // A single context serves the outer clip and its angles, so item
                             // numbers run on between them and a media file they share is
                             // described once.
                             MultiClipContext context;
                             context.name = multiClip.name;
                             // The first angle is written twice: as the outer clip that carries
                             // the multiclip, and again as the first entry of its angle list.
                             createMultiClipClipElement(doc, root, multiClip.angles.first(), multiClip.angles, context);
                         });
}

QByteArray XmemlInterchangeFormat::sequenceDocument(const FCPSequenceData& sequence)
{
    // Reset before the empty check, which returns without reaching xmemlDocument.
    m_errorString.clear();
    if (sequence.clips.isEmpty())
        return {};
    return xmemlDocument(QStringLiteral("the sequence \"%1\"").arg(sequence.name),
                         [&](QDomDocument& doc, QDomElement& root) { createXMLSequenceData(doc, root, sequence); });
}

// Writes the folder as "project" and the folders nested in it as "bin". A folder without content
// still gives a document, but one refused number anywhere in the tree rejects the whole project.
QByteArray XmemlInterchangeFormat::projectDocument(const FCPFolderData& folder)
{
    return xmemlDocument(QStringLiteral("the project \"%1\"").arg(folder.name),
                         [&](QDomDocument& doc, QDomElement& root) {
                             createFolderElement(doc, root, folder, QStringLiteral("project"));
                         });
}

QByteArray XmemlInterchangeFormat::multiClipSequenceDocument(const FCPMultiClipSequenceData& sequence)
{
    m_errorString.clear();
    if (sequence.multiClips.isEmpty())
        return {};
    return xmemlDocument(QStringLiteral("the sequence \"%1\"").arg(sequence.name),
                         [&](QDomDocument& doc, QDomElement& root) { createXMLSequenceData(doc, root, sequence); });
}

// Writes a standalone clip: its description, one video track with the full file, then the audio
// tracks and markers. Layout follows the flavour of the builders in most places, but the id
// attributes, the subclip offsets and the marker style follow clip.premiereStyle, so the two must
// not be swapped for one another.
void XmemlInterchangeFormat::createClipElement(QDomDocument& doc, QDomElement& parent, const FCPClipData& clip) const
{
    const bool premiere = m_builders.flavour().isPremiere();
    const qint64 d = XmemlBuilders::clipDurationFrames(clip);
    QDomElement element = appendXmlElement(doc, parent, QStringLiteral("clip"));
    if (premiere && clip.premiereStyle) {
        setXmlAttribute(element, QStringLiteral("id"), clip.name);
        element.setAttribute(QStringLiteral("explodedTracks"), QStringLiteral("true"));
    }
    XmemlBuilders::createLoggingInfoElements(doc, element, clip);
    // Both branches write the same five elements and differ only in their order. An element added
    // to one most likely belongs in the other as well.
    if (premiere) {
        appendXmlTextElement(doc, element, QStringLiteral("masterclipid"), clip.masterClipId());
        appendXmlTextElement(doc, element, QStringLiteral("ismasterclip"), xmemlBool(clip.isMasterClip));
        m_builders.appendFrames(doc, element, QStringLiteral("duration"), d);
        m_builders.createRateElement(doc, element, clip.frameFormat);
        appendXmlTextElement(doc, element, QStringLiteral("name"), clip.name);
    } else {
        appendXmlTextElement(doc, element, QStringLiteral("name"), clip.name);
        m_builders.appendFrames(doc, element, QStringLiteral("duration"), d);
        m_builders.createRateElement(doc, element, clip.frameFormat);
        appendXmlTextElement(doc, element, QStringLiteral("masterclipid"), clip.masterClipId());
        appendXmlTextElement(doc, element, QStringLiteral("ismasterclip"), xmemlBool(clip.isMasterClip));
    }
    // A subclip has neither element here; its range is given by the offsets on the video item
    // below.
    if (clip.isMasterClip) {
        appendXmlNumberElement(doc, element, QStringLiteral("in"), -1);
        appendXmlNumberElement(doc, element, QStringLiteral("out"), -1);
    }
    QDomElement media = appendXmlElement(doc, element, QStringLiteral("media"));
    QDomElement video = appendXmlElement(doc, media, QStringLiteral("video"));
    QDomElement track = appendXmlElement(doc, video, QStringLiteral("track"));
    // The video item takes number 1 and the audio items continue from 2, which keeps the items of
    // this clip apart although they share its name.
    QDomElement item = XmemlBuilders::createClipItemElement(doc, track, clip.name, 1, -1);
    // Premiere gets the anamorphic flag spelled out either way, while the other form gets it only
    // when it is true and takes a duration in place of the rate.
    if (premiere) {
        appendXmlTextElement(doc, item, QStringLiteral("masterclipid"), clip.masterClipId());
        appendXmlTextElement(doc, item, QStringLiteral("name"), clip.name);
        m_builders.createRateElement(doc, item, clip.frameFormat);
        appendXmlTextElement(doc, item, QStringLiteral("pixelaspectratio"),
                             XmemlBuilders::pixelAspectRatioName(clip.frameFormat));
        appendXmlTextElement(doc, item, QStringLiteral("anamorphic"), xmemlBool(clip.anamorphic));
    } else {
        m_builders.appendFrames(doc, item, QStringLiteral("duration"), d);
        if (clip.anamorphic)
            appendXmlTextElement(doc, item, QStringLiteral("anamorphic"), QStringLiteral("TRUE"));
    }
    // With a media of 100 frames, an in point at frame 10 and an out point at frame 19, the start
    // offset is 10, the duration 10 and the end offset 80, which add up to 100. The Premiere-style
    // end offset is then 79.
    if (!clip.isMasterClip) {
        const qint64 startOffset = Media::TimecodePeriod::framesBetween(clip.mediaStart, clip.inPoint);
        // The frames left out after the last one of the range: start offset, duration and end offset
        // make up the media, as readers of the file take them; Premiere's soft offset counts one less.
        const qint64 endOffset = Media::TimecodePeriod::framesBetween(clip.outPoint, clip.mediaEnd);
        if (clip.premiereStyle) {
            m_builders.appendFrames(doc, item, QStringLiteral("pproSoftStartOffset"), startOffset);
            m_builders.appendFrames(doc, item, QStringLiteral("pproSoftEndOffset"), endOffset - 1);
        } else {
            QDomElement info = appendXmlElement(doc, item, QStringLiteral("subclipinfo"));
            m_builders.appendFrames(doc, info, QStringLiteral("startoffset"), startOffset);
            m_builders.appendFrames(doc, info, QStringLiteral("endoffset"), endOffset);
        }
    }
    // The one place in this clip where the file is described in full. It comes before the audio
    // items, which repeat nothing but its id.
    QDomElement file = appendXmlElement(doc, item, QStringLiteral("file"));
    setXmlAttribute(file, QStringLiteral("id"), clip.fileId());
    m_builders.createFullFileContent(doc, file, clip, premiere ? std::optional<QString>(clip.name) : std::nullopt,
                                     premiere);

    // Writes a file element with the id alone. The id has to equal the one set on the full file
    // above, or the audio would no longer belong to the same media.
    auto fileReference = [&](QDomElement& parentItem) {
        QDomElement reference = appendXmlElement(doc, parentItem, QStringLiteral("file"));
        setXmlAttribute(reference, QStringLiteral("id"), clip.fileId());
    };
    if (premiere) {
        if (!clip.audioTracks.isEmpty()) {
            QDomElement audio = appendXmlElement(doc, media, QStringLiteral("audio"));
            // The number of tracks comes from the audioTracks list, and its values, not their
            // positions, become the source track index. A list of 3 and 4 gives items 2 and 3 that
            // read source tracks 3 and 4.
            for (int j = 0; j < clip.audioTracks.size(); ++j) {
                QDomElement audioTrack = appendXmlElement(doc, audio, QStringLiteral("track"));
                QDomElement audioItem = XmemlBuilders::createClipItemElement(doc, audioTrack, clip.name, j + 2, -1);
                m_builders.createRateElement(doc, audioItem, clip.frameFormat);
                fileReference(audioItem);
                QDomElement source = appendXmlElement(doc, audioItem, QStringLiteral("sourcetrack"));
                appendXmlTextElement(doc, source, QStringLiteral("mediatype"), QStringLiteral("audio"));
                appendXmlNumberElement(doc, source, QStringLiteral("trackindex"), clip.audioTracks.at(j));
            }
        }
    } else {
        // This form goes by the channel count instead of the track list, and its audio items carry
        // no rate or source track. With no channels the audio element is left out altogether.
        const int channels = clip.audioInfo.channelCount();
        if (channels > 0) {
            QDomElement audio = appendXmlElement(doc, media, QStringLiteral("audio"));
            for (int channel = 1; channel <= channels; ++channel) {
                QDomElement audioTrack = appendXmlElement(doc, audio, QStringLiteral("track"));
                QDomElement audioItem
                    = XmemlBuilders::createClipItemElement(doc, audioTrack, clip.name, channel + 1, -1);
                fileReference(audioItem);
            }
        }
    }
    // Marker times are made relative to the media start first, whereas the markers of a sequence
    // are written as they stand.
    for (const FCPMarkerData& marker : clip.markers)
        m_builders.createMarkerElement(doc, element, XmemlBuilders::movedMarker(marker, clip.mediaStart),
                                       clip.premiereStyle);
}

// Writes a clip of a multiclip in either of two roles. With angles it is the outer clip, which
// holds the multiclip element and calls this method once for each angle; with an empty list it is
// such an angle, so the recursion ends after one level. The caller's context carries the item
// counters and the files already described.
void XmemlInterchangeFormat::createMultiClipClipElement(QDomDocument& doc, QDomElement& parent, const FCPClipData& clip,
                                                        const QList<FCPClipData>& angles,
                                                        MultiClipContext& context) const
{
    // The length of the whole media even for a subclip, unlike createClipElement, which writes the
    // in-to-out count.
    const qint64 mediaDuration = XmemlBuilders::mediaDurationFrames(clip);
    QDomElement element = appendXmlElement(doc, parent, QStringLiteral("clip"));
    // The first angle is the same clip as the outer one, so the suffix keeps their ids apart: clip
    // "A" is "A" on the outside and "A1" as an angle.
    setXmlAttribute(element, QStringLiteral("id"), angles.isEmpty() ? clip.name + QLatin1Char('1') : clip.name);
    XmemlBuilders::createLoggingInfoElements(doc, element, clip);
    appendXmlTextElement(doc, element, QStringLiteral("name"), clip.name);
    m_builders.appendFrames(doc, element, QStringLiteral("duration"), mediaDuration);
    m_builders.createRateElement(doc, element, clip.frameFormat);
    appendXmlTextElement(doc, element, QStringLiteral("masterclipid"), clip.masterClipId());
    appendXmlTextElement(doc, element, QStringLiteral("ismasterclip"), xmemlBool(clip.isMasterClip));

    // Numbers items per clip name through the context, so the count goes on when the same clip is
    // written again. Angles are written between the outer video and the outer audio: for a clip
    // with two channels the outer video is 1, its angle takes 2, 3 and 4, and the outer audio
    // takes 5 and 6.
    auto nextClipItem = [&](QDomElement& track) {
        const int counter = ++context.clipItemCounters[clip.name];
        QDomElement item = XmemlBuilders::createClipItemElement(doc, track, clip.name, counter, -1);
        if (clip.anamorphic)
            appendXmlTextElement(doc, item, QStringLiteral("anamorphic"), QStringLiteral("TRUE"));
        appendXmlTextElement(doc, item, QStringLiteral("masterclipid"), clip.masterClipId());
        appendXmlNumberElement(doc, item, QStringLiteral("syncoffset"), 0);
        return item;
    };
    // A fixed id is enough, because only the outer clip uses it and an outer clip is written just
    // once per document, by multiClipDocument.
    const QString multiClipId = QStringLiteral("multiclip1");

    QDomElement media = appendXmlElement(doc, element, QStringLiteral("media"));
    QDomElement video = appendXmlElement(doc, media, QStringLiteral("video"));
    QDomElement track = appendXmlElement(doc, video, QStringLiteral("track"));
    QDomElement item = nextClipItem(track);
    QDomElement file = appendXmlElement(doc, item, QStringLiteral("file"));
    setXmlAttribute(file, QStringLiteral("id"), clip.fileName);
    // Within one context a file is described where it first appears, and later items with the same
    // file name carry only the id. The outer clip therefore describes the file of the first angle,
    // and that angle merely refers to it.
    if (!context.writtenFiles.contains(clip.fileName)) {
        m_builders.createFullFileContent(doc, file, clip, std::nullopt, false);
        context.writtenFiles.insert(clip.fileName, clip.fileName);
    }
    XmemlBuilders::createSourceTrackElement(doc, item);
    XmemlBuilders::createLinkElements(doc, item, clip, context.clipIndex, false);
    if (!angles.isEmpty()) {
        QDomElement multiClip = XmemlBuilders::createMultiClipReferenceElement(doc, item, multiClipId);
        appendXmlTextElement(doc, multiClip, QStringLiteral("name"), context.name);
        appendXmlTextElement(doc, multiClip, QStringLiteral("collapsed"), QStringLiteral("FALSE"));
        appendXmlNumberElement(doc, multiClip, QStringLiteral("synctype"), 1);
        for (int i = 0; i < angles.size(); ++i) {
            QDomElement angle = appendXmlElement(doc, multiClip, QStringLiteral("angle"));
            // The first angle in the list is marked as the active one for both picture and sound.
            if (i == 0) {
                appendXmlTextElement(doc, angle, QStringLiteral("activevideoangle"), QStringLiteral("TRUE"));
                appendXmlTextElement(doc, angle, QStringLiteral("activeaudioangle"), QStringLiteral("TRUE"));
            }
            // The empty list makes the call write a plain angle and stops the recursion. The
            // context is handed on unchanged so that numbering and file descriptions carry over.
            createMultiClipClipElement(doc, angle, angles.at(i), {}, context);
        }
        appendXmlTextElement(doc, multiClip, QStringLiteral("masterclipid"), clip.fileName);
    }

    const int channels = clip.audioInfo.channelCount();
    if (channels > 0) {
        QDomElement audio = appendXmlElement(doc, media, QStringLiteral("audio"));
        for (int channel = 1; channel <= channels; ++channel) {
            QDomElement audioTrack = appendXmlElement(doc, audio, QStringLiteral("track"));
            QDomElement audioItem = nextClipItem(audioTrack);
            // The id alone is enough, since the video item above has described this file or found
            // it described earlier in the same context.
            QDomElement reference = appendXmlElement(doc, audioItem, QStringLiteral("file"));
            setXmlAttribute(reference, QStringLiteral("id"), clip.fileName);
            XmemlBuilders::createAudioPanFilterElement(doc, audioItem);
            QDomElement source = appendXmlElement(doc, audioItem, QStringLiteral("sourcetrack"));
            appendXmlTextElement(doc, source, QStringLiteral("mediatype"), QStringLiteral("audio"));
            appendXmlNumberElement(doc, source, QStringLiteral("trackindex"), channel);
            XmemlBuilders::createLinkElements(doc, audioItem, clip, context.clipIndex, false);
            // Ties the outer clip's sound to the multiclip element written under its video item.
            // Angles have none, so they skip it.
            if (!angles.isEmpty())
                XmemlBuilders::createMultiClipReferenceElement(doc, audioItem, multiClipId);
        }
    }
    for (const FCPMarkerData& marker : clip.markers)
        m_builders.createMarkerElement(doc, element, XmemlBuilders::movedMarker(marker, clip.mediaStart),
                                       clip.premiereStyle);
}

// Appends the sequence element at once, so a caller that then finds nothing to place leaves a
// sequence holding only its name.
QDomElement XmemlInterchangeFormat::createSequenceHead(QDomDocument& doc, QDomElement& parent, const QString& name,
                                                       bool premiereStyle) const
{
    QDomElement element = appendXmlElement(doc, parent, QStringLiteral("sequence"));
    if (premiereStyle)
        element.setAttribute(QStringLiteral("MZ.Sequence.EditingModeGUID"), QString());
    appendXmlTextElement(doc, element, QStringLiteral("name"), name);
    return element;
}

void XmemlInterchangeFormat::createXMLSequenceData(QDomDocument& doc, QDomElement& parent,
                                                   const FCPSequenceData& sequence) const
{
    QDomElement element = createSequenceHead(doc, parent, sequence.name, sequence.premiereStyle);
    // An entry without times has no range to place: it writes nothing and leaves no gap.
    FCPSequenceData timed = sequence;
    // The copy keeps the name, markers and other settings of the sequence, and only the clips are
    // filtered. It is also passed on as the source of the format, so clips without times have no
    // say there either.
    timed.clips.clear();
    for (const FCPClipData& clip : sequence.clips) {
        if (clip.hasTimes())
            timed.clips.append(clip);
    }
    if (timed.clips.isEmpty()) {
        qCWarning(Interchange::lcXmeml) << "createXMLSequenceData - sequence is empty";
        return;
    }
    QList<SequenceEntry> entries;
    qint64 duration = 0;
    int channels = 0;
    for (int i = 0; i < timed.clips.size(); ++i) {
        const FCPClipData& clip = timed.clips.at(i);
        // The index counts the timed clips only, so skipped entries leave no holes in the
        // numbering.
        entries.append({clip, i, nullptr});
        duration = XmemlBuilders::framesSum(duration, XmemlBuilders::clipDurationFrames(clip));
        // The clip with the most channels decides the number of audio tracks: clips with 2 and 4
        // channels give four tracks, and the first clip appears on two of them.
        channels = qMax(channels, clip.audioInfo.channelCount());
    }
    // The first timed clip supplies the frame rate and audio format of the whole sequence.
    createSequenceBody(doc, element, entries, timed.clips.first(), channels, false, sequence.premiereStyle, duration,
                       sequence.markers, timed);
}

void XmemlInterchangeFormat::createXMLSequenceData(QDomDocument& doc, QDomElement& parent,
                                                   const FCPMultiClipSequenceData& sequence) const
{
    QDomElement element = createSequenceHead(doc, parent, sequence.name, sequence.premiereStyle);
    if (sequence.multiClips.isEmpty()) {
        qCWarning(Interchange::lcXmeml) << "createXMLSequenceData - sequence is empty";
        return;
    }
    // Only the first multiclip is tested here, because its first angle supplies the rate and audio
    // format of the sequence. Later ones without angles are passed over in the loop below.
    if (sequence.multiClips.first().angles.isEmpty()) {
        qCWarning(Interchange::lcXmeml) << "createXMLSequenceData - empty clip in sequence";
        return;
    }
    QList<SequenceEntry> entries;
    for (int k = 0; k < sequence.multiClips.size(); ++k) {
        const FCPMultiClipData& multiClip = sequence.multiClips.at(k);
        // A skipped multiclip still uses up its number, so the indexes of the entries match
        // positions in the sequence record and may have gaps.
        if (multiClip.angles.isEmpty())
            continue;
        FCPClipData clip = multiClip.angles.first();
        // A clip that is no subclip is made to cover its media, so that the offsets and lengths
        // worked out from its in and out points have a full range to go by.
        if (!clip.isSubClip()) {
            clip.inPoint = clip.mediaStart;
            clip.outPoint = clip.mediaEnd;
        }
        // The pointer refers to the caller's list, reached through a const reference, and stays
        // valid until createSequenceBody returns.
        entries.append({clip, k, &multiClip});
    }
    int channels = 0;
    for (const FCPClipData& angle : sequence.multiClips.first().angles)
        channels = qMax(channels, angle.audioInfo.channelCount());
    const Media::Timecode total = sequence.duration();
    // A null total is written as 0 frames instead of being converted.
    const qint64 duration = total.isNull() ? 0 : total.toFrameCount();
    createSequenceBody(doc, element, entries, sequence.multiClips.first().angles.first(), channels, true,
                       sequence.premiereStyle, duration, sequence.markers, sequence.flatten());
}

// Lays the entries end to end on one video track and again on each audio track. The caller
// supplies the total duration, the track count and the reference clip; entries must not be empty
// of angles when they point to a multiclip.
void XmemlInterchangeFormat::createSequenceBody(QDomDocument& doc, QDomElement& element,
                                                const QList<SequenceEntry>& entries, const FCPClipData& reference,
                                                int audioTrackCount, bool multiClips, bool premiereStyle,
                                                qint64 durationFrames, const QList<FCPMarkerData>& markers,
                                                const FCPSequenceData& formatSource) const
{
    m_builders.appendFrames(doc, element, QStringLiteral("duration"), durationFrames);
    m_builders.createRateElement(doc, element, reference.frameFormat);
    QDomElement timecode = appendXmlElement(doc, element, QStringLiteral("timecode"));
    m_builders.createRateElement(doc, timecode, reference.frameFormat);
    QDomElement media = appendXmlElement(doc, element, QStringLiteral("media"));

    QDomElement video = appendXmlElement(doc, media, QStringLiteral("video"));
    m_builders.createSequenceFormatElement(doc, video, formatSource);
    QDomElement videoTrack = appendXmlElement(doc, video, QStringLiteral("track"));
    // Runs from 0 without gaps: clips of 10 and 25 frames lie at 0 to 10 and 10 to 35, each end
    // being the start of the next.
    qint64 position = 0;
    for (const SequenceEntry& entry : entries) {
        QDomElement item
            = createVideoClipItem(doc, videoTrack, entry.clip, entry.index, position, multiClips, premiereStyle);
        // The multiclip element goes inside the video item under the entry's number, and the audio
        // items written afterwards name it by that same number.
        if (entry.multiClip)
            createMultiClipElement(doc, item, *entry.multiClip, entry.index);
        position = XmemlBuilders::framesSum(position, XmemlBuilders::clipDurationFrames(entry.clip));
    }

    if (audioTrackCount > 0) {
        QDomElement audio = appendXmlElement(doc, media, QStringLiteral("audio"));
        XmemlBuilders::createSequenceAudioFormatElement(doc, audio, reference.audioInfo);
        for (int t = 0; t < audioTrackCount; ++t) {
            QDomElement track = appendXmlElement(doc, audio, QStringLiteral("track"));
            appendXmlTextElement(doc, track, QStringLiteral("enabled"), QStringLiteral("TRUE"));
            qint64 audioPosition = 0;
            for (const SequenceEntry& entry : entries) {
                // A clip with too few channels gets no item on this track, but the position below
                // still moves on by its length. Without that, later clips on the track would slip
                // ahead of their picture.
                if (t < entry.clip.audioInfo.channelCount())
                    createAudioClipItem(doc, track, entry.clip, entry.index, t, audioPosition, multiClips,
                                        premiereStyle);
                audioPosition = XmemlBuilders::framesSum(audioPosition, XmemlBuilders::clipDurationFrames(entry.clip));
            }
        }
    }
    for (const FCPMarkerData& marker : markers)
        m_builders.createMarkerElement(doc, element, marker, premiereStyle);
    appendXmlTextElement(doc, element, QStringLiteral("ismasterclip"), QStringLiteral("FALSE"));
}

// Places one entry on the video track and returns the item, so that the caller can add a multiclip
// element to it.
QDomElement XmemlInterchangeFormat::createVideoClipItem(QDomDocument& doc, QDomElement& track, const FCPClipData& clip,
                                                        int clipIndex, qint64 position, bool multiClips,
                                                        bool premiereStyle) const
{
    const qint64 clipDuration = XmemlBuilders::clipDurationFrames(clip);
    QDomElement item = XmemlBuilders::createClipItemElement(doc, track, clip.name, clipIndex, 0);
    appendXmlTextElement(doc, item, QStringLiteral("name"), clip.name);
    // The length of the whole media, not of the part used; that part is given by in and out, and
    // its place on the timeline by start and end.
    m_builders.appendFrames(doc, item, QStringLiteral("duration"), XmemlBuilders::mediaDurationFrames(clip));
    m_builders.createRateElement(doc, item, clip.frameFormat);
    // A Premiere-style multiclip sequence leaves out the range here and the file description
    // below, so its item holds just the file id.
    if (!multiClips || !premiereStyle) {
        const auto [in, out] = XmemlDocumentText::sequenceInOut(clip);
        m_builders.appendFrames(doc, item, QStringLiteral("in"), in);
        m_builders.appendFrames(doc, item, QStringLiteral("out"), out);
    }
    m_builders.appendFrames(doc, item, QStringLiteral("start"), position);
    m_builders.appendFrames(doc, item, QStringLiteral("end"), XmemlBuilders::framesSum(position, clipDuration));
    if (clip.anamorphic)
        appendXmlTextElement(doc, item, QStringLiteral("anamorphic"), QStringLiteral("TRUE"));
    appendXmlTextElement(doc, item, QStringLiteral("masterclipid"), clip.masterClipId());
    QDomElement file = appendXmlElement(doc, item, QStringLiteral("file"));
    setXmlAttribute(file, QStringLiteral("id"), clip.fileId());
    if (!multiClips || !premiereStyle) {
        // The media file's own name, so that a relink by name finds MXF and MP4 media too.
        QString fileName = clip.fileName;
        // A plain sequence takes the name from the path: "/media/A001.mxf" gives "A001.mxf".
        // Without a path the record's file name gets an ending, so "A001" becomes "A001.mov".
        // Multiclip sequences use the record's file name as it is.
        if (!multiClips)
            fileName = clip.path.isEmpty() ? clip.fileName + QStringLiteral(".mov") : QFileInfo(clip.path).fileName();
        m_builders.createFullFileContent(doc, file, clip, fileName, true);
    }
    XmemlBuilders::createSourceTrackElement(doc, item);
    XmemlBuilders::createLinkElements(doc, item, clip, clipIndex, true);
    return item;
}

// Places one channel of an entry on an audio track. The range and position are worked out just as
// in createVideoClipItem and have to stay in step with it, or sound and picture would part.
// audioTrack counts from 0, while the numbers written count from 1.
void XmemlInterchangeFormat::createAudioClipItem(QDomDocument& doc, QDomElement& track, const FCPClipData& clip,
                                                 int clipIndex, int audioTrack, qint64 position, bool multiClips,
                                                 bool premiereStyle) const
{
    QDomElement item = XmemlBuilders::createClipItemElement(doc, track, clip.name, clipIndex, audioTrack + 1);
    appendXmlTextElement(doc, item, QStringLiteral("name"), clip.name);
    m_builders.appendFrames(doc, item, QStringLiteral("duration"), XmemlBuilders::mediaDurationFrames(clip));
    m_builders.createRateElement(doc, item, clip.frameFormat);
    if (!multiClips || !premiereStyle) {
        const auto [in, out] = XmemlDocumentText::sequenceInOut(clip);
        m_builders.appendFrames(doc, item, QStringLiteral("in"), in);
        m_builders.appendFrames(doc, item, QStringLiteral("out"), out);
    }
    m_builders.appendFrames(doc, item, QStringLiteral("start"), position);
    m_builders.appendFrames(doc, item, QStringLiteral("end"),
                            XmemlBuilders::framesSum(position, XmemlBuilders::clipDurationFrames(clip)));
    if (clip.anamorphic)
        appendXmlTextElement(doc, item, QStringLiteral("anamorphic"), QStringLiteral("TRUE"));
    appendXmlTextElement(doc, item, QStringLiteral("masterclipid"), clip.masterClipId());
    QDomElement file = appendXmlElement(doc, item, QStringLiteral("file"));
    // Only the id is written; it is the same one that the video item of this entry carries.
    setXmlAttribute(file, QStringLiteral("id"), clip.fileId());
    if (!premiereStyle)
        XmemlBuilders::createAudioPanFilterElement(doc, item);
    QDomElement source = appendXmlElement(doc, item, QStringLiteral("sourcetrack"));
    appendXmlTextElement(doc, source, QStringLiteral("mediatype"), QStringLiteral("audio"));
    appendXmlNumberElement(doc, source, QStringLiteral("trackindex"), audioTrack + 1);
    // Audio items get links and a multiclip reference only in a multiclip sequence; in a plain one
    // the links are written on the video item alone. The number must be the one
    // createMultiClipElement was given.
    if (multiClips) {
        XmemlBuilders::createLinkElements(doc, item, clip, clipIndex, true);
        XmemlBuilders::createMultiClipReferenceElement(doc, item, QStringLiteral("multiclip%1").arg(clipIndex));
    }
}

// Writes the multiclip of one sequence entry with its angles. It needs at least one angle, as it
// reads the first one; createXMLSequenceData passes over multiclips that have none.
void XmemlInterchangeFormat::createMultiClipElement(QDomDocument& doc, QDomElement& parent,
                                                    const FCPMultiClipData& multiClip, int index) const
{
    QDomElement element
        = XmemlBuilders::createMultiClipReferenceElement(doc, parent, QStringLiteral("multiclip%1").arg(index));
    appendXmlTextElement(doc, element, QStringLiteral("name"), multiClip.name);
    appendXmlTextElement(doc, element, QStringLiteral("collapsed"), QStringLiteral("FALSE"));
    appendXmlNumberElement(doc, element, QStringLiteral("synctype"), 3);
    // Keeps one angle per clipId, the last one winning, and sorts them by that id. Angles with ids
    // 2, 1 and 2 are written as two: id 1, then id 2 with the data of the third.
    QMap<int, FCPClipData> lastAngleOfId;
    for (const FCPClipData& angle : multiClip.angles)
        lastAngleOfId.insert(angle.clipId, angle);
    // The first angle's id decides which is active, so in that example the second angle written is
    // the active one.
    const int activeId = multiClip.angles.first().clipId;
    for (auto it = lastAngleOfId.cbegin(); it != lastAngleOfId.cend(); ++it) {
        QDomElement angle = appendXmlElement(doc, element, QStringLiteral("angle"));
        if (it.key() == activeId) {
            appendXmlTextElement(doc, angle, QStringLiteral("activevideoangle"), QStringLiteral("TRUE"));
            appendXmlTextElement(doc, angle, QStringLiteral("activeaudioangle"), QStringLiteral("TRUE"));
        }
        // Created anew for each angle, unlike in multiClipDocument, so item numbers restart and
        // each angle describes its file in full.
        MultiClipContext context;
        context.name = multiClip.name;
        createMultiClipClipElement(doc, angle, it.value(), {}, context);
    }
    appendXmlTextElement(doc, element, QStringLiteral("masterclipid"), multiClip.angles.first().masterClipId());
}

// Writes a folder and, by calling itself, the folders inside it, which come before the folder's
// own items. The tag applies to this level only.
void XmemlInterchangeFormat::createFolderElement(QDomDocument& doc, QDomElement& parent, const FCPFolderData& folder,
                                                 const QString& tag) const
{
    QDomElement element = appendXmlElement(doc, parent, tag);
    appendXmlTextElement(doc, element, QStringLiteral("name"), folder.name);
    // An empty folder keeps its element and name but gets no "children" element.
    if (folder.folders.isEmpty() && folder.items.isEmpty())
        return;
    QDomElement children = appendXmlElement(doc, element, QStringLiteral("children"));
    for (const FCPFolderData& sub : folder.folders)
        createFolderElement(doc, children, sub, QStringLiteral("bin"));
    for (const FCPFolderItemData& item : folder.items) {
        // An item is recognised by whichever name is filled in. The sequence is asked first, so an
        // item with both names is written as a sequence, and one with neither writes nothing.
        if (!item.sequence.name.isEmpty())
            createXMLSequenceData(doc, children, item.sequence);
        else if (!item.clip.name.isEmpty())
            createClipElement(doc, children, item.clip);
    }
}

} // namespace NLE::FCP
