// Raw frame folders: the elementary stream of a video cut into one file per frame, with no
// container around it and so no format information of its own.
#include "media/reader/rawfolder/RawDir.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/packet/ByteArrayPacket.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

#include <limits>

namespace Media {

namespace {

// A frame file larger than this is refused before anything is allocated for it.
constexpr qint64 MaximumRawFrameBytes = qint64(1) << 30;

} // namespace

RawDir::RawDir(const QDir& dir)
    : m_dir(dir)
{
    static const QRegularExpression frameName(QStringLiteral("^[0-9]{8}$"));
    qint64 smallest = std::numeric_limits<qint64>::max();
    qint64 largest = -1;
    qint64 frames = 0;
    for (const QString& name : dir.entryList(QDir::Files, QDir::Unsorted)) {
        if (!frameName.match(name).hasMatch()) {
            qCWarning(lcReader) << "RawDir: ignoring extra file" << name << "in" << dir.absolutePath();
            continue;
        }
        const qint64 number = name.toLongLong();
        smallest = qMin(smallest, number);
        largest = qMax(largest, number);
        ++frames;
    }
    if (smallest != 0 || frames != largest + 1) {
        qCWarning(lcReader) << "RawDir: missing frames in" << dir.absolutePath() << ":" << frames << "files, largest"
                            << largest;
        return;
    }
    m_frameCount = int(frames);
}

RawDir::~RawDir() = default;

std::unique_ptr<AbstractPacket> RawDir::frame(int index) const
{
    QFile file(m_dir.absoluteFilePath(QStringLiteral("%1").arg(index, 8, 10, QLatin1Char('0'))));
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcReader) << "RawDir: couldn't open" << file.fileName() << file.errorString();
        return nullptr;
    }
    const qint64 size = file.size();
    if (size > MaximumRawFrameBytes) {
        qCWarning(lcReader) << "RawDir: frame of" << size << "bytes refused:" << file.fileName();
        return nullptr;
    }
    const QByteArray bytes = file.read(size);
    if (bytes.size() < size) {
        qCWarning(lcReader) << "RawDir: failed to read" << file.fileName() << "at" << bytes.size();
        return nullptr;
    }
    return std::make_unique<ByteArrayPacket>(bytes);
}

} // namespace Media
