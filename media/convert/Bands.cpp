#include "media/convert/Bands.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFuture>
#include <QtCore/QThreadPool>

namespace Media {

int bandCount(BandRule rule, int width)
{
    const int count = width <= 720 ? 2 : width <= 1920 ? 4 : 8;
    return rule == BandRule::A ? count : 2 * count;
}

QVector<Band> splitBands(int count, int rows, bool evenStarts)
{
    QVector<Band> bands;
    if (count <= 0 || rows <= 0)
        return bands;
    int share = rows / count;
    if (evenStarts && share % 2 != 0)
        ++share;
    int given = 0;
    for (int k = 0; k < count; ++k) {
        const int wanted = k == count - 1 ? rows - given : share;
        const int taken = qBound(0, wanted, rows - given);
        bands.append(Band{given, taken});
        given += taken;
    }
    return bands;
}

void runBands(const QVector<Band>& bands, const std::function<void(const Band&)>& work)
{
    // With one worker the bands run one after the other anyway: on the calling thread they cost no
    // hand-over, and the caller's one thread is all the conversion uses.
    if (QThreadPool::globalInstance()->maxThreadCount() <= 1) {
        for (const Band& band : bands) {
            if (band.rows > 0)
                work(band);
        }
        return;
    }
    QVector<QFuture<void>> futures;
    futures.reserve(bands.size());
    for (const Band& band : bands) {
        if (band.rows > 0)
            futures.append(QtConcurrent::run([&work, band] { work(band); }));
    }
    for (QFuture<void>& future : futures)
        future.waitForFinished();
}

} // namespace Media
