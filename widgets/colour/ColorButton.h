#pragma once

#include "widgets/colour/ColorChooser.h"

#include <QtCore/QList>
#include <QtGui/QColor>
#include <QtGui/QPixmap>
#include <QtWidgets/QPushButton>

// A checkable swatch that opens a colour popup while checked. Every close of the popup unchecks it,
// takes the popup's colour and emits editingFinished.
class ColorButton : public QPushButton
{
    Q_OBJECT

public:
    explicit ColorButton(QWidget* parent = nullptr);

    // The colour of the popup grid's current cell: the last one chosen, or the one setColor found in
    // the palette; invalid otherwise.
    QColor color() const;
    // The colour the swatch shows.
    QColor shownColor() const;
    ColorPopup* popup() const;
    // Where the popup opens, in global coordinates.
    QPoint popupPosition() const;

signals:
    void editingFinished();

public slots:
    void setColors(const QList<QColor>& colors);
    void setColor(const QColor& c);
    void setPixmap(const QPixmap& p);
    void onButtonClicked(bool checked);
    void onPopupAboutToClose(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ColorChooser m_chooser;
};
