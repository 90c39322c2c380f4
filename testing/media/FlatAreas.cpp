/*
 * Compares a screenshot with reference RGB bytes pixel by pixel, skipping each pixel whose
 * surroundings in the reference are not even. The result keeps the largest channel difference and
 * the first pixel that reached it.
 */
#include "testing/media/FlatAreas.h"

#include <QtGui/QColor>
#include <QtGui/QImage>

namespace Testing {

FlatAreaMatch matchFlatAreas(const QByteArray& rgb, int w, int h, const QImage& shot, const QPoint& origin,
                             int columnStep)
{
    // The reference rows are packed without padding: with w = 64, green at 4,4 is byte (4 * 64 +
    // 4) * 3 + 1 = 781.
    const auto wanted = [&rgb, w](int x, int y, int channel) { return int(uchar(rgb.at((y * w + x) * 3 + channel))); };
    const auto flat = [&](int x, int y) {
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                for (int c = 0; c < 3; ++c) {
                    if (qAbs(wanted(x + dx, y + dy, c) - wanted(x, y, c)) > 1)
                        return false;
                }
            }
        }
        return true;
    };
    FlatAreaMatch match;
    // A wrong size leaves `compared` at 0 and `worst` at 0 too, so a caller has to check
    // `compared` before it takes a low `worst` as a match.
    if (rgb.size() != w * h * 3)
        return match;
    // The margin of four also keeps the two-pixel reach of flat() inside the reference.
    for (int y = 4; y < h - 4; ++y) {
        for (int x = 4; x < w - 4; x += columnStep) {
            if (!flat(x, y))
                continue;
            ++match.compared;
            const QColor got(shot.pixel(x + origin.x(), y + origin.y()));
            const int off = qMax(qAbs(got.red() - wanted(x, y, 0)),
                                 qMax(qAbs(got.green() - wanted(x, y, 1)), qAbs(got.blue() - wanted(x, y, 2))));
            if (off > match.worst) {
                match.worst = off;
                match.where = QStringLiteral("at %1,%2: %3 %4 %5, ffmpeg %6 %7 %8")
                                  .arg(x)
                                  .arg(y)
                                  .arg(got.red())
                                  .arg(got.green())
                                  .arg(got.blue())
                                  .arg(wanted(x, y, 0))
                                  .arg(wanted(x, y, 1))
                                  .arg(wanted(x, y, 2));
            }
        }
    }
    return match;
}

} // namespace Testing
