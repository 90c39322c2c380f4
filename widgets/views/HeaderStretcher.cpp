/*
 * Recomputes the chosen section's width from the header's own width at each geometry update.
 */
#include "widgets/views/HeaderStretcher.h"

HeaderStretcher::HeaderStretcher(QWidget* parent, int column)
    : QHeaderView(Qt::Horizontal, parent)
    , m_column(column)
{}

HeaderStretcher::~HeaderStretcher() = default;

void HeaderStretcher::setStretchColumn(int column)
{
    m_column = column;
    updateGeometries();
}

void HeaderStretcher::updateGeometries()
{
    if (m_column < 0 || m_column >= count()) {
        QHeaderView::updateGeometries();
        return;
    }
    int others = 0;
    for (int section = 0; section < count(); ++section) {
        if (section != m_column && !isSectionHidden(section))
            others += sectionSize(section);
    }
    // At a width of 400 with others of 150 and 100 the column gets 150; at 300 it gets 80, not 50.
    resizeSection(m_column, qMax(width() - others, minimumStretchedWidth));
}
