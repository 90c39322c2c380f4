/*
 * Moves lines and rectangles of samples between planes, each a view of bytes with its own stride,
 * so source and destination may be padded differently. Whole lines and field lines are copied in
 * the calling thread under one read and one write access, with every line checked against the
 * lengths of both. Rectangles are cut into bands of lines that run on the thread pool, and the
 * call waits for them. Copying changes the bytes a plane refers to, never the plane object itself.
 */
#include "media/picture/Plane.h"

#include "media/MediaLogging.h"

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
    // A stride of 0 skips the division. Left-over bytes only cause a warning, and lineCount()
    // leaves them out: 1000 bytes at a stride of 300 are 3 lines.
    if (fullBytesPerLine > 0 && section.length() % fullBytesPerLine != 0)
        qWarning() << "Media::Plane: fractional number of lines" << section.length() << fullBytesPerLine;
}

Mem::Section Plane::line(int n) const
{
    return m_section.subSection(int(qBound<qint64>(INT_MIN, qint64(n) * m_fullBytesPerLine, INT_MAX)), m_bytesPerLine);
}

void Plane::copyLinesFrom(int destLine, const Plane& source, int sourceLine, int count)
{
    if (count <= 0 || m_bytesPerLine <= 0)
        return;
    // Each line moves this plane's pixel bytes, so a shorter source line would bring in its
    // padding or the start of the next line.
    if (source.m_bytesPerLine < m_bytesPerLine) {
        qCWarning(lcPicture) << "Media::Plane::copyLinesFrom: source lines of" << source.m_bytesPerLine
                             << "bytes are shorter than" << m_bytesPerLine;
        return;
    }
    // One access to each block for the whole run: a section per line cost more than the bytes it moved.
    const Mem::ReadAccess from = source.m_section.read();
    Mem::Section destination = m_section;
    const Mem::WriteAccess to = destination.write();
    if (!from || !to)
        return;
    const qint64 bytes = m_bytesPerLine;
    const qint64 destStride = m_fullBytesPerLine;
    const qint64 sourceStride = source.m_fullBytesPerLine;
    // Only the pixel bytes have to fit, not the whole stride: 10 lines of 1920 bytes at a stride
    // of 2048 need 9 * 2048 + 1920 = 20352 bytes. `i` is 64 bits wide so that the products cannot
    // overflow.
    const auto fits = [&](qint64 i) {
        const qint64 d = (destLine + i) * destStride;
        const qint64 s = (sourceLine + i) * sourceStride;
        return destLine + i >= 0 && sourceLine + i >= 0 && d + bytes <= to.length() && s + bytes <= from.length();
    };
    // Both planes may lie in one block and overlap, hence memmove.
    if (destStride == bytes && sourceStride == bytes && fits(0) && fits(count - 1)) {
        std::memmove(to.data() + destLine * bytes, from.constData() + sourceLine * bytes, size_t(count * bytes));
        return;
    }
    // Lines moved down within one block go last first, so that none is overwritten before it is read.
    const bool backwards = quintptr(to.data()) + quintptr(destLine * destStride)
        > quintptr(from.constData()) + quintptr(sourceLine * sourceStride);
    int skipped = 0;
    for (qint64 n = 0; n < count; ++n) {
        const qint64 i = backwards ? count - 1 - n : n;
        if (!fits(i)) {
            ++skipped;
            continue;
        }
        std::memmove(to.data() + (destLine + i) * destStride, from.constData() + (sourceLine + i) * sourceStride,
                     size_t(bytes));
    }
    if (skipped > 0)
        qCWarning(lcPicture) << "Media::Plane::copyLinesFrom:" << skipped << "of" << count
                             << "lines lie outside the planes";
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
    // The offsets only grow with i, so once one line does not fit, no later one would and the loop
    // can stop.
    const qint64 lines = lineCount();
    for (qint64 i = 0; i < lines; ++i) {
        const qint64 sourceStart = (2 * i + (firstField ? 0 : 1)) * source.m_fullBytesPerLine;
        const qint64 destStart = i * m_fullBytesPerLine;
        // The caller promises a source twice as tall; a shorter one stops rather than overruns.
        if (sourceStart + m_bytesPerLine > from.length() || destStart + m_bytesPerLine > to.length())
            break;
        // memcpy requires that the two planes do not overlap here, unlike in copyLinesFrom().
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
        // line() already ends at the pixel bytes, so the offset counts from the line's start and
        // the range stays out of the padding.
        const Mem::Section from = source.line(params.sourceLine + i).subSection(params.sourceOffset, params.bytes);
        destination.line(params.destLine + i).subSection(params.destOffset, params.bytes).setFrom(from);
    }
}

// The slices write separate lines and need no lock, but they run in no fixed order, so source and
// destination must not overlap.
void Plane::copyLinesThreaded(int destLine, int destOffset, const Plane& source, int sourceLine, int sourceOffset,
                              int lines, int bytes)
{
    const int slices = planeCopySliceCount(lines);
    const int perSlice = lines / slices;
    QVector<QFuture<void>> futures;
    futures.reserve(slices);
    int done = 0;
    for (int j = 0; j < slices; ++j) {
        // The last slice takes the remainder: 1083 lines in 4 slices make 270, 270, 270 and 273,
        // and a single line makes 0 and 1.
        const int count = j == slices - 1 ? lines - done : perSlice;
        const CopyParams params{destLine + done, destOffset, sourceLine + done, sourceOffset, count, bytes};
        futures.append(QtConcurrent::run(&copyPlaneSlice, *this, source, params));
        done += count;
    }
    for (QFuture<void>& future : futures)
        future.waitForFinished();
}

} // namespace Media
