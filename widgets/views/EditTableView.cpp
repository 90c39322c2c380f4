/*
 * Makes the protected state() of the view available as a question.
 */
#include "widgets/views/EditTableView.h"

EditTableView::EditTableView(QWidget* parent)
    : QTableView(parent)
{}

bool EditTableView::isEditing() const
{
    return state() == QAbstractItemView::EditingState;
}
