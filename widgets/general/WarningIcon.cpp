/*
 * Lays a warning icon over another widget without subclassing it, by filtering that widget's
 * events. While there is a warning text, the filter paints the icon after the widget, shows the
 * text as a tool tip, and opens a message box on a click. An empty text switches all of this off.
 * iconRect() is worked out anew on each use, so painting, hit tests and tool tip follow the
 * widget's size and the alignment.
 */
#include "widgets/general/WarningIcon.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QWidget>

class WarningIcon::WarningIconImpl : public QObject
{
public:
    WarningIconImpl(WarningIcon* owner, QWidget* watched)
        : QObject(owner)
        , watched(watched)
        , pixmap(QStringLiteral(":/icons/warning"))
    {}

    QRect iconRect() const
    {
        // An empty rectangle contains no point, so onIcon() is false once the widget is gone.
        if (!watched)
            return QRect();
        const QSize widget = watched->size();
        const QSize icon = pixmap.size();
        int x = 0;
        if (alignment & Qt::AlignRight)
            x = widget.width() - icon.width();
        else if (alignment & Qt::AlignHCenter)
            x = (widget.width() - icon.width()) / 2;
        // With neither flag set the icon sits at the top. A widget 40 high and an icon 16 high
        // give 24 for the bottom and 12 for the centre.
        int y = 0;
        if (alignment & Qt::AlignBottom)
            y = widget.height() - icon.height();
        else if (alignment & Qt::AlignVCenter)
            y = (widget.height() - icon.height()) / 2;
        return QRect(QPoint(x, y), icon);
    }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (!watched || object != watched || text.isEmpty() || painting)
            return false;
        switch (event->type()) {
        case QEvent::Paint: {
            // The widget paints itself first, with this filter standing aside.
            painting = true;
            // The event sent again comes back through this filter, where the flag lets it pass to
            // the widget; without the flag this would recurse without end. Returning true
            // afterwards keeps the widget from painting a second time over the icon.
            QApplication::sendEvent(watched, event);
            painting = false;
            QPainter painter(watched);
            painter.drawPixmap(iconRect().topLeft(), pixmap);
            return true;
        }
        case QEvent::MouseButtonPress:
            // A press on the icon is swallowed, so the widget beneath does not take it as a click
            // of its own.
            pressed = onIcon(event);
            return pressed;
        case QEvent::MouseButtonRelease:
            // A click needs both press and release on the icon; any other release goes on to the
            // widget.
            if (onIcon(event) && pressed) {
                pressed = false;
                showMessage();
                return true;
            }
            pressed = false;
            return false;
        case QEvent::MouseButtonDblClick:
            // Swallowed without setting the pressed flag, so the release after a double click
            // opens no second box.
            return onIcon(event);
        case QEvent::MouseMove:
            if (!onIcon(event)) {
                // Leaving the icon cancels the click, even if the pointer comes back before the
                // release.
                pressed = false;
                QToolTip::hideText();
            } else if (!QToolTip::isVisible()) {
                QToolTip::showText(static_cast<QMouseEvent*>(event)->globalPos(), text, watched, iconRect());
            }
            return false;
        default:
            return false;
        }
    }

    bool onIcon(QEvent* event) const { return iconRect().contains(static_cast<QMouseEvent*>(event)->pos()); }

    // Opened without waiting for it: a nested event loop here would outlive the watched widget and
    // this filter if either were deleted while the box is open.
    void showMessage()
    {
        auto* box = new QMessageBox(QMessageBox::Warning, tr("Warning"), text, QMessageBox::Ok);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
        message = box;
    }

    QString text;
    // The watched widget's own accessible description, given back when the warning goes.
    QString ownDescription;
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    // The widget can be destroyed before this object, so it is tested before use.
    QPointer<QWidget> watched;
    QPixmap pixmap;
    bool pressed = false;
    bool painting = false;
    QPointer<QMessageBox> message;
};

WarningIcon::WarningIcon(QWidget* watched)
    : QObject(watched)
    , d(new WarningIconImpl(this, watched))
{
    if (watched) {
        watched->installEventFilter(d);
        // Without tracking, moves arrive only while a button is down and hovering would show no
        // tool tip.
        watched->setAttribute(Qt::WA_MouseTracking);
    }
}

WarningIcon::~WarningIcon() = default;

void WarningIcon::setText(const QString& text)
{
    if (d->watched) {
        // A screen reader hears the warning the icon shows, as the widget's description.
        QWidget* watched = d->watched;
        // Saved only when going from no warning to one; otherwise a second warning would save the
        // first as the widget's own description. With "Port" as its own, the texts "A", "B" and
        // then an empty one give "A", "B" and "Port" again.
        if (d->text.isEmpty())
            d->ownDescription = watched->accessibleDescription();
        watched->setAccessibleDescription(text.isEmpty() ? d->ownDescription : text);
    }
    // Assigned after the test above, which needs the old text.
    d->text = text;
    if (d->watched)
        d->watched->update();
}

QString WarningIcon::text() const
{
    return d->text;
}

void WarningIcon::setAlignment(Qt::Alignment alignment)
{
    d->alignment = alignment;
    if (d->watched)
        d->watched->update();
}

QRect WarningIcon::iconRect() const
{
    return d->iconRect();
}

QMessageBox* WarningIcon::messageBox() const
{
    // Null before the first click and again once the box has closed and deleted itself.
    return d->message;
}
