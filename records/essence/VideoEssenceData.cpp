/*
 * Holds the technical description of one video track: codec, frame size, rate, timecodes, field
 * order and the id of a catalogue encoding. The stored values and the catalogue complete each
 * other: encoding() fills gaps in the catalogue entry from the essence, and frameFormat() takes
 * the field order from the entry when the essence has none. Setters mark changed fields, toJSON
 * uses the marks to choose its keys, and fromJSON reads the same keys back and marks those it
 * read.
 */
#include "records/essence/VideoEssenceData.h"

#include "records/RecordsLogging.h"
#include "records/base/JsonRead.h"
#include "records/base/MediaJson.h"
#include "records/base/RecordSetters.h"

#include <QtCore/QDebug>

namespace Quarn {

// Shared between copies until one writes. Const methods read it in place, while a plain d-> in a
// non-const method detaches, which is why some setters compare through constData first. An
// encodingID of 0 means none, and the -1 defaults of dataRate and gopLength mean not known.
class VideoEssenceData::VideoEssenceDataPrivate : public QSharedData
{
public:
    int encodingID = 0;
    QString videoCodec;
    FourCC fourCC;
    Media::FrameSize size;
    Media::FrameRate frameRate;
    Media::AspectRatio aspectRatio;
    Media::Timecode timecodeStart;
    Media::Timecode timecodeEnd;
    int dataRate = -1;
    int gopLength = -1;
    Media::Dominance dominance = Media::Dominance::Undefined;
    bool imageSequence = false;
};

VideoEssenceData::VideoEssenceData()
    : d(new VideoEssenceDataPrivate)
{}
VideoEssenceData::VideoEssenceData(const VideoEssenceData& other) = default;
VideoEssenceData& VideoEssenceData::operator=(const VideoEssenceData& other) = default;
VideoEssenceData::~VideoEssenceData() = default;

int VideoEssenceData::encodingID() const
{
    return d->encodingID;
}
void VideoEssenceData::setEncodingID(int value)
{
    if (Records::assignField(d, &VideoEssenceDataPrivate::encodingID, value))
        markFieldSet(FieldEncodingID);
}
QString VideoEssenceData::videoCodec() const
{
    return d->videoCodec;
}
void VideoEssenceData::setVideoCodec(const QString& value)
{
    if (Records::assignField(d, &VideoEssenceDataPrivate::videoCodec, value))
        markFieldSet(FieldVideoCodec);
}
FourCC VideoEssenceData::fourCC() const
{
    return d->fourCC;
}
void VideoEssenceData::setFourCC(const FourCC& value)
{
    if (Records::assignField(d, &VideoEssenceDataPrivate::fourCC, value))
        markFieldSet(FieldFourCC);
}
Media::FrameSize VideoEssenceData::size() const
{
    return d->size;
}
void VideoEssenceData::setSize(const Media::FrameSize& size)
{
    // The old size is copied because both dimensions are still compared after it has been
    // overwritten. Going from 1920x1080 to 1920x1088 marks only FieldHeight, so the width isn't
    // reported as changed.
    const Media::FrameSize old = d.constData()->size;
    if (old == size)
        return;
    d->size = size;
    if (old.width() != size.width())
        markFieldSet(FieldWidth);
    if (old.height() != size.height())
        markFieldSet(FieldHeight);
}
Media::FrameRate VideoEssenceData::frameRate() const
{
    return d->frameRate;
}
void VideoEssenceData::setFrameRate(const Media::FrameRate& rate)
{
    // An equal rate ends here, before the timecodes are looked at.
    if (d.constData()->frameRate == rate)
        return;
    VideoEssenceDataPrivate& p = *d;
    p.frameRate = rate;
    markFieldSet(FieldFrameRate);
    // The timecodes count frames of the essence's own rate.
    for (Media::Timecode* timecode : {&p.timecodeStart, &p.timecodeEnd}) {
        // The digits are kept and only the rate is replaced: 01:00:00:10 at 25 becomes 01:00:00:10
        // at 30, not the frame at the same elapsed time. A null timecode stays null, since
        // building one from its parts could turn "not set" into a real position.
        if (!timecode->isNull() && timecode->frameRate() != rate) {
            *timecode = Media::Timecode(timecode->hours(), timecode->minutes(), timecode->seconds(), timecode->frames(),
                                        rate);
            // The pointer tells which of the two timecodes this pass changed, so each gets its own
            // mark.
            markFieldSet(timecode == &p.timecodeStart ? FieldTimecodeStart : FieldTimecodeEnd);
        }
    }
}
Media::AspectRatio VideoEssenceData::aspectRatio() const
{
    return d->aspectRatio;
}
void VideoEssenceData::setAspectRatio(const Media::AspectRatio& value)
{
    if (Records::assignField(d, &VideoEssenceDataPrivate::aspectRatio, value))
        markFieldSet(FieldAspectRatio);
}
Media::Timecode VideoEssenceData::timecodeStart() const
{
    return d->timecodeStart;
}
void VideoEssenceData::setTimecodeStart(const Media::Timecode& value)
{
    if (Records::assignField(d, &VideoEssenceDataPrivate::timecodeStart, value))
        markFieldSet(FieldTimecodeStart);
}
Media::Timecode VideoEssenceData::timecodeEnd() const
{
    return d->timecodeEnd;
}
void VideoEssenceData::setTimecodeEnd(const Media::Timecode& value)
{
    if (Records::assignField(d, &VideoEssenceDataPrivate::timecodeEnd, value))
        markFieldSet(FieldTimecodeEnd);
}
int VideoEssenceData::dataRate() const
{
    return d->dataRate;
}
void VideoEssenceData::setDataRate(int value)
{
    if (Records::assignField(d, &VideoEssenceDataPrivate::dataRate, value))
        markFieldSet(FieldDataRate);
}
int VideoEssenceData::gopLength() const
{
    return d->gopLength;
}
void VideoEssenceData::setGopLength(int value)
{
    if (Records::assignField(d, &VideoEssenceDataPrivate::gopLength, value))
        markFieldSet(FieldGopLength);
}
Media::Dominance VideoEssenceData::dominance() const
{
    return d->dominance;
}
void VideoEssenceData::setDominance(Media::Dominance value)
{
    if (Records::assignField(d, &VideoEssenceDataPrivate::dominance, value))
        markFieldSet(FieldDominance);
}
bool VideoEssenceData::isImageSequence() const
{
    return d->imageSequence;
}
void VideoEssenceData::setImageSequence(bool value)
{
    if (Records::assignField(d, &VideoEssenceDataPrivate::imageSequence, value))
        markFieldSet(FieldImageSequence);
}

// Derives the end from the stored start, so the start must be set first; a later change of the
// start doesn't move the end. On refusal the old end stays as it was.
bool VideoEssenceData::setTimecodeEndFromFrameCount(int count)
{
    if (count <= 0) {
        qCWarning(Records::lcEssence) << "VideoEssenceData::setTimecodeEndFromFrameCount: zero or negative frame count"
                                      << count;
        return false;
    }
    // Without a start there is nothing to count from.
    if (d->timecodeStart.isNull()) {
        qCWarning(Records::lcEssence) << "VideoEssenceData::setTimecodeEndFromFrameCount: no start timecode is set";
        return false;
    }
    // An end names the last frame, which belongs to the clip: a clip of one frame ends where it starts.
    setTimecodeEnd(d->timecodeStart.addFrames(count - 1));
    return true;
}

Media::Encoding VideoEssenceData::encoding() const
{
    // Looks up the catalogue entry by id and completes a local value; the essence itself is not
    // changed.
    const VideoEssenceDataPrivate& p = *d;
    Media::Encoding encoding = Media::Encoding::fromId(p.encodingID);
    // An unknown id gives the null encoding whether or not a size is set; the size only decides if
    // the debug line is written.
    if (encoding.isNull()) {
        if (p.size.isNull())
            // A sound-only clip's or a still's empty essence asked for its encoding: no fault.
            qCDebug(Records::lcEssence) << "VideoEssenceData::encoding: needs a size and we don't have one";
        return Media::Encoding();
    }
    // Catalogue entries may leave size, aspect ratio and field order open; the essence knows them.
    if (!p.size.isNull() && encoding.geometry().isNull())
        encoding.setGeometry(Media::Geometry(p.size));
    // The catalogue's own value wins: the essence's ratio is used only if it is valid and the
    // entry has none. Field order below follows the same rule, with Undefined as the value that
    // fills nothing.
    if (p.aspectRatio.isValid() && !encoding.aspectRatio())
        encoding.setAspectRatio(p.aspectRatio);
    if (p.dominance != Media::Dominance::Undefined && !encoding.dominance())
        encoding.setDominance(p.dominance);
    return encoding;
}

// The completeness check comes before the first setter, so a refused encoding leaves both id and
// size untouched.
bool VideoEssenceData::setEncodingAndSize(const Media::Encoding& encoding)
{
    if (!encoding.isComplete()) {
        qCWarning(Records::lcEssence) << "VideoEssenceData::setEncodingAndSize:" << essenceID()
                                      << "won't set incomplete encoding:" << encoding;
        return false;
    }
    // Going through the setters means that only what differs is marked. Aspect ratio and field
    // order are not copied from the encoding; encoding() can still supply them from the catalogue
    // later.
    setEncodingID(encoding.id());
    setSize(encoding.frameSize());
    return true;
}

Media::FrameFormat VideoEssenceData::frameFormat() const
{
    const VideoEssenceDataPrivate& p = *d;
    // Id 0 skips the lookup, and with it the debug line encoding() writes for an essence without a
    // size. The default encoding then stands in for the parts read from it below.
    const Media::Encoding encoding = p.encodingID != 0 ? this->encoding() : Media::Encoding();
    Media::Dominance dominance = p.dominance;
    // Here the essence's own field order comes first and the encoding's is the fallback; if
    // neither has one, the format carries Undefined.
    if (dominance == Media::Dominance::Undefined && encoding.dominance())
        dominance = *encoding.dominance();
    // Rate, size and aspect ratio come from the essence alone, so an essence without a size gives
    // a format without one even when the catalogue entry has a geometry. Physical dominance and
    // pixel packing are known only to the encoding, with 0 for a missing physical dominance.
    return Media::FrameFormat(dominance, encoding.physicalDominance().value_or(0), p.frameRate, p.size.width(),
                              p.size.height(), p.aspectRatio, encoding.pixelPacking());
}

// These texts are not what toJSON writes: the "dominance" key there holds the enum's number.
QString VideoEssenceData::dominanceText(Media::Dominance dominance)
{
    switch (dominance) {
    case Media::Dominance::Progressive:
        return QStringLiteral("progressive");
    case Media::Dominance::TopFieldFirst:
        return QStringLiteral("top_field_first");
    case Media::Dominance::BottomFieldFirst:
        return QStringLiteral("bottom_field_first");
    default:
        return QStringLiteral("default");
    }
}

// Writes the inherited members first and then each field that writesField allows for these flags.
// Width and height are tested separately, matching the separate marks setSize gives them, so a
// changes-only map may hold just one of the two.
QVariant VideoEssenceData::toJSON(int flags) const
{
    const VideoEssenceDataPrivate& p = *d;
    QVariantMap map;
    baseToJSON(map, flags, QStringLiteral("essence_id"));
    trackToJSON(map, flags);
    if (writesField(flags, FieldEncodingID))
        map.insert(QStringLiteral("encoding_id"), p.encodingID);
    if (writesField(flags, FieldVideoCodec))
        map.insert(QStringLiteral("video_codec"), textToJSON(p.videoCodec));
    if (writesField(flags, FieldFourCC))
        map.insert(QStringLiteral("fourcc"), textToJSON(p.fourCC.toString()));
    if (writesField(flags, FieldWidth))
        map.insert(QStringLiteral("width"), p.size.width());
    if (writesField(flags, FieldHeight))
        map.insert(QStringLiteral("height"), p.size.height());
    if (writesField(flags, FieldFrameRate))
        map.insert(QStringLiteral("frame_rate"), JsonWrite::frameRate(p.frameRate));
    if (writesField(flags, FieldAspectRatio))
        map.insert(QStringLiteral("aspect_ratio"), JsonWrite::aspectRatio(p.aspectRatio));
    // The rate is written along with each timecode, so its frame digits can be read without
    // relying on the "frame_rate" key.
    if (writesField(flags, FieldTimecodeStart))
        map.insert(QStringLiteral("timecode_start"), timecodeToJSON(p.timecodeStart, Media::Timecode::FormatWithRate));
    if (writesField(flags, FieldTimecodeEnd))
        map.insert(QStringLiteral("timecode_end"), timecodeToJSON(p.timecodeEnd, Media::Timecode::FormatWithRate));
    if (writesField(flags, FieldDataRate))
        map.insert(QStringLiteral("data_rate"), JsonWrite::index(p.dataRate));
    if (writesField(flags, FieldGopLength))
        map.insert(QStringLiteral("gop_length"), JsonWrite::index(p.gopLength));
    if (writesField(flags, FieldDominance))
        map.insert(QStringLiteral("dominance"), int(p.dominance));
    if (writesField(flags, FieldImageSequence))
        map.insert(QStringLiteral("is_image_sequence"), p.imageSequence);
    return map;
}

// Refuses a value that is not a record map before anything is touched. After that a key that can't
// be read leaves its field and mark as they were and the rest is still read, so the result is true
// even if no key was found.
bool VideoEssenceData::fromJSON(const QVariant& value)
{
    QVariantMap map;
    if (!JsonRead::recordMap(value, map, "VideoEssenceData"))
        return false;
    const char* const record = "VideoEssenceData";
    baseFromJSON(map, QStringLiteral("essence_id"), record);
    trackFromJSON(map, record);
    // Detaches once for the whole read; the values go straight into the private block, so the
    // marks the setters would give are set by hand after each successful read.
    VideoEssenceDataPrivate& p = *d;
    if (JsonRead::read(map, QStringLiteral("encoding_id"), p.encodingID, record))
        markFieldSet(FieldEncodingID);
    if (JsonRead::read(map, QStringLiteral("video_codec"), p.videoCodec, record))
        markFieldSet(FieldVideoCodec);
    if (JsonRead::read(map, QStringLiteral("fourcc"), p.fourCC, record))
        markFieldSet(FieldFourCC);
    bool hasWidth = false;
    bool hasHeight = false;
    JsonRead::readFrameSize(map, p.size, record, hasWidth, hasHeight);
    if (hasWidth)
        markFieldSet(FieldWidth);
    if (hasHeight)
        markFieldSet(FieldHeight);
    // Stored without setFrameRate, so the rate is not passed on to timecodes already held; those
    // in the map are read below in their own right.
    if (JsonRead::read(map, QStringLiteral("frame_rate"), p.frameRate, record))
        markFieldSet(FieldFrameRate);
    if (JsonRead::read(map, QStringLiteral("aspect_ratio"), p.aspectRatio, record))
        markFieldSet(FieldAspectRatio);
    if (JsonRead::read(map, QStringLiteral("timecode_start"), p.timecodeStart, record))
        markFieldSet(FieldTimecodeStart);
    if (JsonRead::read(map, QStringLiteral("timecode_end"), p.timecodeEnd, record))
        markFieldSet(FieldTimecodeEnd);
    if (JsonRead::read(map, QStringLiteral("data_rate"), p.dataRate, record))
        markFieldSet(FieldDataRate);
    if (JsonRead::read(map, QStringLiteral("gop_length"), p.gopLength, record))
        markFieldSet(FieldGopLength);
    // Read into an int first because JSON carries the number, not the enum. Negative numbers are
    // raised to 0, so -1 is stored as the enum value 0.
    int dominance = 0;
    if (JsonRead::read(map, QStringLiteral("dominance"), dominance, record)) {
        p.dominance = Media::Dominance(qMax(dominance, 0));
        markFieldSet(FieldDominance);
    }
    if (JsonRead::read(map, QStringLiteral("is_image_sequence"), p.imageSequence, record))
        markFieldSet(FieldImageSequence);
    return true;
}

} // namespace Quarn
