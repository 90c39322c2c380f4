#pragma once

#include <QtCore/QStringList>
#include <QtWidgets/QComboBox>

// A combo box whose items carry check boxes. Its popup stays open while items are ticked, and it
// shows the ticked items joined by ", ". The check states live in the items of a
// QStandardItemModel (the combo box's own); with another model nothing is ever ticked.
class CheckListComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit CheckListComboBox(QWidget* parent = nullptr);

    void showPopup() override;
    void hidePopup() override;

    // Texts of the ticked items, in row order.
    QStringList checkedItems() const;
    // Of each ticked item its Qt::UserRole data as text, or its text when that is empty.
    QStringList checkedValues() const;
    // Ticks the items whose text, or else whose Qt::UserRole data as text, the list holds (case
    // sensitive) and unticks the others.
    void setCheckedItems(const QStringList& items);

signals:
    void popupClosed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
