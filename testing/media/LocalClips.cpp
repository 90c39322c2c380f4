/*
 * Provides a clip record for a local video file and a measure of how far two pictures differ.
 */
#include "testing/media/LocalClips.h"

#include "testing/records/ClipBuilder.h"

#include <cstdlib>

namespace Testing::LocalClips {

Quarn::ClipPtr localVideoClip(int clipId, const QString& name, const QString& path, const QSize& size, int frames,
                              const Media::FrameRate& rate)
{
    return ClipBuilder(clipId)
        .named(name)
        .rate(rate)
        .size(Media::FrameSize(size.width(), size.height()))
        .frames(frames)
        .localFile(path)
        .clip();
}

double meanPictureDifference(const QImage& a, const QImage& b)
{
    // A null `b` needs no test of its own, since its size differs from that of a non-null `a`.
    if (a.isNull() || a.size() != b.size())
        return 255.0;
    const QImage x = a.convertToFormat(QImage::Format_RGB888);
    const QImage y = b.convertToFormat(QImage::Format_RGB888);
    double sum = 0;
    // Rows are fetched one at a time because QImage may pad them; only the width * 3 colour bytes
    // count. Two 2 x 1 pictures that differ by 6 in a single byte give 6 / (2 * 1 * 3) = 1.
    for (int row = 0; row < x.height(); ++row)
        for (int i = 0; i < x.width() * 3; ++i)
            sum += std::abs(int(x.constScanLine(row)[i]) - int(y.constScanLine(row)[i]));
    return sum / (double(x.width()) * x.height() * 3.0);
}

} // namespace Testing::LocalClips
