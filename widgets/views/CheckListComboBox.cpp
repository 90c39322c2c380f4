/*
 * Turns the combo box's popup into a tick list by catching mouse releases before the view handles
 * them. eventFilter flips the item's check state and reports the row through activated;
 * checkedItems and checkedValues read the states back from the model each time, so no second copy
 * has to be kept in step. paintEvent and setCheckedItems build the displayed text from
 * checkedItems.
 */
#include "widgets/views/CheckListComboBox.h"

#include "widgets/WidgetsLogging.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QStyleOptionComboBox>
#include <QtWidgets/QStylePainter>

namespace {

const QString checkListSeparator = QStringLiteral(", ");

} // namespace

CheckListComboBox::CheckListComboBox(QWidget* parent)
    : QComboBox(parent)
{
    // Mouse events arrive at the viewport, other events at the view itself, so both are watched.
    // Only the view present now gets the filter; one installed later with setView would not have
    // it.
    view()->installEventFilter(this);
    view()->viewport()->installEventFilter(this);
}

void CheckListComboBox::showPopup()
{
    // Done at each opening because items may have been added since the last one. Check states
    // already set are kept.
    if (auto* items = qobject_cast<QStandardItemModel*>(model())) {
        for (int row = 0; row < items->rowCount(); ++row) {
            if (QStandardItem* item = items->item(row))
                item->setCheckable(true);
        }
    }
    QComboBox::showPopup();
}

void CheckListComboBox::hidePopup()
{
    QComboBox::hidePopup();
    // Sent after the base class has hidden the popup, so a receiver finds it closed.
    emit popupClosed();
}

QStringList CheckListComboBox::checkedItems() const
{
    QStringList texts;
    if (auto* items = qobject_cast<QStandardItemModel*>(model())) {
        for (int row = 0; row < items->rowCount(); ++row) {
            const QStandardItem* item = items->item(row);
            if (item && item->checkState() == Qt::Checked)
                texts.append(item->text());
        }
    }
    return texts;
}

QStringList CheckListComboBox::checkedValues() const
{
    QStringList values;
    if (auto* items = qobject_cast<QStandardItemModel*>(model())) {
        for (int row = 0; row < items->rowCount(); ++row) {
            const QStandardItem* item = items->item(row);
            // A partially checked item does not count as ticked.
            if (!item || item->checkState() != Qt::Checked)
                continue;
            const QString data = item->data(Qt::UserRole).toString();
            qCDebug(Widgets::lcViews) << "item:" << data << item->text();
            // A ticked item "Red" with the data "r" gives "r"; without data it gives "Red".
            values.append(data.isEmpty() ? item->text() : data);
        }
    }
    return values;
}

void CheckListComboBox::setCheckedItems(const QStringList& checked)
{
    if (auto* items = qobject_cast<QStandardItemModel*>(model())) {
        for (int row = 0; row < items->rowCount(); ++row) {
            QStandardItem* item = items->item(row);
            if (!item)
                continue;
            const bool ticked = checked.contains(item->text()) || checked.contains(item->data(Qt::UserRole).toString());
            item->setCheckable(true);
            item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        }
    }
    // Matters for an editable combo box only; otherwise paintEvent supplies the text.
    setEditText(checkedItems().join(checkListSeparator));
}

// A release in the popup ticks or unticks the item and keeps the popup open.
bool CheckListComboBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::MouseButtonRelease || (watched != view() && watched != view()->viewport()))
        return QComboBox::eventFilter(watched, event);
    QModelIndex index = view()->currentIndex();
    // The current index follows the pointer but stays behind when it leaves the items: a release
    // on the empty part of the list changes nothing.
    if (watched == view()->viewport())
        index = view()->indexAt(static_cast<QMouseEvent*>(event)->pos());
    // The release is swallowed here too; passed on, it could close the popup.
    if (!index.isValid())
        return true;
    if (auto* items = qobject_cast<QStandardItemModel*>(model())) {
        if (QStandardItem* item = items->item(index.row(), index.column()))
            item->setCheckState(item->checkState() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
    }
    // The current index is left as it was: activated only tells which row was clicked.
    emit activated(index.row());
    return true;
}

void CheckListComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Has to follow initStyleOption, which fills in the current item's text.
    option.currentText = checkedItems().join(checkListSeparator);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
