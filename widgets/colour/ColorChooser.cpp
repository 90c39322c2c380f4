/*
 * Joins a painted swatch and a popup grid of colours for the widget that owns them. setColor feeds
 * both, so the swatch can show a colour the palette lacks while color() is invalid. The popup is
 * held by a guarded pointer that turns null if the popup is deleted, hence the checks before its
 * use.
 */
#include "widgets/colour/ColorChooser.h"

#include "widgets/colour/ColorGrid.h"
#include "widgets/colour/ColorPopup.h"

#include <QtCore/QMetaType>
#include <QtGui/QPainter>
#include <QtWidgets/QWidget>

ColorChooser::ColorChooser(QWidget* owner)
    : m_owner(owner)
    , m_popup(new ColorPopup(owner))
{
    // The setColors slots are invoked by name (property bindings, queued calls).
    qRegisterMetaType<QList<QColor>>("QList<QColor>");
}

void ColorChooser::setColors(const QList<QColor>& colours)
{
    if (!m_popup)
        return;
    m_popup->grid()->setColors(colours);
    m_popup->adjustSize();
}

void ColorChooser::setColor(const QColor& colour)
{
    m_swatch.setColor(colour);
    if (m_popup)
        m_popup->grid()->setColor(colour);
}

QColor ColorChooser::color() const
{
    return m_popup ? m_popup->grid()->color() : QColor();
}

QPoint ColorChooser::popupPosition(int y) const
{
    // With an owner 40 wide, an image 16 wide, y 20 and a popup 60 high, the corner is the owner's
    // point (36, 20) moved up by 30.
    const QPoint anchor = m_owner->mapToGlobal(QPoint(m_owner->width() / 2 + m_swatch.pixmap().width(), y));
    return anchor - QPoint(0, m_popup ? m_popup->height() / 2 : 0);
}

void ColorChooser::showPopup(int y)
{
    if (!m_popup)
        return;
    m_popup->move(popupPosition(y));
    m_popup->show();
}

void ColorChooser::paint()
{
    // A painter on a widget works only during its paintEvent, so owners call this from there.
    QPainter painter(m_owner);
    m_swatch.paint(&painter, m_owner->rect());
}
