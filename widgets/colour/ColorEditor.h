#pragma once

#include "widgets/colour/ColorChooser.h"

#include <QtCore/QList>
#include <QtGui/QColor>
#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

// The cell editor form of the colour button: the table delegates create it, set the palette and the
// cell's colour, call showPopup and read color() when the popup has closed (editingFinished).
class ColorEditor : public QWidget
{
    Q_OBJECT

public:
    explicit ColorEditor(QWidget* parent = nullptr);

    QColor color() const;
    QColor shownColor() const;
    ColorPopup* popup() const;
    // Where the popup opens, in global coordinates.
    QPoint popupPosition() const;
    // Opens the popup beside the editor's middle.
    void showPopup();

signals:
    void editingFinished();

public slots:
    void setColors(const QList<QColor>& colors);
    // Stores the colour and makes its cell current; no repaint (the delegate shows the popup next).
    void setColor(const QColor& c);
    void setPixmap(const QPixmap& p);
    void onPopupAboutToClose(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColorChooser m_chooser;
};
