#pragma once

#include <QtCore/QVector>

#include <functional>

namespace Media {

// How many bands a conversion splits its rows into, by the width that decides: rule A gives 2, 4
// or 8 bands, rule B (the heavier 10-bit packed formats) 4, 8 or 16, at the limits 720 and 1920.
enum class BandRule { A, B };
int bandCount(BandRule rule, int width);

struct Band
{
    int firstRow = 0;
    int rows = 0;
};

// `rows` rows in `count` bands: rows / count each, the last taking what is left. With `evenStarts`
// an odd share is raised by one, so that every band starts on an even row; no band reaches past
// the last row (later bands are then empty).
QVector<Band> splitBands(int count, int rows, bool evenStarts);

// Runs `work` for each band on the global thread pool and waits for all of them; on the calling
// thread, band after band, when the pool has one thread at most.
void runBands(const QVector<Band>& bands, const std::function<void(const Band&)>& work);

} // namespace Media
