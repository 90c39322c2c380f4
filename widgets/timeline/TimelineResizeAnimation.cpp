/*
 * Carries the anchor frames along with the zoom's ticks; it applies nothing itself and leaves that
 * to valueChanged.
 */
#include "widgets/timeline/TimelineResizeAnimation.h"

TimelineResizeAnimation::TimelineResizeAnimation(QObject* parent, int anchorStart, int anchorEnd)
    : QVariantAnimation(parent)
    , m_anchorStart(anchorStart)
    , m_anchorEnd(anchorEnd)
{}

void TimelineResizeAnimation::updateCurrentValue(const QVariant&)
{
    // The slider listens to valueChanged.
}
