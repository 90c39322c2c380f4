#pragma once

#include <QtWidgets/QTableView>

// A table that tells whether one of its editors is open.
class EditTableView : public QTableView
{
    Q_OBJECT

public:
    explicit EditTableView(QWidget* parent = nullptr);

    bool isEditing() const;
};
