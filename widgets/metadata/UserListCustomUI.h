#pragma once

#include "widgets/metadata/CustomUIWidget.h"

class QCheckBox;
class QListView;
class QPushButton;
class UsersModel;

// The users who may see a field: either everyone (the marker "_public_") or a chosen list of user names,
// picked from the metadata service's users.
class UserListCustomUI : public CustomUIWidget
{
    Q_OBJECT

public:
    // Fetches the users from the metadata service (blocking); none when it cannot be reached.
    explicit UserListCustomUI(QObject* parent = nullptr);

    // ["_public_"] while "Is Public" is ticked, else the chosen user names.
    QVariant value() const override;
    // A list holding "_public_" ticks "Is Public" and keeps the other names for when it is unticked.
    void setValue(const QVariant& value) override;
    int type() const override { return QMetaType::QStringList; }

private slots:
    void onIsPublicClicked();
    void onEditUsersClicked();

private:
    void updatePanel();

    QCheckBox* m_isPublic;
    QListView* m_list;
    QPushButton* m_edit;
    UsersModel* m_users;
    QStringList m_names;
};
