#pragma once

#include "media/reader/mov/MovAtoms.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

#include <memory>

class QIODevice;

namespace Mov {

class AudioTrack;
class CaptionTrack;
class TimecodeTrack;
class Track;
class VideoTrack;

// Parses a whole QuickTime or MP4 file in its constructor (movie header, tracks with their sample
// tables, movie fragments, a compressed movie header, user data and the XML of a meta atom) and
// keeps the result in memory; the device is used only during construction. A file that is not
// QuickTime or MP4 gives a reader without tracks.
class Reader
{
public:
    explicit Reader(QIODevice* device);
    virtual ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // The tracks by kind, in the order their "trak" atoms were accepted; the reader owns them.
    QList<VideoTrack*> videoTracks() const;
    QList<AudioTrack*> audioTracks() const;
    QList<TimecodeTrack*> timecodeTracks() const;
    QList<CaptionTrack*> captionTracks() const;

    // Those of the movie header; invalid without one.
    QDateTime creationTime() const;
    QDateTime modificationTime() const;
    // The "xml " item of a meta atom, cut at its first zero byte.
    QByteArray xml() const;
    // The user-data texts ©nam, ©trk and ©cmt; null strings when absent.
    QString name() const;
    QString trackName() const;
    QString comment() const;

private:
    class ReaderPrivate;
    std::unique_ptr<ReaderPrivate> d;
};

} // namespace Mov
