#pragma once

#include "widgets/colour/ColorPopup.h"
#include "widgets/colour/ColorSwatch.h"

#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtGui/QColor>
#include <QtGui/QPixmap>

class QWidget;

// What the colour button and the colour editor share: the swatch they paint and the popup they own
// (a child of the owner, so it lives as long as the owner).
class ColorChooser
{
public:
    explicit ColorChooser(QWidget* owner);

    ColorPopup* popup() const { return m_popup; }
    ColorSwatch& swatch() { return m_swatch; }
    QColor shownColor() const { return m_swatch.color(); }

    // Hands the palette to the popup's grid and resizes the popup to it.
    void setColors(const QList<QColor>& colours);
    // Shows the colour and makes its cell current when the palette has it.
    void setColor(const QColor& colour);
    // The colour of the grid's current cell; invalid when none.
    QColor color() const;
    // Opens the popup with its top-left corner at the owner's point (half its width plus the swatch
    // image's width, y), raised by half the popup's height.
    void showPopup(int y);
    // Where showPopup puts the popup's top-left corner, in global coordinates.
    QPoint popupPosition(int y) const;
    // Paints the swatch over the whole owner.
    void paint();

private:
    QWidget* m_owner;
    ColorSwatch m_swatch;
    QPointer<ColorPopup> m_popup;
};
