#pragma once

#include <QtCore/QSize>

#include <memory>

namespace Playback {

// What a display tells the source of its pictures about the size it draws them at, so that the source
// can hand them over scaled to that size and the display draw them one texel a pixel, with no
// filtering of its own. The display notes, for pictures of a source size, the size it last drew them
// at; the source asks for the size of its pictures and, scaling them, notes nothing. The display
// knows a scaled picture by its size and lays it out as the picture it was scaled from: the last two
// sizes noted are kept, so that pictures scaled for the size before a resize are still known while they
// arrive. Any thread.
class DrawnSizeHint
{
public:
    DrawnSizeHint();
    ~DrawnSizeHint();
    DrawnSizeHint(const DrawnSizeHint&) = delete;
    DrawnSizeHint& operator=(const DrawnSizeHint&) = delete;

    // Pictures of `source` size are drawn at `drawn`.
    void setDrawnSize(const QSize& source, const QSize& drawn);
    // Forgets the sizes noted (a display that no longer notes them): pictures come at their own size.
    void clear();
    // The size pictures of `source` size were last drawn at; empty when none of that size were.
    QSize drawnSizeFor(const QSize& source) const;
    // The source size of pictures scaled to `drawn` for one of the last two sizes noted; empty when
    // `drawn` is none of them (or the source's own size).
    QSize sourceSizeFor(const QSize& drawn) const;

private:
    class DrawnSizeHintPrivate;
    std::unique_ptr<DrawnSizeHintPrivate> d;
};

} // namespace Playback
