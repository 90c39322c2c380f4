/*
 * Ties a checkable button to a colour popup so that checked means open. A click toggles the button
 * and then opens or closes the popup; the popup's aboutToClose unchecks it again, and the colour
 * it carries goes to the swatch before editingFinished tells listeners.
 */
#include "widgets/colour/ColorButton.h"

#include "widgets/colour/ColorPopup.h"

ColorButton::ColorButton(QWidget* parent)
    : QPushButton(parent)
    , m_chooser(this)
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    connect(m_chooser.popup(), &ColorPopup::aboutToClose, this, &ColorButton::onPopupAboutToClose);
    connect(this, &QPushButton::clicked, this, &ColorButton::onButtonClicked);
}

QColor ColorButton::color() const
{
    return m_chooser.color();
}

QColor ColorButton::shownColor() const
{
    return m_chooser.shownColor();
}

ColorPopup* ColorButton::popup() const
{
    return m_chooser.popup();
}

QPoint ColorButton::popupPosition() const
{
    return m_chooser.popupPosition(height());
}

void ColorButton::setColors(const QList<QColor>& colors)
{
    m_chooser.setColors(colors);
}

void ColorButton::setColor(const QColor& c)
{
    m_chooser.setColor(c);
    update();
}

void ColorButton::setPixmap(const QPixmap& p)
{
    m_chooser.swatch().setPixmap(p);
}

void ColorButton::onButtonClicked(bool checked)
{
    if (checked)
        m_chooser.showPopup(height());
    else if (m_chooser.popup())
        m_chooser.popup()->close();
}

void ColorButton::onPopupAboutToClose(const QColor& color)
{
    // setChecked emits toggled but not clicked, so onButtonClicked does not run again and close
    // the popup a second time.
    setChecked(false);
    m_chooser.swatch().setColor(color);
    update();
    emit editingFinished();
}

void ColorButton::paintEvent(QPaintEvent*)
{
    m_chooser.paint();
}
