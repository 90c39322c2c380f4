#pragma once

#include "records/user/UserData.h"

#include <QtWidgets/QDialog>

// The logged-in user's own record: display name, email address, status text and picture are
// editable; the user name and the password are shown but locked. OK sends what changed to the
// metadata service at once and closes only when nothing changed or the service took the update.
class UserDetailsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit UserDetailsDialog(QWidget* parent = nullptr);
    ~UserDetailsDialog() override;

    // Keeps a copy and fills the fields; the picture is fetched from the record's picture path.
    void setUser(const Quarn::UserData& user);
    // The record being edited; after an accepted dialog, the stored one.
    Quarn::UserData user() const;

    // The masked text the two password fields show.
    static QString passwordPlaceholder() { return QStringLiteral("plumtree8316"); }

public slots:
    void accept() override;

private:
    class UserDetailsDialogPrivate;
    UserDetailsDialogPrivate* d; // a QObject child
};
