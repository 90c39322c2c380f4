#include "media/picture/Plane.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QDebug>
#include <QtCore/QFuture>
#include <QtCore/QVector>

#include <climits>
#include <cstring>

namespace Media {

Plane::Plane(const Mem::Section& section, int fullBytesPerLine, int bytesPerLine)
    : m_section(section)
    , m_fullBytesPerLine(fullBytesPerLine)
    , m_bytesPerLine(bytesPerLine)
{
    if (fullBytesPerLine > 0 && section.length() % fullBytesPerLine != 0)
        qWarning() << "Media::Plane: fractional number of lines" << section.length() << fullBytesPerLine;
}

Mem::Section Plane::line(int n) const
{
    return m_section.subSection(int(qBound<qint64>(INT_MIN, qint64(n) * m_fullBytesPerLine, INT_MAX)), m_bytesPerLine);
}

void Plane::copyLinesFrom(int destLine, const Plane& source, int sourceLine, int count)
{
    for (int i = 0; i < count; ++i)
        line(destLine + i).setFrom(source.line(sourceLine + i).left(m_bytesPerLine));
}

void Plane::copyFrom(const Plane& source)
{
    copyLinesFrom(0, source, 0, source.lineCount());
}

void Plane::copyFieldLinesFrom(const Plane& source, bool firstField)
{
    const Mem::ReadAccess from = source.m_section.read();
    Mem::Section destination = m_section;
    const Mem::WriteAccess to = destination.write();
    if (!from || !to)
        return;
    const qint64 lines = lineCount();
    for (qint64 i = 0; i < lines; ++i) {
        const qint64 sourceStart = (2 * i + (firstField ? 0 : 1)) * source.m_fullBytesPerLine;
        const qint64 destStart = i * m_fullBytesPerLine;
        // The caller promises a source twice as tall; a shorter one stops rather than overruns.
        if (sourceStart + m_bytesPerLine > from.length() || destStart + m_bytesPerLine > to.length())
            break;
        std::memcpy(to.data() + destStart, from.constData() + sourceStart, size_t(m_bytesPerLine));
    }
}

int planeCopySliceCount(int lines)
{
    return lines <= 720 ? 2 : lines <= 1920 ? 4 : 8;
}

void copyPlaneSlice(Plane destination, const Plane& source, const CopyParams& params)
{
    for (int i = 0; i < params.lines; ++i) {
        const Mem::Section from = source.line(params.sourceLine + i).subSection(params.sourceOffset, params.bytes);
        destination.line(params.destLine + i).subSection(params.destOffset, params.bytes).setFrom(from);
    }
}

void Plane::copyLinesThreaded(int destLine, int destOffset, const Plane& source, int sourceLine, int sourceOffset,
                              int lines, int bytes)
{
    const int slices = planeCopySliceCount(lines);
    const int perSlice = lines / slices;
    QVector<QFuture<void>> futures;
    futures.reserve(slices);
    int done = 0;
    for (int j = 0; j < slices; ++j) {
        const int count = j == slices - 1 ? lines - done : perSlice;
        const CopyParams params{destLine + done, destOffset, sourceLine + done, sourceOffset, count, bytes};
        futures.append(QtConcurrent::run(&copyPlaneSlice, *this, source, params));
        done += count;
    }
    for (QFuture<void>& future : futures)
        future.waitForFinished();
}

} // namespace Media
