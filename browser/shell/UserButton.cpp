/*
 * Shows a user on a push button whose text and picture come from one stored record. setUser() and
 * an accepted details dialog both replace that record and call refresh(), which draws at once with
 * what is there. If the record names a picture but does not hold it, a fetch runs meanwhile and
 * the button is drawn again when the picture arrives.
 */
#include "browser/shell/UserButton.h"

#include "browser/shell/UserDetailsDialog.h"
#include "browser/shell/UserPictureFetch.h"
#include "widgets/metadata/MetadataArtwork.h"

#include <QtGui/QIcon>
#include <QtGui/QPixmap>

class UserButton::UserButtonPrivate : public QObject
{
    Q_OBJECT

public:
    explicit UserButtonPrivate(UserButton* q)
        : QObject(q)
        , q(q)
    {}

    UserButton* const q;
    Quarn::UserData user;
    // The record's picture, fetched while the button shows the default one.
    UserPictureFetch* pictureFetch = new UserPictureFetch(this);

    void refresh()
    {
        q->setText(user.fullName().isEmpty() ? user.username() : user.fullName());
        q->setToolTip(UserButton::tr("Your user details"));
        // Drops the handler of an earlier refresh, so that handlers do not pile up on the shared
        // fetch and a late picture of the previous record goes nowhere.
        pictureFetch->disconnect(this);
        if (user.thumbnailImage().isNull() && pictureFetch->fetch(user.thumbnail())) {
            const QString path = user.thumbnail();
            connect(pictureFetch, &UserPictureFetch::fetched, this, [this, path](const QImage& fetched) {
                if (fetched.isNull() || user.thumbnail() != path || !user.thumbnailImage().isNull())
                    return;
                // A picture loaded for showing is not a change of the record.
                user.setThumbnailImage(fetched);
                user.unmarkFieldSet(Quarn::UserData::FieldThumbnail);
                showPicture();
            });
        }
        showPicture();
    }

    void showPicture()
    {
        QImage picture = user.thumbnailImage();
        const QImage fallback = UserButton::defaultPicture();
        // A picture is only ever scaled down: with a default of 20 x 18, one of 120 x 120 becomes
        // 18 x 18, while one of 16 x 16 stays as it is.
        if (picture.isNull())
            picture = fallback;
        else if (picture.width() > fallback.width() || picture.height() > fallback.height())
            picture = picture.scaled(fallback.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        q->setIcon(QIcon(QPixmap::fromImage(picture)));
        q->setIconSize(picture.size());
    }

public slots:
    void onClicked()
    {
        if (user.userID() <= 0)
            return;
        // exec() runs an event loop of its own, so a running fetch can still fill `user`
        // meanwhile. The dialog edits its copy, which replaces the record only on acceptance.
        UserDetailsDialog dialog(nullptr);
        dialog.setUser(user);
        if (dialog.exec() != QDialog::Accepted)
            return;
        user = dialog.user();
        refresh();
    }
};

UserButton::UserButton(QWidget* parent)
    : QPushButton(parent)
    , d(new UserButtonPrivate(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, d, &UserButtonPrivate::onClicked);
}

UserButton::~UserButton() = default;

void UserButton::setUser(const Quarn::UserData& user)
{
    d->user = user;
    d->refresh();
}

Quarn::UserData UserButton::user() const
{
    return d->user;
}

QImage UserButton::defaultPicture()
{
    // Loaded once, on the first call, with the artwork initialised before the resource path is
    // read.
    static const QImage picture = [] {
        Widgets::initMetadataArtwork();
        return QImage(QStringLiteral(":/users/user_small"));
    }();
    return picture;
}

#include "UserButton.moc"
