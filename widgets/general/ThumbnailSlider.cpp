/*
 * Draws a slider as groove, ticks and thumb from resources shared by the process. The value and
 * range stay in QSlider; thumbRect() turns them into a position, and paintEvent() draws the thumb
 * there, so the rectangle reported and the one painted agree.
 */
#include "widgets/general/ThumbnailSlider.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>

class ThumbnailSlider::ThumbnailSliderImpl : public QObject
{
};

namespace {

// Shared by every slider of the process, made on first paint.
struct ThumbnailSliderResources
{
    QPen groovePen{QColor(63, 63, 64)};
    QBrush grooveBrush{Qt::black};
    QPixmap thumb{QStringLiteral(":/style/thumbnail-thumb")};
};

const ThumbnailSliderResources& thumbnailSliderResources()
{
    // Built on the first call, not at program start, because a QPixmap needs the application
    // object.
    static const ThumbnailSliderResources resources;
    return resources;
}

void drawThumbnailTick(QPainter& painter, const QPoint& outer, const QPoint& inner)
{
    QLinearGradient gradient(outer, inner);
    gradient.setColorAt(0, QColor(80, 80, 80));
    gradient.setColorAt(1, QColor(53, 53, 53));
    painter.setPen(QPen(QBrush(gradient), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.drawLine(outer, inner);
}

} // namespace

ThumbnailSlider::ThumbnailSlider(QWidget* parent)
    : QSlider(Qt::Horizontal, parent)
    , d(std::make_unique<ThumbnailSliderImpl>())
{}

ThumbnailSlider::~ThumbnailSlider() = default;

QRect ThumbnailSlider::thumbRect() const
{
    const QPixmap& thumb = thumbnailSliderResources().thumb;
    const QRect r = rect();
    // In 64 bits: a range spanning the whole int range overflows in 32.
    const qint64 span = qint64(maximum()) - minimum();
    // Multiplied before dividing to keep the fraction. With a width of 216, a thumb 16 wide and a
    // range of 0 to 100, the value 50 gives 50 * 200 / 100 = 100.
    const int x = span == 0 ? 0 : int((qint64(value()) - minimum()) * (r.width() - thumb.width()) / span);
    const int y = r.y() + r.height() / 2 - thumb.height() / 2;
    return QRect(QPoint(x, y), thumb.size());
}

void ThumbnailSlider::paintEvent(QPaintEvent*)
{
    const ThumbnailSliderResources& resources = thumbnailSliderResources();
    const QRect r = rect();
    QPainter painter(this);

    QRect groove(0, 0, r.width() - resources.thumb.width(), 4);
    groove.moveTo(8, r.height() / 2 - 2);
    painter.setPen(resources.groovePen);
    painter.setBrush(resources.grooveBrush);
    painter.drawRect(groove);

    for (int i = 0; i <= 4; ++i) {
        // For a groove 202 wide the ticks stand 0, 50, 101, 151 and 202 from its left end.
        const int x = groove.left() + i * groove.width() / 4;
        drawThumbnailTick(painter, QPoint(x, r.top()), QPoint(x, r.top() + 3));
        drawThumbnailTick(painter, QPoint(x, r.bottom()), QPoint(x, r.bottom() - 3));
    }

    // Drawn last, so that the thumb lies over the groove and the ticks.
    painter.drawPixmap(thumbRect().topLeft(), resources.thumb);
}
