/*
 * Computes the value of a search field for one clip from its record. clipFieldValue dispatches on
 * the field and reads metadata, capture data, the first essences or the principal file, while file
 * names, folders and media spaces go through collect, which walks the clip's file locations. The
 * location filter matters only to the fields built on that walk; the others ignore it. Nothing is
 * cached here, so each call reads the clip anew.
 */
#include "records/search/ClipFieldValues.h"

#include "records/mediaspace/LocationFilter.h"

#include <QtCore/QFileInfo>
#include <QtCore/QSet>

namespace Records::ClipFieldWalk {

// Selects the text collect takes from a location. Directory also changes the way the filter is
// asked to match.
enum class Part { FileName, BaseName, Directory, MediaSpace };

// Walks the current (and, unless only current ones are asked for, gone) locations of the clip's
// files and collects one text per location, each text once.
QStringList collect(const Quarn::ClipData& clip, const LocationFilter* filter, Part part, bool withGone)
{
    // A null filter and an inactive one mean the same: no location is left out.
    const bool filtering = filter && filter->isActive();
    const bool byDirectory = part == Part::Directory;
    // The set drops duplicates but keeps no order, so the returned list need not follow the order
    // of the locations.
    QSet<QString> texts;
    const auto take = [&](const QList<Quarn::LocationData>& locations) {
        for (const Quarn::LocationData& location : locations) {
            if (filtering && !filter->matches(location, byDirectory))
                continue;
            switch (part) {
            case Part::FileName:
                texts.insert(location.userFileName());
                break;
            case Part::BaseName:
                // Only the last suffix goes: "shot.v2.mov" gives "shot.v2". "A001.mov" and
                // "A001.wav" are two file names but collapse into the one base name "A001".
                texts.insert(QFileInfo(location.userFileName()).completeBaseName());
                break;
            case Part::Directory:
                texts.insert(location.userDirectory());
                break;
            case Part::MediaSpace:
                texts.insert(location.mediaSpaceName());
                break;
            }
        }
    };
    for (const Quarn::FileLocationData& file : clip.fileLocations()) {
        take(file.locations());
        if (withGone)
            take(file.goneLocations());
    }
    return QStringList(texts.begin(), texts.end());
}

} // namespace Records::ClipFieldWalk

QStringList clipFileNames(const Quarn::ClipData& clip, const LocationFilter* filter, bool completeBaseNames)
{
    using Records::ClipFieldWalk::Part;
    return Records::ClipFieldWalk::collect(clip, filter, completeBaseNames ? Part::BaseName : Part::FileName, true);
}

QStringList clipFileDirectories(const Quarn::ClipData& clip, const LocationFilter* filter)
{
    return Records::ClipFieldWalk::collect(clip, filter, Records::ClipFieldWalk::Part::Directory, true);
}

QStringList clipMediaSpaceNames(const Quarn::ClipData& clip, const LocationFilter* filter)
{
    // Gone locations are left out here, unlike for names and folders, so a media space that holds
    // only former locations is not reported.
    return Records::ClipFieldWalk::collect(clip, filter, Records::ClipFieldWalk::Part::MediaSpace, false);
}

Quarn::FileData clipPrincipalFile(const Quarn::ClipData& clip)
{
    // first() needs a non-empty list, hence the check before each use. No filter is applied, so
    // dates, size and type do not depend on which locations a search is restricted to.
    const QList<Quarn::FileLocationData> video = clip.videoFileLocations();
    if (!video.isEmpty())
        return video.first().fileData();
    const QList<Quarn::FileLocationData> audio = clip.audioFileLocations();
    if (!audio.isEmpty())
        return audio.first().fileData();
    return Quarn::FileData();
}

// The type inside the variant depends on the field. A clip without video still gives a valid
// variant for the video fields, holding an empty string for the codec and 0 for the frame width,
// while FILE_EXT, AVID_FILE_MOB_ID and unhandled fields can give an invalid one.
QVariant clipFieldValue(const Quarn::ClipData& clip, Search::Field field, const LocationFilter* filter)
{
    const bool hasVideo = !clip.videoEssences().isEmpty();
    const bool hasAudio = !clip.audioEssences().isEmpty();
    // Call this only behind hasVideo, since first() must not run on an empty list.
    const auto video = [&]() -> const Quarn::VideoEssenceData& { return clip.videoEssences().first(); };
    switch (field) {
    case Search::FILENAME:
        return clipFileNames(clip, filter, false);
    case Search::COMPLETE_BASENAME:
        return clipFileNames(clip, filter, true);
    case Search::DIR:
        return clipFileDirectories(clip, filter);
    // The date field and its time twin return the same value; a caller that needs only one part
    // has to separate it.
    case Search::CREATED:
    case Search::CREATED_TIME:
        return clipPrincipalFile(clip).created();
    case Search::MODIFIED:
    case Search::MODIFIED_TIME:
        return clipPrincipalFile(clip).modified();
    case Search::CLIPNAME:
        return clip.metadata().clipName();
    case Search::PROJECT:
        return clip.capture().project();
    case Search::SCENE:
        return clip.metadata().scene();
    case Search::TAKE:
        return clip.metadata().take();
    case Search::MEDIA_SPACES_NAMES:
        return clipMediaSpaceNames(clip, filter);
    case Search::TAPE:
        return clip.capture().tape();
    case Search::COMMENTS:
        return clip.assetData().comment();
    case Search::CAPTURED:
    case Search::CAPTURED_TIME:
        return clip.metadata().captured();
    case Search::CLIP_START_TIME:
        return clip.timecodeStart().toString(Media::Timecode::FormatPlain);
    case Search::CLIP_END_TIME:
        return clip.timecodeEnd().toString(Media::Timecode::FormatPlain);
    case Search::CLIP_DURATION:
        return clip.timecodePeriod().toString();
    case Search::VIDEO_CODEC:
        return hasVideo ? video().encoding().name() : QString();
    case Search::FILE_TYPE:
        return clipPrincipalFile(clip).type().name();
    case Search::VIDEO_CODEC_TYPE:
        return hasVideo ? Media::Encoding::familyName(video().encoding().type()) : QString();
    case Search::FILE_SIZE:
        return clipPrincipalFile(clip).fileSize();
    case Search::FRAME_SIZE:
        return hasVideo ? QStringLiteral("%1x%2").arg(video().width()).arg(video().height()) : QString();
    case Search::FRAME_WIDTH:
        return hasVideo ? video().width() : 0;
    case Search::FRAME_HEIGHT:
        return hasVideo ? video().height() : 0;
    case Search::FRAME_RATE:
        return hasVideo ? video().frameRate().toRationalString() : QString();
    case Search::ASPECT_RATIO:
        return hasVideo ? video().aspectRatio().toString() : QString();
    case Search::STATUS:
        return clip.statusFlags();
    case Search::FILE_EXT: {
        const QStringList names = clipFileNames(clip, filter, false);
        if (names.isEmpty())
            return QVariant();
        // suffix() is the text after the last dot: "shot.v2.mov" gives "mov", and a name without a
        // dot gives an empty string, not an invalid variant.
        return QFileInfo(names.first()).suffix();
    }
    case Search::IS_PLACEHOLDER:
        return clipPrincipalFile(clip).isPlaceholder();
    case Search::AUDIO_SAMPLE_RATE:
        return hasAudio ? int(clip.audioEssences().first().sampleRate()) : 0;
    case Search::SCAN_TYPE:
        if (!hasVideo)
            return QString();
        return video().frameFormat().isInterlaced() ? QStringLiteral("Interlaced") : QStringLiteral("Progressive");
    case Search::AVID_MASTER_MOB_ID:
        return clip.mobIDs().master;
    case Search::AVID_FILE_MOB_ID: {
        const Quarn::MobIDs ids = clip.mobIDs();
        // An id is taken only when the clip has an essence of that kind as well as a track id for
        // it. With a video essence, no video track ids and one audio essence with an id, the audio
        // id is returned.
        if (hasVideo && !ids.videoTracks.isEmpty())
            return ids.videoTracks.first();
        if (hasAudio && !ids.audioTracks.isEmpty())
            return ids.audioTracks.first();
        return QVariant();
    }
    case Search::AVID_TAPE_MOB_ID:
        return clip.mobIDs().tape;
    // Fields with no case above, such as LOG_COMMENT or NO_FIELD, end here.
    default:
        return QVariant();
    }
}
