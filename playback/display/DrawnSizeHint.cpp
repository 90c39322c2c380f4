/*
 * Keeps a history of two pairs of source and drawn size under one mutex, the newest at index 0. A
 * lookup by source size consults the newest pair only, a lookup by drawn size both, newest first.
 */
#include "playback/display/DrawnSizeHint.h"

#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>

namespace Playback {

class DrawnSizeHint::DrawnSizeHintPrivate
{
public:
    mutable QMutex lock;
    // The last size noted first.
    QSize source[2];
    QSize drawn[2];
};

DrawnSizeHint::DrawnSizeHint()
    : d(new DrawnSizeHintPrivate)
{}

DrawnSizeHint::~DrawnSizeHint() = default;

void DrawnSizeHint::setDrawnSize(const QSize& source, const QSize& drawn)
{
    QMutexLocker locker(&d->lock);
    // Repaints at an unchanged size must not shift the history: both entries would become the same
    // pair, and pictures still arriving at the earlier size would no longer be recognised.
    if (source == d->source[0] && drawn == d->drawn[0])
        return;
    d->source[1] = d->source[0];
    d->drawn[1] = d->drawn[0];
    d->source[0] = source;
    d->drawn[0] = drawn;
}

void DrawnSizeHint::clear()
{
    QMutexLocker locker(&d->lock);
    for (int i = 0; i < 2; ++i) {
        d->source[i] = QSize();
        d->drawn[i] = QSize();
    }
}

QSize DrawnSizeHint::drawnSizeFor(const QSize& source) const
{
    QMutexLocker locker(&d->lock);
    return !source.isEmpty() && source == d->source[0] ? d->drawn[0] : QSize();
}

QSize DrawnSizeHint::sourceSizeFor(const QSize& drawn) const
{
    QMutexLocker locker(&d->lock);
    for (int i = 0; i < 2; ++i) {
        if (!drawn.isEmpty() && drawn == d->drawn[i] && drawn != d->source[i])
            return d->source[i];
    }
    return {};
}

} // namespace Playback
