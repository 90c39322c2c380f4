#include "browser/projects/EntryItemBase.h"

#include "browser/BrowserLogging.h"
#include "browser/projects/FolderItem.h"
#include "browser/projects/ProjectItem.h"
#include "browser/projects/ProjectUser.h"
#include "core/image/PixmapEffects.h"
#include "core/image/Thumbnails.h"
#include "records/sequence/SequenceData.h"
#include "services/json/JSONClient.h"
#include "services/messages/SystemMessage.h"
#include "services/messages/SystemMessageHandler.h"
#include "services/metadata/QuarnAPI.h"

#include <QtCore/QSize>
#include <QtCore/QVariantMap>
#include <QtGui/QPen>

namespace {

// Loaded once per process.
const QPixmap& padlockPixmap(EntryItemBase::LockState state)
{
    static const QPixmap free(QStringLiteral(":/padlock/yellow"));
    static const QPixmap mine(QStringLiteral(":/padlock/green"));
    static const QPixmap other(QStringLiteral(":/padlock/red"));
    switch (state) {
    case EntryItemBase::LockState::CurrentUser:
        return mine;
    case EntryItemBase::LockState::OtherUser:
        return other;
    case EntryItemBase::LockState::Free:
        break;
    }
    return free;
}

} // namespace

EntryItemBase::EntryItemBase(const Quarn::ProjectEntryData& entry, TreeItem* parent)
    : TreeItem(Kind::Entry, true, parent)
    , m_entry(entry)
{}

EntryItemBase::~EntryItemBase() = default;

Qt::ItemFlags EntryItemBase::flags(int column) const
{
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
    if (!isLocked() && column == NameColumn)
        result |= Qt::ItemIsEditable;
    return result;
}

QVariant EntryItemBase::data(int column, int role) const
{
    if (isSequenceEntry()) {
        const LockState state = lockState();
        if (column == LockColumn && role == Qt::DecorationRole)
            return padlockPixmap(state);
        if (column == LockColumn && role == Qt::SizeHintRole)
            return QSize(20, 20);
        if (column == LockOwnerColumn && (role == Qt::DisplayRole || role == Qt::EditRole))
            return state == LockState::OtherUser ? QVariant(m_entry.owner().name()) : QVariant();
        // The padlock's colour in words: the lock cell's text and the name's description.
        if ((column == LockColumn && role == Qt::AccessibleTextRole)
            || (column == NameColumn && role == Qt::AccessibleDescriptionRole))
            return lockText(state);
    }
    return baseData(column, role);
}

bool EntryItemBase::isLocked() const
{
    if (isSequenceEntry())
        return lockState() != LockState::CurrentUser;
    return TreeItem::isLocked();
}

bool EntryItemBase::removeFromServer()
{
    if (!QuarnAPI::client()->deleteProjectEntry(projectEntryData()))
        return failWith(tr("The entry could not be removed from the project."));
    return true;
}

void EntryItemBase::storeParent()
{
    if (!ancestorOfKind(Kind::Project))
        return;
    Quarn::ProjectEntryData record = projectEntryData();
    if (record.projectEntryID() <= 0)
        return;
    const int parentId = record.parentFolderID();
    // Set away and back, so that the unchanged value is marked and sent.
    record.setParentFolderID(-2);
    record.setParentFolderID(parentId);
    if (!QuarnAPI::client()->updateProjectEntry(record))
        qCWarning(Browser::lcProjects) << "EntryItemBase::storeParent: the server kept entry" << projectEntryId()
                                       << "where it was";
}

void EntryItemBase::updateProjectId()
{
    m_entry.setProjectID(treeProjectId());
    TreeItem::updateProjectId();
}

bool EntryItemBase::isSequenceEntry() const
{
    return m_entry.itemKind() == Quarn::ProjectEntryData::KindSequence;
}

Quarn::ProjectEntryData EntryItemBase::projectEntryData() const
{
    Quarn::ProjectEntryData record = m_entry;
    record.setOwner(Browser::ProjectUser::currentOwner());
    const TreeItem* folder = parentItem() ? parentItem()->ancestorOfKind(Kind::Folder) : nullptr;
    if (folder) {
        const Quarn::FolderData folderRecord = static_cast<const FolderItem*>(folder)->folderData();
        record.setParentFolderID(folderRecord.projectFolderID());
        record.setProjectID(folderRecord.projectID());
    } else {
        record.setParentFolderID(-1);
        record.setProjectID(treeProjectId());
    }
    return record;
}

void EntryItemBase::setLockOwner(const Quarn::Owner& owner)
{
    m_entry.setOwner(owner);
}

void EntryItemBase::applyRename(const QString&)
{}

QString EntryItemBase::lockText(LockState state) const
{
    switch (state) {
    case LockState::CurrentUser:
        return tr("Locked by you");
    case LockState::OtherUser:
        return tr("Locked by %1").arg(m_entry.owner().name());
    case LockState::Free:
        break;
    }
    return tr("Not locked");
}

EntryItemBase::LockState EntryItemBase::lockState() const
{
    const Quarn::Owner owner = m_entry.owner();
    if (owner.id() == -1)
        return LockState::Free;
    return owner.id() == Browser::ProjectUser::currentId() ? LockState::CurrentUser : LockState::OtherUser;
}

int EntryItemBase::treeProjectId() const
{
    const TreeItem* project = ancestorOfKind(Kind::Project);
    return project ? static_cast<const ProjectItem*>(project)->projectId() : -1;
}

bool EntryItemBase::toggleLock()
{
    Quarn::SequenceData sequence;
    sequence.setSequenceID(m_entry.itemID());
    switch (lockState()) {
    case LockState::Free:
        if (!QuarnAPI::client()->acquireSequence(sequence, Browser::ProjectUser::currentName()))
            return failWith(tr("The sequence could not be locked."));
        setLockOwner(Browser::ProjectUser::currentOwner());
        return true;
    case LockState::OtherUser:
        // Only an administrator may force another user's lock open.
        if (!Browser::ProjectUser::isAdministrator())
            return false;
        Q_FALLTHROUGH();
    case LockState::CurrentUser:
        if (!QuarnAPI::client()->releaseSequence(sequence))
            return failWith(tr("The sequence could not be unlocked."));
        setLockOwner(Quarn::Owner(QString(), -1));
        return true;
    }
    return false;
}

void EntryItemBase::announceRename(const QString& name) const
{
    const QVariantMap payload{{QStringLiteral("project_id"), m_entry.projectID()},
                              {QStringLiteral("project_entry_id"), m_entry.projectEntryID()},
                              {QStringLiteral("name"), name}};
    SystemMessageHandler* dispatcher = messageDispatcher();
    (dispatcher ? dispatcher : SystemMessageHandler::systemMessages())
        ->sendMessage(SystemMessage(QStringLiteral("project:entry:renamed"), payload));
}

QPixmap EntryItemBase::cachedIcon() const
{
    if (!m_iconMade) {
        m_icon = makeIcon();
        m_iconMade = true;
    }
    return m_icon;
}

void EntryItemBase::dropCachedIcon()
{
    m_icon = QPixmap();
    m_iconMade = false;
}

QPixmap EntryItemBase::makeIcon() const
{
    return QPixmap();
}

QPixmap EntryItemBase::borderedPixmap(const QPixmap& pixmap)
{
    QPixmap copy = pixmap;
    drawPixmapBorder(&copy, QPen(QColor(135, 135, 135), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    return copy;
}

QImage EntryItemBase::serviceThumbnail(const QImage& fetched)
{
    if (fetched.isNull() && Util::JSONClient::lastHttpStatus() == 404)
        return blankThumbnailImage();
    return fetched;
}
