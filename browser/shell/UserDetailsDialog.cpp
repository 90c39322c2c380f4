/*
 * Builds the form in the constructor, fills it from a copy of the record in setUser() and writes
 * it back to that copy in accept(). In between the widgets alone hold the edits, so user() does
 * not show them before OK is pressed. A picture missing from the record is fetched while the
 * dialog is open and goes to the label, not into the record. Whether OK closes the dialog depends
 * on the record's set fields and on the service's answer.
 */
#include "browser/shell/UserDetailsDialog.h"

#include "browser/shell/UserPictureFetch.h"
#include "core/image/Thumbnails.h"
#include "services/metadata/QuarnAPI.h"
#include "widgets/general/ControlTexts.h"
#include "widgets/general/ImageLabel.h"

#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

#include <utility>

class UserDetailsDialog::UserDetailsDialogPrivate : public QObject
{
public:
    explicit UserDetailsDialogPrivate(UserDetailsDialog* q)
        : QObject(q)
    {}

    Quarn::UserData user;
    UserPictureFetch* pictureFetch = new UserPictureFetch(this);
    // The widgets are created in the dialog's constructor with the dialog as their parent; these
    // pointers do not own them.
    ImageLabel* thumbnail = nullptr;
    QLineEdit* userName = nullptr;
    QLineEdit* password = nullptr;
    QLineEdit* confirmPassword = nullptr;
    QLineEdit* displayName = nullptr;
    QLineEdit* email = nullptr;
    QLineEdit* status = nullptr;
};

UserDetailsDialog::UserDetailsDialog(QWidget* parent)
    : QDialog(parent)
    , d(new UserDetailsDialogPrivate(this))
{
    setWindowTitle(tr("User Details"));
    resize(290, 300);
    auto* layout = new QVBoxLayout(this);
    auto* pictureRow = new QHBoxLayout;
    d->thumbnail = new ImageLabel(this);
    d->thumbnail->setObjectName(QStringLiteral("label_thumbnail"));
    d->thumbnail->setMinimumSize(120, 120);
    d->thumbnail->setAlignment(Qt::AlignCenter);
    d->thumbnail->setText(tr("(drop image here or click to set)"));
    pictureRow->addStretch();
    pictureRow->addWidget(d->thumbnail);
    pictureRow->addStretch();
    layout->addLayout(pictureRow);
    auto* form = new QFormLayout;
    // Makes one labelled line edit, owned by the dialog, and returns it so that the caller can
    // keep it in `d`. The object name lets it be found with findChild().
    const auto addRow = [this, form](const QString& label, const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        form->addRow(label, edit);
        return edit;
    };
    d->userName = addRow(tr("User name:"), "lineEdit_userName");
    d->password = addRow(tr("Password:"), "lineEdit_password");
    d->confirmPassword = addRow(tr("Confirm:"), "lineEdit_confirm_password");
    d->displayName = addRow(tr("Display name:"), "lineEdit_displayName");
    d->email = addRow(tr("Email:"), "lineEdit_email");
    d->status = addRow(tr("Status:"), "lineEdit_status");
    d->password->setEchoMode(QLineEdit::Password);
    d->confirmPassword->setEchoMode(QLineEdit::Password);
    layout->addLayout(form);
    layout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    // The form's controls with their tool tips; the fields are named by their labels.
    const std::pair<QWidget*, Widgets::ControlTexts> explained[] = {
        {d->thumbnail,
         {QT_TRANSLATE_NOOP("UserDetailsDialog", "Your picture"),
          QT_TRANSLATE_NOOP("UserDetailsDialog", "Your picture: drop an image here or click to choose one")}},
        {d->userName,
         {nullptr, QT_TRANSLATE_NOOP("UserDetailsDialog", "The name you log in with; it cannot be changed here")}},
        {d->password, {nullptr, QT_TRANSLATE_NOOP("UserDetailsDialog", "Your password; it cannot be changed here")}},
        {d->confirmPassword, {nullptr, QT_TRANSLATE_NOOP("UserDetailsDialog", "Your password once more")}},
        {d->displayName, {nullptr, QT_TRANSLATE_NOOP("UserDetailsDialog", "The name others see for you")}},
        {d->email, {nullptr, QT_TRANSLATE_NOOP("UserDetailsDialog", "Your email address, as name@example.com")}},
        {d->status, {nullptr, QT_TRANSLATE_NOOP("UserDetailsDialog", "A short line others see beside your name")}},
        {buttons->button(QDialogButtonBox::Ok),
         {nullptr, QT_TRANSLATE_NOOP("UserDetailsDialog", "Store your details and close")}},
    };
    // QT_TRANSLATE_NOOP only marks a string for extraction and yields it untranslated, so the
    // context goes along here. It has to be the same name the strings were marked with, or a
    // lookup finds no translation.
    for (const auto& [control, texts] : explained)
        Widgets::applyControlTexts(control, "UserDetailsDialog", texts);
    // OK runs the overridden accept(), which may leave the dialog open; Cancel closes it without
    // touching the record.
    connect(buttons, &QDialogButtonBox::accepted, this, &UserDetailsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &UserDetailsDialog::reject);
    layout->addWidget(buttons);
}

UserDetailsDialog::~UserDetailsDialog() = default;

void UserDetailsDialog::setUser(const Quarn::UserData& user)
{
    d->user = user;
    d->userName->setText(user.username());
    d->displayName->setText(user.fullName());
    d->email->setText(user.email());
    d->status->setText(user.status());
    // A fixed text, so the number of masking characters says nothing about the real password.
    // accept() reads neither of the two fields.
    d->password->setText(passwordPlaceholder());
    d->confirmPassword->setText(passwordPlaceholder());
    // The picture the tool bar shows already, or one from the files server while the dialog is open.
    d->pictureFetch->disconnect(d);
    // A picture already in the record is shown without a request. When fetch() returns false no
    // signal will follow, so no handler is connected and the label keeps its text.
    if (!user.thumbnailImage().isNull()) {
        d->thumbnail->setImage(QPixmap::fromImage(user.thumbnailImage()));
    } else if (d->pictureFetch->fetch(user.thumbnail())) {
        // Said to a screen reader too, by the picture's name, until the picture is there.
        d->thumbnail->setText(tr("Loading the picture…"));
        d->thumbnail->setAccessibleName(tr("Loading the picture…"));
        connect(d->pictureFetch, &UserPictureFetch::fetched, d, [this](const QImage& picture) {
            // A failed fetch arrives here too, with a null picture, so the loading text and the
            // accessible name are put back before the picture is looked at.
            d->thumbnail->setText(tr("(drop image here or click to set)"));
            d->thumbnail->setAccessibleName(tr("Your picture"));
            // An image the user has put in while the fetch ran wins over the fetched one.
            if (!picture.isNull() && d->thumbnail->changedImage().isNull())
                d->thumbnail->setImage(QPixmap::fromImage(picture));
        });
    }
    d->userName->setEnabled(false);
    d->password->setEnabled(false);
    d->confirmPassword->setEnabled(false);
}

Quarn::UserData UserDetailsDialog::user() const
{
    return d->user;
}

// After a refused update OK can be pressed again: `d->user` still holds the values of the first
// try, and the fields are written over them before the next call.
void UserDetailsDialog::accept()
{
    // A null image means the user has set none, and the record's picture is left alone. A new one
    // is passed through scaleThumbnail() before it enters the record.
    const QPixmap chosen = d->thumbnail->changedImage();
    if (!chosen.isNull())
        d->user.setThumbnailImage(scaleThumbnail(chosen.toImage()));
    // The text fields are written back whether edited or not, the locked user name included.
    // Surrounding blanks go: " Ann " is stored as "Ann".
    d->user.setUsername(d->userName->text().trimmed());
    d->user.setFullName(d->displayName->text().trimmed());
    d->user.setEmail(d->email->text().trimmed());
    d->user.setStatus(d->status->text().trimmed());
    // Asked after the setters have run, so that it covers the edits just written as well as fields
    // already marked when the record came in. With none set, no request is made.
    if (!d->user.hasSetFields()) {
        QDialog::accept();
        return;
    }
    // A refusal stays open with the user's edits; the reason is in the client's log and last error.
    if (QuarnAPI::client()->updateUser(d->user))
        QDialog::accept();
}
