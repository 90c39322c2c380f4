/*
 * Reads, renames, deletes and draws a shared resource through a metadata client that belongs to
 * the calling thread. The record is fetched once on construction, and the name is then served from
 * that copy. A rename goes to the server first and reaches the copy only when it succeeds, while
 * applyRename() changes the copy alone.
 */
#include "browser/projects/SharedResouceItem.h"

#include "assets/user/CurrentUser.h"
#include "browser/projects/ProjectUser.h"
#include "services/metadata/MetadataJSONClient.h"
#include "services/metadata/QuarnAPI.h"

#include <memory>

namespace {

// Shared resources are reached with the current user's own credentials.
Metadata::JSONClient& sharedResourceClient()
{
    static thread_local std::unique_ptr<Metadata::JSONClient> client;
    static thread_local QPair<QString, QString> clientCredentials;
    const QPair<QString, QString> credentials = Assets::CurrentUser::credentials();
    // The client is built anew when the credentials differ from those it was made with. That
    // destroys the old one, so a returned reference must not be kept across calls.
    if (!client || clientCredentials != credentials) {
        client = std::make_unique<Metadata::JSONClient>(credentials);
        clientCredentials = credentials;
    }
    return *client;
}

} // namespace

SharedResouceItem::SharedResouceItem(const Quarn::ProjectEntryData& entry, TreeItem* parent)
    : EntryItemBase(entry, parent)
    , m_resource(sharedResourceClient().getSharedResource(entry.sharedResourceID()))
{}

SharedResouceItem::~SharedResouceItem() = default;

Qt::ItemFlags SharedResouceItem::flags(int column) const
{
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
    if (!isLocked() && (column == NameColumn || column == LockColumn))
        result |= Qt::ItemIsEditable;
    if (column == LockColumn && Browser::ProjectUser::isAdministrator())
        result |= Qt::ItemIsEditable;
    return result;
}

bool SharedResouceItem::setData(int column, const QVariant& value)
{
    if (column != NameColumn)
        return false;
    // The edit is made on a copy, so a failed update leaves the shown name as it was.
    Quarn::SharedResourceData record = m_resource;
    record.setName(value.toString());
    if (record.hasSetFields() && !sharedResourceClient().updateSharedResource(record))
        return failWith(tr("The shared resource could not be renamed."));
    m_resource = record;
    m_resource.clearSetFields();
    return true;
}

bool SharedResouceItem::removeFromServer()
{
    // The entry goes first: when that fails, the resource itself is left alone.
    if (!EntryItemBase::removeFromServer())
        return false;
    if (m_resource.id() > 0)
        sharedResourceClient().deleteSharedResource(m_resource);
    return true;
}

bool SharedResouceItem::alwaysMatchesFilter() const
{
    return true;
}

QPixmap SharedResouceItem::icon() const
{
    return cachedIcon();
}

QPixmap SharedResouceItem::makeIcon() const
{
    // A null pixmap stands for no picture, whether no thumbnail is named or its image came back
    // null.
    if (m_resource.thumbnail().isEmpty())
        return QPixmap();
    const QImage image = serviceThumbnail(sharedResourceClient().getThumbnail(m_resource.thumbnail()));
    if (image.isNull())
        return QPixmap();
    return borderedPixmap(QPixmap::fromImage(image));
}

QString SharedResouceItem::displayName() const
{
    return m_resource.id() > 0 ? m_resource.name() : QString();
}

void SharedResouceItem::applyRename(const QString& name)
{
    m_resource.setName(name);
    m_resource.clearSetFields();
}
