/*
 * Holds the summary of a media file behind an implicitly shared private object. Getters read that
 * object without detaching it, while setters go through the non-const pointer, which first makes a
 * private copy if another FileMetadata still shares the data. A change therefore does not show in
 * other copies, and copying costs little more than a reference count.
 */
#include "media/stream/FileMetadata.h"

#include <array>
#include <optional>

namespace Media {

// Complete only in this file, so the copy operations and the destructor are defaulted below
// instead of in the header: QSharedDataPointer needs the full type there.
class FileMetadata::FileMetadataPrivate : public QSharedData
{
public:
    QImage thumbnail;
    int start = -1;
    int duration = -1;
    FrameRate frameRate;
    QList<AudioStreamInfo> audioStreams;
    QList<DataInfo> dataStreams;
    QList<VideoInfo> videoStreams;
    // Indexed by the Text enumerators, from ClipName at 0 to TapeName at 5, so the size has to
    // grow with the enum.
    std::array<std::optional<QString>, 6> texts;
    QDateTime creationTime;
    QDateTime modificationTime;
    QVariantMap values;
};

FileMetadata::FileMetadata()
    : d(new FileMetadataPrivate)
{}

FileMetadata::FileMetadata(const FileMetadata& other) = default;
FileMetadata& FileMetadata::operator=(const FileMetadata& other) = default;
FileMetadata::~FileMetadata() = default;

// The reference points into the shared data, so take a copy before calling a setter if the old
// value is still needed.
const QImage& FileMetadata::thumbnail() const
{
    return d->thumbnail;
}
void FileMetadata::setThumbnail(const QImage& image)
{
    d->thumbnail = image;
}
int FileMetadata::start() const
{
    return d->start;
}
void FileMetadata::setStart(int frames)
{
    d->start = frames;
}
int FileMetadata::duration() const
{
    return d->duration;
}
void FileMetadata::setDuration(int frames)
{
    d->duration = frames;
}
const FrameRate& FileMetadata::frameRate() const
{
    return d->frameRate;
}
void FileMetadata::setFrameRate(const FrameRate& rate)
{
    d->frameRate = rate;
}

const QList<AudioStreamInfo>& FileMetadata::audioStreams() const
{
    return d->audioStreams;
}
void FileMetadata::setAudioStreams(const QList<AudioStreamInfo>& streams)
{
    d->audioStreams = streams;
}
const QList<DataInfo>& FileMetadata::dataStreams() const
{
    return d->dataStreams;
}
void FileMetadata::setDataStreams(const QList<DataInfo>& streams)
{
    d->dataStreams = streams;
}
const QList<VideoInfo>& FileMetadata::videoStreams() const
{
    return d->videoStreams;
}
void FileMetadata::setVideoStreams(const QList<VideoInfo>& streams)
{
    d->videoStreams = streams;
}

// Data streams do not count: with only dataStreams filled, the result is false.
bool FileMetadata::hasStreams() const
{
    return !d->videoStreams.isEmpty() || !d->audioStreams.isEmpty();
}

bool FileMetadata::hasText(Text which) const
{
    return d->texts.at(which).has_value();
}
QString FileMetadata::text(Text which) const
{
    return d->texts.at(which).value_or(QString());
}
// Even a null QString counts as set afterwards; clearText is the way back to unset.
void FileMetadata::setText(Text which, const QString& text)
{
    d->texts.at(which) = text;
}
void FileMetadata::clearText(Text which)
{
    d->texts.at(which).reset();
}

const QDateTime& FileMetadata::creationTime() const
{
    return d->creationTime;
}
void FileMetadata::setCreationTime(const QDateTime& time)
{
    d->creationTime = time;
}
const QDateTime& FileMetadata::modificationTime() const
{
    return d->modificationTime;
}
void FileMetadata::setModificationTime(const QDateTime& time)
{
    d->modificationTime = time;
}

const QVariantMap& FileMetadata::values() const
{
    return d->values;
}
void FileMetadata::setValues(const QVariantMap& values)
{
    d->values = values;
}

} // namespace Media
