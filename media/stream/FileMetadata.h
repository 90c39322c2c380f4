#pragma once

#include "media/stream/AudioStreamInfo.h"
#include "media/stream/DataInfo.h"
#include "media/stream/VideoInfo.h"
#include "media/time/FrameRate.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QSharedDataPointer>
#include <QtCore/QVariantMap>
#include <QtGui/QImage>

namespace Media {

// The summary of one media file: thumbnail, timing, streams and descriptive texts. Implicitly
// shared: copies are cheap until one of them changes.
class FileMetadata
{
public:
    // The optional descriptive texts; each is either unset or a text (which may be empty).
    enum Text { ClipName, Comment, Project, Scene, Take, TapeName };

    FileMetadata();
    FileMetadata(const FileMetadata& other);
    FileMetadata& operator=(const FileMetadata& other);
    ~FileMetadata();

    const QImage& thumbnail() const;
    void setThumbnail(const QImage& image);
    // The start timecode as a frame count; -1 when not given.
    int start() const;
    void setStart(int frames);
    // In frames; -1 when not given.
    int duration() const;
    void setDuration(int frames);
    const FrameRate& frameRate() const;
    void setFrameRate(const FrameRate& rate);

    const QList<AudioStreamInfo>& audioStreams() const;
    void setAudioStreams(const QList<AudioStreamInfo>& streams);
    const QList<DataInfo>& dataStreams() const;
    void setDataStreams(const QList<DataInfo>& streams);
    const QList<VideoInfo>& videoStreams() const;
    void setVideoStreams(const QList<VideoInfo>& streams);
    // A video or an audio stream is known.
    bool hasStreams() const;

    bool hasText(Text which) const;
    // The null text when unset.
    QString text(Text which) const;
    void setText(Text which, const QString& text);
    void clearText(Text which);

    const QDateTime& creationTime() const;
    void setCreationTime(const QDateTime& time);
    const QDateTime& modificationTime() const;
    void setModificationTime(const QDateTime& time);

    // Further values a reader found, by key.
    const QVariantMap& values() const;
    void setValues(const QVariantMap& values);

private:
    class FileMetadataPrivate;
    QSharedDataPointer<FileMetadataPrivate> d;
};

} // namespace Media

Q_DECLARE_METATYPE(Media::FileMetadata)
