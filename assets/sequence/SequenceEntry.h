#pragma once

#include "assets/asset/AssetPtr.h"
#include "media/time/Timecode.h"
#include "media/time/TimecodePeriod.h"

#include <QtCore/QMetaType>
#include <QtCore/QSharedDataPointer>
#include <QtGui/QImage>

namespace Quarn {

class SequenceEntryData;

// One entry of a sequence: the entry's server record and a reference to its live clip. Inside its
// live sequence it is known by a key that a process-wide counter hands out and never reuses; two
// entries are equal when their keys are. Times, name and thumbnail fall back to the clip's.
class SequenceEntry
{
public:
    SequenceEntry();
    // The default entry with that key, as the sequence's removal, move and status signals carry it.
    explicit SequenceEntry(int key);
    // The clip range; warns (and is made anyway) when in or out lie outside a valid clip.
    SequenceEntry(const Quarn::ClipPtr& clip, const Media::Timecode& in, const Media::Timecode& out);
    SequenceEntry(const Quarn::ClipPtr& clip, const Media::Timecode& in, const Media::Timecode& out,
                  const QString& name, const QImage& thumbnail, const QString& comment);
    // The clip is looked up by id (made and queued for generation when not live).
    explicit SequenceEntry(const Quarn::SequenceEntryData& record);
    SequenceEntry(const SequenceEntry& other);
    SequenceEntry& operator=(const SequenceEntry& other);
    ~SequenceEntry();

    // An entry built from a log entry's row; the default entry when there is no such row.
    static SequenceEntry fromLogEntry(int logEntryId, const Quarn::ClipPtr& clip);
    // The next key of the process-wide counter; the first is 1.
    static int nextKey();

    const Quarn::SequenceEntryData& record() const;
    Quarn::SequenceEntryData& record();
    Quarn::ClipPtr clip() const;
    int key() const;
    void setKey(int key);
    int logEntryId() const;

    Media::Timecode inTime() const;
    Media::Timecode outTime() const;
    Media::TimecodePeriod period() const;
    QString name() const;
    QString comment() const;
    bool hasValidClip() const;
    // The entry's image, fetched by path the first time; else the clip's thumbnail.
    QImage thumbnail();
    // Whether the server keeps it as an extended playlist entry; asked once per entry value.
    bool isExtended();
    // The length in frames, in and out included.
    qint64 length() const;

    // With write 1 the changed entry is sent at once; otherwise the sequence's synchronisation sends it.
    void setInTime(const Media::Timecode& timecode, int write);
    void setOutTime(const Media::Timecode& timecode, int write);
    void setName(const QString& name, int write);
    void setComment(const QString& comment, int write);
    void setThumbnail(const QImage& image, int write);

    // Sends the marked fields; true when nothing was marked.
    bool update();
    // Whether the server keeps the entry: it has a server id and the server has not refused it for good.
    bool isStored() const;
    // The server refused the entry for good (it answered a permanent error): its marks are dropped and the
    // sequence's synchronisation sends it no more.
    void markNotStored();

    bool operator==(const SequenceEntry& other) const { return key() == other.key(); }
    bool operator!=(const SequenceEntry& other) const { return !(*this == other); }

private:
    class SequenceEntryPrivate;
    QSharedDataPointer<SequenceEntryPrivate> d;
};

} // namespace Quarn

Q_DECLARE_METATYPE(Quarn::SequenceEntry)
