/*
 * Loads three media fixtures once per process and hands them out frame by frame, wrapping frame
 * numbers, negative ones too, onto the clip. shared() publishes a clip only after checking that
 * the files agree on the number of pictures, and the accessors rely on that check instead of
 * making their own. The JPEG pictures and the tone are held in memory, while the planar file is
 * mapped. After loading, only the cache of compressed frames changes, under its own lock.
 */
#include "testing/ingest/LivePreviewClip.h"

#include "testing/media/MediaFixtures.h"

#include <QtCore/QFile>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QVector>

namespace Testing {

namespace {

// Two bytes a pixel, for a full Y plane and two of half width: 1920 * 1080 * 2 = 4147200. Being
// qint64, it keeps products with a frame index out of int range trouble.
constexpr qint64 livePlanarFrameBytes = qint64(LivePreviewClip::width) * LivePreviewClip::height * 2;
// 1920 samples * 2 channels * 2 bytes = 7680.
constexpr qint64 liveSoundFrameBytes = qint64(LivePreviewClip::samplesPerFrame) * LivePreviewClip::channels * 2;

// The JPEG pictures of a Motion JPEG stream, split at their start-of-image markers: inside a picture's
// coded data every 0xFF byte is followed by 0x00 or a restart marker, so FF D8 only starts a picture.
QList<QByteArray> splitJpegPictures(const QByteArray& stream)
{
    // Bytes before the first marker are dropped, the last picture runs to the end of the stream,
    // and a stream without a marker gives an empty list.
    QList<QByteArray> pictures;
    const QByteArray start("\xFF\xD8\xFF", 3);
    int at = stream.indexOf(start);
    while (at >= 0) {
        const int next = stream.indexOf(start, at + 3);
        pictures.append(stream.mid(at, next < 0 ? -1 : next - at));
        at = next;
    }
    return pictures;
}

qint64 clipIndex(qint64 frame, int count)
{
    // The remainder keeps the sign of the frame: with 100 pictures, frame 205 gives 5, and frame
    // -1 gives -1, which becomes 99. The count must not be zero.
    const qint64 index = frame % count;
    return index < 0 ? index + count : index;
}

} // namespace

class LivePreviewClip::LivePreviewClipPrivate
{
public:
    QList<QByteArray> jpegs;
    // A member, not a local of shared(), because the mapping ends when its QFile is destroyed.
    QFile planarFile;
    const uchar* planar = nullptr;
    QByteArray tone;
    mutable QMutex lock;
    // One slot a picture, guarded by lock; an empty slot has not been compressed yet.
    mutable QVector<QByteArray> compressed;
};

LivePreviewClip::LivePreviewClip()
    : d(std::make_unique<LivePreviewClipPrivate>())
{}

LivePreviewClip::~LivePreviewClip() = default;

QString LivePreviewClip::jpegPath()
{
    return MediaFixtures::path(QStringLiteral("live-1080.mjpeg"));
}

QString LivePreviewClip::planarPath()
{
    return MediaFixtures::path(QStringLiteral("live-1080.yuv"));
}

std::shared_ptr<const LivePreviewClip> LivePreviewClip::shared(QString* error)
{
    static QMutex made;
    static std::shared_ptr<const LivePreviewClip> clip;
    static QString failure;
    QMutexLocker locker(&made);
    // Either outcome is final: a failure is kept for later callers and the load is not tried
    // again. The prefix keeps a failure's text from being empty.
    if (!clip && failure.isEmpty()) {
        const auto fail = [](const QString& why) { failure = QStringLiteral("live preview clip: %1").arg(why); };
        QString fixtureError;
        const QStringList names{QStringLiteral("live-1080.mjpeg"), QStringLiteral("live-1080.yuv"),
                                QStringLiteral("live-tone.s16")};
        if (MediaFixtures::folderWith(names, &fixtureError).isEmpty()) {
            fail(fixtureError);
        } else {
            std::shared_ptr<LivePreviewClip> loaded(new LivePreviewClip);
            LivePreviewClipPrivate& p = *loaded->d;
            QFile jpegFile(jpegPath());
            QFile toneFile(MediaFixtures::path(QStringLiteral("live-tone.s16")));
            p.planarFile.setFileName(planarPath());
            if (!jpegFile.open(QIODevice::ReadOnly) || !toneFile.open(QIODevice::ReadOnly)
                || !p.planarFile.open(QIODevice::ReadOnly)) {
                fail(QStringLiteral("cannot read the fixtures"));
            } else {
                p.jpegs = splitJpegPictures(jpegFile.readAll());
                p.tone = toneFile.readAll();
                const int count = p.jpegs.size();
                // 100 pictures need exactly 414720000 planar bytes and at least 768000 bytes of
                // sound.
                if (count == 0 || p.planarFile.size() != count * livePlanarFrameBytes
                    || p.tone.size() < count * liveSoundFrameBytes) {
                    fail(QStringLiteral("%1 pictures, %2 bytes of planar pictures and %3 of sound do not match")
                             .arg(count)
                             .arg(p.planarFile.size())
                             .arg(p.tone.size()));
                } else if (!(p.planar = p.planarFile.map(0, p.planarFile.size()))) {
                    fail(p.planarFile.errorString());
                } else {
                    // Surplus sound is cut off, so that the tone loops at the same point as the
                    // pictures.
                    p.tone.truncate(int(count * liveSoundFrameBytes));
                    p.compressed.resize(count);
                    clip = std::move(loaded);
                }
            }
        }
    }
    if (!clip && error)
        *error = failure;
    return clip;
}

int LivePreviewClip::frameCount() const
{
    return d->jpegs.size();
}

QByteArray LivePreviewClip::jpeg(qint64 frame) const
{
    return d->jpegs.at(int(clipIndex(frame, frameCount())));
}

// Nothing is copied, so the caller must hold the clip for as long as it uses the returned array.
QByteArray LivePreviewClip::planar(qint64 frame) const
{
    // The mapping lives as long as the clip; the bytes are read where they lie.
    return QByteArray::fromRawData(
        reinterpret_cast<const char*>(d->planar + clipIndex(frame, frameCount()) * livePlanarFrameBytes),
        int(livePlanarFrameBytes));
}

QByteArray LivePreviewClip::compressedPlanar(qint64 frame) const
{
    const int index = int(clipIndex(frame, frameCount()));
    {
        // Not held while compressing, so one frame does not block the others. Two threads may both
        // compress a new frame; the later store just replaces equal bytes.
        QMutexLocker locker(&d->lock);
        if (!d->compressed.at(index).isEmpty())
            return d->compressed.at(index);
    }
    // The fastest level: the stream has to keep up with the clock the first time round.
    const QByteArray packed = qCompress(planar(frame), 1);
    QMutexLocker locker(&d->lock);
    d->compressed[index] = packed;
    return packed;
}

QByteArray LivePreviewClip::sound(qint64 frame) const
{
    return d->tone.mid(int(clipIndex(frame, frameCount()) * liveSoundFrameBytes), int(liveSoundFrameBytes));
}

QByteArray LivePreviewClip::tone() const
{
    return d->tone;
}

} // namespace Testing
