#pragma once

#include "records/user/UserData.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QList>
#include <QtCore/QStringList>

// The users behind the user pickers: every user with a check box (to choose), or only the selected
// ones (to view), each with its name and small picture. Main thread; a picture is fetched from the
// files service on first use, blocking.
class UsersModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit UsersModel(QObject* parent = nullptr);
    ~UsersModel() override;

    // Takes the users once: a model that holds users already ignores the call.
    void setUsers(const QList<Quarn::UserData>& users);
    // Every user with a check box, or only the selected ones.
    void setCheckable(bool checkable);
    bool isCheckable() const;
    // Matched case-sensitively against the user names.
    void setSelectedUserNames(const QStringList& names);
    QStringList selectedUserNames() const;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display: the name; decoration: the picture, at most 20 x 18; check state while checkable.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Checking adds the row's name to the selected names, unchecking removes every copy of it; any
    // edit of a cell of the model is announced and true, a cell outside it false.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    class UsersModelPrivate;
    UsersModelPrivate* d;
};
