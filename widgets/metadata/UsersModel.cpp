/*
 * A flat one-column model of users with two views of the same data: all users with check boxes
 * while checkable, otherwise only the selected ones. rowCount() and userAt() both switch on that
 * flag and must agree on what a row means. Changes of users, mode or selection therefore reset the
 * model, while a single tick is announced through dataChanged. Avatars are fetched when a view
 * first asks for them.
 */
#include "widgets/metadata/UsersModel.h"

#include "services/json/JSONClient.h"
#include "services/metadata/FailedFetches.h"
#include "services/metadata/QuarnAPI.h"
#include "widgets/metadata/MetadataArtwork.h"

#include <QtCore/QMap>
#include <QtGui/QImage>

class UsersModel::UsersModelPrivate : public QObject
{
public:
    explicit UsersModelPrivate(UsersModel* model)
        : QObject(model)
    {}

    // Finds the user shown in a row. Outside the checkable mode it counts selected users in the
    // order of users, not of selected: with users a, b, c, d and selected [d, b], row 0 is b and
    // row 1 is d.
    const Quarn::UserData& userAt(int row) const
    {
        // Static because the function returns a reference; it stands in for a row that matches no
        // user.
        static const Quarn::UserData noUser;
        if (checkable)
            return row >= 0 && row < users.size() ? users.at(row) : noUser;
        int found = 0;
        for (const Quarn::UserData& user : users) {
            if (selected.contains(user.username())) {
                if (found == row)
                    return user;
                ++found;
            }
        }
        return noUser;
    }

    static const QImage& defaultPicture()
    {
        static const QImage picture = [] {
            Widgets::initMetadataArtwork();
            return QImage(QStringLiteral(":/users/user_small"));
        }();
        return picture;
    }

    // Tries the cache, then the picture held in the user data, then the service. The fetch runs
    // inside data(), so the view waits for it while painting.
    QImage avatar(const Quarn::UserData& user)
    {
        const QImage& fallback = defaultPicture();
        const auto cached = pictures.constFind(user.username());
        if (cached != pictures.constEnd())
            return *cached;
        QImage picture = user.thumbnailImage();
        const QString path = user.thumbnail();
        Services::FailedFetches& failures = Services::FailedFetches::pictures();
        // The path is the key for failures, and a path still held back gives the default picture
        // without a request.
        if (picture.isNull() && !path.isEmpty() && failures.mayFetch(path)) {
            picture = QuarnAPI::client()->getThumbnail(path);
            // A service that refuses or is gone is asked again only after a while, not on every
            // repaint; a picture that is not there (404) is simply not there.
            if (picture.isNull() && Util::JSONClient::lastHttpStatus() != 404)
                failures.noteFailure(path);
            else
                failures.noteSuccess(path);
        }
        // The default picture is not put into the cache, so a later call can still find a real
        // one.
        if (picture.isNull())
            return fallback;
        // Only shrinks, to fit the default picture's size with the aspect kept; smaller pictures
        // stay as they are.
        if (picture.width() > fallback.width() || picture.height() > fallback.height())
            picture = picture.scaled(fallback.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        pictures.insert(user.username(), picture);
        return picture;
    }

    QList<Quarn::UserData> users;
    bool checkable = false;
    // Names in the order they were set or ticked. They may include names that match no entry in
    // users.
    QStringList selected;
    QMap<QString, QImage> pictures;
};

UsersModel::UsersModel(QObject* parent)
    : QAbstractItemModel(parent)
    , d(new UsersModelPrivate(this))
{}

UsersModel::~UsersModel() = default;

void UsersModel::setUsers(const QList<Quarn::UserData>& users)
{
    // Only the first non-empty list is taken; later calls change nothing.
    if (!d->users.isEmpty())
        return;
    beginResetModel();
    d->users = users;
    endResetModel();
}

void UsersModel::setCheckable(bool checkable)
{
    if (checkable == d->checkable)
        return;
    // The rows change their meaning and number: with 4 users and 2 selected, the count goes from 2
    // to 4. A reset makes views and proxies drop their old indexes.
    beginResetModel();
    d->checkable = checkable;
    endResetModel();
}

bool UsersModel::isCheckable() const
{
    return d->checkable;
}

void UsersModel::setSelectedUserNames(const QStringList& names)
{
    // Outside the checkable mode the selection decides which rows exist, so a plain dataChanged
    // would not do.
    beginResetModel();
    d->selected = names;
    endResetModel();
}

QStringList UsersModel::selectedUserNames() const
{
    return d->selected;
}

QModelIndex UsersModel::index(int row, int column, const QModelIndex& parent) const
{
    // Only the rows and the one column there are: views and proxies take any index made as real.
    return hasIndex(row, column, parent) ? createIndex(row, column) : QModelIndex();
}

QModelIndex UsersModel::parent(const QModelIndex&) const
{
    return QModelIndex();
}

int UsersModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: items have no children.
    if (parent.isValid())
        return 0;
    return d->checkable ? d->users.size() : d->selected.size();
}

int UsersModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant UsersModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant(false);
    if (index.column() != 0)
        return QVariant();
    const Quarn::UserData& user = d->userAt(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return user.username();
    case Qt::DecorationRole:
        return d->avatar(user);
    case Qt::CheckStateRole:
        if (d->checkable)
            return d->selected.contains(user.username()) ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    default:
        return QVariant();
    }
}

bool UsersModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // A cell outside the model (made by hand; index() hands out none) changes nothing and announces
    // nothing: views take an announced cell for a real one.
    if (!index.isValid() || !hasIndex(index.row(), index.column()))
        return false;
    if (role == Qt::CheckStateRole) {
        const QString name = d->userAt(index.row()).username();
        // Qt::Unchecked is 0 and converts to false; the other check states convert to true.
        // removeAll() also clears a name that is in the list more than once.
        if (value.toBool())
            d->selected.append(name);
        else
            d->selected.removeAll(name);
    }
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags UsersModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = QAbstractItemModel::flags(index);
    // Without this flag item views do not let the user toggle the box.
    if (d->checkable && index.isValid())
        result |= Qt::ItemIsUserCheckable;
    return result;
}
