#pragma once

#include <QtCore/QVariantAnimation>

// Animates the zoom; the frames [anchorStart, anchorEnd] fill the view when it ends.
class TimelineResizeAnimation : public QVariantAnimation
{
    Q_OBJECT

public:
    TimelineResizeAnimation(QObject* parent, int anchorStart, int anchorEnd);

    int anchorStart() const { return m_anchorStart; }
    int anchorEnd() const { return m_anchorEnd; }

protected:
    void updateCurrentValue(const QVariant& value) override;

private:
    int m_anchorStart;
    int m_anchorEnd;
};
