/*
 * Draws the bracket from the current places of two lists of widgets. The setters store guarded
 * pointers and ask for a repaint; painting then measures the widgets afresh, so no position is
 * stored that could go stale.
 */
#include "widgets/general/Connector.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>

#include <algorithm>

// A QObject child of its Connector, which deletes it; the destructor therefore has nothing to do.
class Connector::ConnectorPrivate : public QObject
{
public:
    explicit ConnectorPrivate(Connector* owner)
        : QObject(owner)
        , pen(QColor(160, 160, 160), 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin)
    {}

    // Each pointer turns null when its widget is deleted, and lines() skips it.
    QList<QPointer<QWidget>> leftWidgets;
    QList<QPointer<QWidget>> rightWidgets;
    QPen pen;
};

namespace {

QList<QPointer<QWidget>> guardedConnectorWidgets(const QList<QWidget*>& widgets)
{
    QList<QPointer<QWidget>> guarded;
    for (QWidget* widget : widgets)
        guarded.append(widget);
    return guarded;
}

} // namespace

Connector::Connector(QWidget* parent)
    : QWidget(parent)
    , d(new ConnectorPrivate(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

Connector::~Connector() = default;

void Connector::setLeftWidgets(const QList<QWidget*>& widgets)
{
    d->leftWidgets = guardedConnectorWidgets(widgets);
    update();
}

void Connector::setRightWidgets(const QList<QWidget*>& widgets)
{
    d->rightWidgets = guardedConnectorWidgets(widgets);
    update();
}

void Connector::setPen(const QPen& pen)
{
    if (pen == d->pen)
        return;
    d->pen = pen;
    update();
}

QPen Connector::pen() const
{
    return d->pen;
}

// In a Connector 20 wide, a left widget whose top maps to y 10 and whose height is 30 gives a line
// from (0, 25) to (10, 25).
QList<QLineF> Connector::lines() const
{
    const qreal width = this->width();
    const qreal middle = width * 0.5;
    QList<QLineF> lines;
    QList<int> heights;
    // Through the screen, so that widgets in other windows or far up the hierarchy map as well.
    const auto heightOf = [this](QWidget* widget) {
        // Only the top is mapped; half the height then leads to the widget's middle.
        return mapFromGlobal(widget->mapToGlobal(QPoint(0, 0))).y() + widget->height() / 2;
    };
    for (const QPointer<QWidget>& widget : d->leftWidgets) {
        if (!widget)
            continue;
        const int y = heightOf(widget);
        lines.append(QLineF(0, y, middle, y));
        heights.append(y);
    }
    for (const QPointer<QWidget>& widget : d->rightWidgets) {
        if (!widget)
            continue;
        const int y = heightOf(widget);
        lines.append(QLineF(middle, y, width, y));
        heights.append(y);
    }
    // Without widgets there is no vertical line; with a single one it has no length.
    if (!heights.isEmpty()) {
        std::sort(heights.begin(), heights.end());
        lines.append(QLineF(middle, heights.first(), middle, heights.last()));
    }
    return lines;
}

void Connector::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(d->pen);
    for (const QLineF& line : lines())
        painter.drawLine(line);
}
