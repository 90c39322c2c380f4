#pragma once

#include "records/user/UserData.h"

#include <QtWidgets/QPushButton>

// The toolbar button that shows who is logged in: the display name (else the user name) and a small
// picture. A click opens the user details dialog for the record; an accepted dialog's record becomes
// the button's.
class UserButton : public QPushButton
{
    Q_OBJECT

public:
    explicit UserButton(QWidget* parent = nullptr);
    ~UserButton() override;

    // Keeps a copy and refreshes the face; a picture fetched for the record is not counted as a
    // change of it.
    void setUser(const Quarn::UserData& user);
    Quarn::UserData user() const;

    // The picture shown when the user has none: 20 x 18 pixels.
    static QImage defaultPicture();

private:
    class UserButtonPrivate;
    UserButtonPrivate* d; // a QObject child
};
