/*
 * Forwards a plain widget's colour calls to its ColorChooser, which holds the swatch and the
 * popup. The popup opens on request, without a checked state to keep; when it closes, its colour
 * goes to the swatch and editingFinished follows.
 */
#include "widgets/colour/ColorEditor.h"

#include "widgets/colour/ColorPopup.h"

ColorEditor::ColorEditor(QWidget* parent)
    : QWidget(parent)
    , m_chooser(this)
{
    setFocusPolicy(Qt::StrongFocus);
    connect(m_chooser.popup(), &ColorPopup::aboutToClose, this, &ColorEditor::onPopupAboutToClose);
}

QColor ColorEditor::color() const
{
    return m_chooser.color();
}

QColor ColorEditor::shownColor() const
{
    return m_chooser.shownColor();
}

ColorPopup* ColorEditor::popup() const
{
    return m_chooser.popup();
}

QPoint ColorEditor::popupPosition() const
{
    return m_chooser.popupPosition(height() / 2);
}

void ColorEditor::showPopup()
{
    m_chooser.showPopup(height() / 2);
}

void ColorEditor::setColors(const QList<QColor>& colors)
{
    m_chooser.setColors(colors);
}

void ColorEditor::setColor(const QColor& c)
{
    m_chooser.setColor(c);
}

void ColorEditor::setPixmap(const QPixmap& p)
{
    m_chooser.swatch().setPixmap(p);
}

void ColorEditor::onPopupAboutToClose(const QColor& color)
{
    // The swatch is updated before the signal, so a listener that reads shownColor() gets the new
    // colour.
    m_chooser.swatch().setColor(color);
    update();
    emit editingFinished();
}

void ColorEditor::paintEvent(QPaintEvent*)
{
    m_chooser.paint();
}
