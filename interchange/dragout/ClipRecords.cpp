/*
 * Turns live clips, sequences and export folders into the plain FCP records that the interchange
 * writers take. createSubClip is the base: it fills one clip's record with media facts, FourCC,
 * audio layout and custom metadata, and the other builders call it and then set names, in and out
 * points, log notes or the master clip flag over its result. Folders recurse down to single items,
 * and an item becomes one clip, one sequence or one multiclip. The preferred kind is read again at
 * each step that depends on it, so it must stay the same while a record is built.
 */
#include "interchange/dragout/ClipRecords.h"

#include "assets/clip/Clip.h"
#include "assets/custom/CustomUI.h"
#include "assets/mount/MountUtils.h"
#include "assets/sequence/Sequence.h"
#include "interchange/DragSettings.h"
#include "interchange/InterchangeFormatChoice.h"
#include "interchange/InterchangeLogging.h"
#include "interchange/dragout/DragHelpers.h"
#include "media/encoding/MovEncoding.h"
#include "media/format/AspectRatio.h"

#include <QtCore/QDebug>
#include <QtCore/QMap>

namespace DragOut {

namespace {

// The FCP XML mapping's kind: its match rules are xmeml paths.
constexpr int fcpXmlMappingKind = 5;

// Sets one mask bit per channel from the lowest up: a count of 2 gives (1 << 2) - 1 = 3, and 0 or
// a negative count gives 0. From 32 up the full mask is written directly, because shifting a
// 32-bit value by 32 is undefined.
void setLowestBits(Media::AudioInfo& info, int count)
{
    info.setChannelMask(count >= 32 ? 0xffffffffu : (quint32(1) << qMax(count, 0)) - 1);
}

// Picks the codec code in two stages. A hit in the MovEncoding lookup wins; otherwise the
// essence's own code is taken and, for a few families, refined by frame rate, height or data rate.
// A clip without video leaves the record's code as it was.
void chooseFourCC(const Quarn::ClipPtr& clip, FCPClipData& data)
{
    if (!clip->hasVideo())
        return;
    const Quarn::VideoEssenceData& video = clip->videoEssenceData();
    // A record that names no encoding leaves nothing to look up: its own code is the one to go by.
    const FourCC found
        = video.encoding().isNull() ? FourCC() : Media::MovEncoding::find(video.encoding(), video.frameRate());
    if (found != FourCC()) {
        data.fourcc = found;
        return;
    }
    // The code must be in the record before the branches below run, because swapFourCC compares
    // against data.fourcc and replaces it only on an exact match.
    data.fourcc = video.fourCC();
    const QString t = video.fourCC().toString().toLower();
    // The rate comes from the start timecode, not from the video essence that the lookup above
    // used. A rate that a branch does not list keeps the essence's code.
    const int fps = clip->startTimecode().frameRate().roundedFps();
    const int height = video.height();
    const int rate = video.dataRate();
    // Set directly instead of through swapFourCC: the test is on a prefix, so there is no single
    // code to compare with.
    if (t.startsWith(QLatin1String("dnx"))) {
        data.fourcc = FourCC("AVdn");
    } else if (t == QLatin1String("dvh1")) {
        // Height matters only at 25 and 30 fps: a 720-line picture at 25 becomes dvhq and any
        // other height dvh5, while 50 fps gives dvhq whatever the height.
        if (fps == 25)
            swapFourCC(data, t, height == 720 ? FourCC("dvhq") : FourCC("dvh5"));
        else if (fps == 30)
            swapFourCC(data, t, height == 720 ? FourCC("dvhp") : FourCC("dvh6"));
        else if (fps == 50)
            swapFourCC(data, t, FourCC("dvhq"));
        else if (fps == 60)
            swapFourCC(data, t, FourCC("dvhp"));
    } else if (t == QLatin1String("dvsd") || t == QLatin1String("dv25") || t == QLatin1String("dv50")) {
        // Each entry holds the 25 fps code first and the 30 fps code second, so dv25 becomes dvpp
        // at 25 and dvpn at 30. The branch condition admits just these three keys; a new one has
        // to be added in both places.
        static const QMap<QString, QPair<FourCC, FourCC>> swaps{
            {QStringLiteral("dvsd"), {FourCC("dvcp"), FourCC("dvc ")}},
            {QStringLiteral("dv25"), {FourCC("dvpp"), FourCC("dvpn")}},
            {QStringLiteral("dv50"), {FourCC("dv5p"), FourCC("dv5n")}}};
        if (fps == 25)
            swapFourCC(data, t, swaps.value(t).first);
        else if (fps == 30)
            swapFourCC(data, t, swaps.value(t).second);
    } else if (t == QLatin1String("gimx")) {
        if (rate != 30000 && rate != 40000 && rate != 50000) {
            qCWarning(Interchange::lcInterchange) << "unknown bitrate for IMX:" << rate << "kbps";
        } else if (fps != 25 && fps != 30) {
            qCWarning(Interchange::lcInterchange) << "unknown framerate for IMX:" << fps;
        } else {
            // The digit is the data rate in units of 10000 kbps: 50000 at 25 fps gives mx5p and
            // 30000 at 30 fps gives mx3n. The checks above keep it to 3, 4 or 5, and the closing 0
            // ends the C string.
            const char digit = char('0' + rate / 10000);
            const char code[5] = {'m', 'x', digit, fps == 25 ? 'p' : 'n', 0};
            swapFourCC(data, QStringLiteral("GIMX"), FourCC(code));
        }
    }
}

// Hands custom values over in one of two forms. Kind 2 with interchange version 10 gets a name and
// value for each field; otherwise the FCP XML mapping decides which fixed slot of the record a
// value lands in, and without such a mapping nothing is written.
void fillCustomMetadata(const Quarn::ClipPtr& clip, const QList<Quarn::CustomMetaDataFieldData>& fields,
                        FCPClipData& data)
{
    if (fields.isEmpty())
        return;
    const Quarn::AssetData& asset = clip->assetData();
    if (preferredNle() == 2 && interchangeVersion() == 10) {
        for (const Quarn::CustomMetaDataFieldData& field : fields)
            data.customMetadata.append(FCPMetadataValue{field.name(), asset.customValue(field.dbKey())});
        return;
    }
    const QPair<bool, Quarn::MetadataMapping> mapping = CustomUI::instance()->mappingForBaseFormat(fcpXmlMappingKind);
    if (!mapping.first)
        return;
    for (const Quarn::CustomMetaDataFieldData& field : fields) {
        const Quarn::MetadataFieldMapping& fieldMapping = mapping.second.fieldMappingForCustomField(field.name());
        const QString rule = fieldMapping.matchCriteria();
        if (fieldMapping.id() == -1 || fieldMapping.uuid().isNull() || rule.isEmpty())
            continue;
        const QVariant value = asset.customValue(field.dbKey());
        if (value.isNull())
            continue;
        const QString text = value.toString();
        // These tests are independent, not a chain: a rule that holds several of the names fills
        // several slots, and when two fields map to one slot the later field's value stays.
        if (rule.contains(QLatin1String("lognote")))
            data.logNote = text;
        if (rule.contains(QLatin1String("good"))) {
            data.hasGood = true;
            data.good = value.toBool();
        }
        if (rule.contains(QLatin1String("label2")))
            data.label2 = text;
        // The index is the slot number less one: i = 2 looks for mastercomment3 and writes
        // masterComment3.
        QString* const comments[]
            = {&data.masterComment1, &data.masterComment2, &data.masterComment3, &data.masterComment4};
        for (int i = 0; i < 4; ++i)
            if (rule.contains(QStringLiteral("mastercomment%1").arg(i + 1)))
                *comments[i] = text;
        if (rule.contains(QLatin1String("clipcommenta")))
            data.clipCommentA = text;
        if (rule.contains(QLatin1String("clipcommentb")))
            data.clipCommentB = text;
    }
}

} // namespace

QList<Quarn::CustomMetaDataFieldData> templateFields(int extends)
{
    const Quarn::CustomConfiguration& configuration = CustomUI::instance()->currentConfiguration();
    return configuration.isValid() ? configuration.fields(extends) : QList<Quarn::CustomMetaDataFieldData>();
}

// Fills only the audio side of a record. Four essences on tracks 1, 1, 2, 2 give kind 8 the tracks
// {1, 2} and a mask of 3, two channels per track; other kinds get {1, 1, 2, 2} and a mask of 15,
// one bit per essence.
void createFCPClipData(const Quarn::ClipPtr& clip, Media::AudioInfo& audioInfo, QList<int>& audioTracks)
{
    const QList<Quarn::AudioEssenceData>& essences = clip->audioEssences();
    for (const Quarn::AudioEssenceData& essence : essences)
        qCDebug(Interchange::lcInterchange) << "createFCPClipData:" << clip->displayName()
                                            << "track:" << essence.track() << "channel:" << essence.channel();
    if (preferredNle() == 8) {
        // Without this return, first() below would run on an empty map. Bit depth and sample rate
        // stay unset too, whereas other kinds get them even with no essences.
        if (essences.isEmpty())
            return;
        QMap<int, QList<int>> channels;
        for (const Quarn::AudioEssenceData& essence : essences)
            channels[essence.track()].append(essence.channel());
        audioTracks = channels.keys();
        // QMap keeps its keys sorted, so this is the lowest track number, and its channel count
        // stands for all tracks.
        setLowestBits(audioInfo, channels.first().size());
    } else {
        for (const Quarn::AudioEssenceData& essence : essences)
            audioTracks.append(essence.track());
        setLowestBits(audioInfo, essences.size());
    }
    audioInfo.setBitDepth(clip->audioBitDepth());
    audioInfo.setFrequency(clip->audioSampleRate());
}

// Builds the common clip record; a null clip gives an empty one. The media start and end span the
// whole clip, and in point, out point, markers and isMasterClip are left for the caller to set.
FCPClipData createSubClip(const Quarn::ClipPtr& clip, const QList<Quarn::CustomMetaDataFieldData>& fields)
{
    FCPClipData data;
    if (!clip)
        return data;
    const bool hasVideo = clip->hasVideo();
    Media::FrameFormat format;
    if (hasVideo)
        format = clip->videoEssenceData().frameFormat();
    Media::AudioInfo audioInfo;
    QList<int> audioTracks;
    createFCPClipData(clip, audioInfo, audioTracks);
    const QString path = MountUtils::localOrMountedFilePath(clip);
    if (path.isEmpty())
        qCDebug(Interchange::lcInterchange) << "createSubClip: could not resolve file path for" << clip->name();
    data.path = path;
    data.fileName = clip->displayName();
    data.name = data.fileName;
    data.masterClipName = data.name;
    chooseFourCC(clip, data);
    if (preferredNle() == 8) {
        data.premiereStyle = true;
        data.selfContained = clip->isOp1a();
    }
    data.frameFormat = format;
    data.audioInfo = audioInfo;
    data.audioTracks = audioTracks;
    data.mediaStart = clip->startTimecode();
    data.mediaEnd = clip->endTimecode();
    data.description = clip->assetData().comment();
    data.scene = clip->metaData().scene();
    data.shotTake = clip->metaData().take();
    data.reel = clip->captureData().tape();
    fillCustomMetadata(clip, fields, data);
    // A clip without video counts as width 0, so it follows the drag setting alone. At 720 wide
    // the setting or a 16:9 aspect ratio makes the record anamorphic; at 1920 neither does.
    const int width = hasVideo ? clip->videoEssenceData().width() : 0;
    data.anamorphic = width <= 720
        && (fcpDragAnamorphic()
            || (hasVideo
                && clip->videoEssenceData().aspectRatio() == Media::AspectRatio(Media::AspectRatio::Ratio16x9)));
    data.clipId = clip->clipId();
    return data;
}

FCPClipData clipDataForClip(const Quarn::ClipPtr& clip)
{
    return createSubClip(clip, templateFields(0));
}

// Takes the item by value because its clip is replaced by the covering one, and the checks below
// must compare against that clip's time code.
FCPClipData clipDataForFolderItem(ExportFolderItem item)
{
    if (!item.clip)
        return FCPClipData();
    item.clip = swapToCoveringClip(item.clip, item.clip->timecodePeriod());
    FCPClipData data = createSubClip(item.clip, templateFields(0) + templateFields(1));
    data.name = item.name.isEmpty() ? item.clip->name() : item.name;
    QList<InterchangeMarker> server;
    captureLogEntryMarkers(item.clip->captureData().captureID(), item.clip->timecodePeriod(),
                           Media::Timecode(videoFrameRate(item.clip)), server, data.markers);
    // No range, or one equal to the clip's own start and end, means the whole clip and keeps any
    // log note from the custom metadata. A narrower range becomes a sub-clip whose note is the
    // item's comment, even an empty one.
    if (item.in.isNull() || item.out.isNull()
        || (item.in == item.clip->startTimecode() && item.out == item.clip->endTimecode())) {
        data.isMasterClip = true;
    } else {
        data.inPoint = item.in;
        data.outPoint = item.out;
        data.logNote = item.comment;
    }
    return data;
}

// Makes one angle per non-null clip, in the given order. An empty list or a null first clip gives
// an empty record, since the name is taken from the first clip.
FCPMultiClipData multiClipDataForClips(const Quarn::ClipPtrList& clips)
{
    FCPMultiClipData multi;
    if (clips.isEmpty() || !clips.first())
        return multi;
    multi.name = clips.first()->name() + QStringLiteral(" - multi");
    for (Quarn::ClipPtr clip : clips) {
        if (!clip)
            continue;
        clip = swapToCoveringClip(clip, clip->timecodePeriod());
        FCPClipData angle = clipDataForClip(clip);
        angle.name = clip->name();
        if (angle.name.isEmpty())
            angle.name = mediaBaseName(clip);
        angle.isMasterClip = !(angle.inPoint.isValid() && angle.outPoint.isValid());
        multi.angles.append(angle);
    }
    return multi;
}

FCPSequenceData sequenceDataForSequence(const PreparedSequence& prepared)
{
    FCPSequenceData data;
    for (const PreparedEntry& entry : prepared.entries) {
        // An entry without a clip still yields a record with its name, range and comment, so the
        // list keeps one record per entry.
        FCPClipData clip = clipDataForClip(entry.clip);
        clip.name = entry.name.isEmpty() && entry.clip ? entry.clip->name() : entry.name;
        clip.inPoint = entry.in;
        clip.outPoint = entry.out;
        clip.logNote = entry.comment;
        clip.isMasterClip = false;
        data.clips.append(clip);
    }
    if (prepared.sequence) {
        data.name = prepared.sequence->baseName();
        QList<InterchangeMarker> server;
        sequenceMarkers(prepared.sequence, server, data.markers);
    }
    // createSequenceFile sets this to true afterwards for the kinds that want it.
    data.premiereStyle = false;
    return data;
}

// Fills exactly one part of the item, tried in the order clip, sequence, clip list; an item with
// both a clip and a sequence is exported as the clip. With none of them the item stays empty, and
// the folder keeps it.
FCPFolderItemData createFCPFolderItemData(const ExportFolderItem& item)
{
    FCPFolderItemData data;
    if (item.clip) {
        data.clip = clipDataForFolderItem(item);
    } else if (item.sequence) {
        // A sequence that cannot be handed over (mixed containers) stays an empty item.
        const PreparedSequence prepared = prepareSequence(item.sequence);
        if (prepared.isEmpty()) {
            qCWarning(Interchange::lcInterchange) << "createFCPFolderItemData - sequence left out";
            return data;
        }
        data.sequence = sequenceDataForSequence(prepared);
        if (!item.name.isEmpty())
            data.sequence.name = item.name;
    } else if (item.clips.isEmpty()) {
        qCWarning(Interchange::lcInterchange) << "createFCPFolderItemData - missing clip or sequence";
    } else {
        data.multiClip = multiClipDataForClips(item.clips);
        if (!item.name.isEmpty())
            data.multiClip.name = item.name;
    }
    return data;
}

// Copies the tree depth first, keeping the order of items and of subfolders.
FCPFolderData createFCPFolderData(const ExportFolder& folder)
{
    qCDebug(Interchange::lcInterchange) << "folder:" << folder.items.size() << folder.folders.size();
    FCPFolderData data;
    data.name = folder.name;
    for (const ExportFolderItem& item : folder.items)
        data.items.append(createFCPFolderItemData(item));
    for (const ExportFolder& sub : folder.folders)
        data.folders.append(createFCPFolderData(sub));
    return data;
}

} // namespace DragOut
