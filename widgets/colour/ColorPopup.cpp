/*
 * Choosing a cell only closes the window; the colour is read from the grid in the close event, so
 * the one signal also serves a close without a choice.
 */
#include "widgets/colour/ColorPopup.h"

#include "widgets/colour/ColorGrid.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QVBoxLayout>

ColorPopup::ColorPopup(QWidget* parent)
    : QWidget(parent, Qt::Popup)
    , m_grid(new ColorGrid(this, 1, 10))
{
    m_grid->setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addWidget(m_grid);
    connect(m_grid, &QWellArray::selected, this, &QWidget::close);
}

void ColorPopup::closeEvent(QCloseEvent* event)
{
    emit aboutToClose(m_grid->color());
    event->accept();
}
