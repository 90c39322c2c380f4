/*
 * Builds a tree of checkable rows from the selected assets and turns the checked rows back into
 * delete records. The constructor picks a builder by view type, runs prepareClip for every asset
 * to gather its online and backup groups, and only then calls build, which lays the groups out for
 * that view. A row stores only its own check state; what is shown and whether it is enabled are
 * worked out from the rows below and above it. clipsToDelete walks down from the top rows, cuts
 * off at unchecked ones and merges the rest into one record per asset.
 */
#include "archive/delete/AssetDeleteModel.h"

#include "archive/ArchiveLogging.h"
#include "archive/delete/AssetDelete.h"
#include "archive/delete/DeletePeers.h"
#include "core/text/FileSizeText.h"
#include "database/mediaspace/MediaSpaceRows.h"
#include "records/session/ServerInfo.h"
#include "rpc/archiveserver/VaulkServerProxy.h"
#include "widgets/metadata/ThumbnailPainters.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtGui/QPainter>

// The rows of the tree; internal to this file.
namespace ArchiveDeleteTree {

// The three status values are bits of statusFlags and are tested with &. The two kinds are plain
// values of backupType and are compared with ==.
const int statusOnline = 1;
const int statusArchived = 2;
const int statusProxy = 8;
const int kindDisk = 1;
const int kindTape = 2;

// One row: its text, picture, check state and, where it stands for an asset, the entry. A row owns
// its children and deletes them with itself, while parent is only a pointer back. Rows of this
// base class serve as path rows; subclasses override collect to say what a checked row adds to the
// record.
class DeleteTreeItem
{
public:
    // The types other than RootItem and GroupItemType stand for an asset, and clipCount counts
    // them. A new asset type has to be added there, and in hasSize if it stands for files.
    enum ItemType {
        RootItem = 0,
        ClipItemType = 1,
        ProxyItemType = 3,
        MetaDataItemType = 5,
        FileItemType = 7,
        DiskBackupItemType = 9,
        TapeBackupItemType = 10,
        GroupItemType = 14
    };

    // Stores the parent but does not enter the row in its children. DeleteModel::append does that,
    // and until then nothing in the tree owns the row.
    DeleteTreeItem(DeleteTreeItem* parent, const QString& name, const QPixmap& picture, int type)
        : parent(parent)
        , name(name)
        , type(type)
    {
        setIcon(picture);
    }
    virtual ~DeleteTreeItem() { qDeleteAll(children); }
    // A copy would hold the same child pointers and delete them a second time.
    DeleteTreeItem(const DeleteTreeItem&) = delete;
    DeleteTreeItem& operator=(const DeleteTreeItem&) = delete;

    // Called by collectChecked for a row that is not unchecked. Root and group rows keep this
    // empty version: they only decide whether the rows below are reached.
    virtual void collect(QList<ClipToDelete>& /*clips*/) {}

    void setIcon(const QPixmap& picture)
    {
        // A missing thumbnail leaves the icon as it is, without a frame around nothing.
        if (picture.isNull())
            return;
        icon = smallThumbnailIcon(picture);
        QPainter painter(&icon);
        painter.setPen(QPen(QBrush(QColor(135, 135, 135, 255)), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter.setBrush(Qt::NoBrush);
        // The outline of a rectangle drawn with a pen one pixel wide reaches one pixel past its
        // width. For an icon 24 pixels wide the rectangle is 23 wide, so the line covers pixels 0
        // to 23 and its right edge is not cut off.
        painter.drawRect(QRect(0, 0, icon.width() - 1, icon.height() - 1));
    }

    // Searches the siblings, so the cost grows with their number. The cast is there only because
    // the list holds non-const pointers; nothing is changed.
    int row() const { return parent ? parent->children.indexOf(const_cast<DeleteTreeItem*>(this)) : 0; }

    // Counts rows, not different assets: this row when it stands for an asset, plus all those
    // below. A clip row with a proxy row and a metadata row gives 1 + 1 + 1 = 3.
    int clipCount() const
    {
        int count = (type == ClipItemType || type == ProxyItemType || type == MetaDataItemType || type == FileItemType
                     || type == DiskBackupItemType || type == TapeBackupItemType)
            ? 1
            : 0;
        for (const DeleteTreeItem* child : children)
            count += child->clipCount();
        return count;
    }

    // Follows the first child down to a leaf, and that leaf decides for the whole row. In the clip
    // view the first row below a clip is its proxy or metadata, so the clip row shows "-" even
    // when file rows follow.
    bool hasSize() const
    {
        if (!children.isEmpty())
            return children.first()->hasSize();
        return type == FileItemType || type == DiskBackupItemType || type == TapeBackupItemType;
    }

    qint64 size()
    {
        // A row with an asset answers with the asset's own file size and does not look at its
        // children. A group adds up its children, so an asset with two file rows below the group
        // is counted twice.
        if (entry.isValid())
            return entry.fileSize();
        qint64 total = 0;
        for (DeleteTreeItem* child : children)
            total += child->size();
        return total;
    }

    // Looks at all levels below but not at the row itself; shownState tests that separately.
    bool hasUncheckedDescendant() const
    {
        for (const DeleteTreeItem* child : children)
            if (child->checkState != Qt::Checked || child->hasUncheckedDescendant())
                return true;
        return false;
    }

    // Goes up to and including the root, whose state starts as checked and is left alone by
    // setAll.
    bool hasUncheckedAncestor() const
    {
        for (const DeleteTreeItem* above = parent; above; above = above->parent)
            if (above->checkState != Qt::Checked)
                return true;
        return false;
    }

    // Derives what the check box shows without changing the stored state. A checked row with one
    // unchecked row three levels down shows as partially checked; an unchecked row shows as
    // unchecked whatever lies below it.
    int shownState() const
    {
        if (checkState == Qt::Unchecked)
            return Qt::Unchecked;
        return hasUncheckedDescendant() ? Qt::PartiallyChecked : Qt::Checked;
    }

    Qt::ItemFlags flags(const QModelIndex& index) const
    {
        Qt::ItemFlags flags = Qt::ItemIsSelectable;
        // The rows above decide this, not the row's own state. An unchecked row therefore stays
        // enabled and can be checked again, while all rows below it are greyed out.
        if (!parent || (parent->checkState == Qt::Checked && !parent->hasUncheckedAncestor()))
            flags |= Qt::ItemIsEnabled;
        if (index.column() == 0)
            flags |= Qt::ItemIsUserCheckable;
        return flags;
    }

    QVariant data(const QModelIndex& index, int role)
    {
        const int column = index.column();
        switch (role) {
        case Qt::DisplayRole:
            if (column == 0)
                return name;
            // A leaf shows no number, since it could only be 1.
            if (column == 1)
                return children.isEmpty() ? QVariant() : QVariant(clipCount());
            // The value is raised to 0 before the cast, because -1 as an unsigned 64-bit number
            // would show as an enormous size.
            return hasSize() ? formatFileSize(quint64(qMax<qint64>(0, size())), 0, 2) : QStringLiteral("-");
        case Qt::DecorationRole:
        case Qt::EditRole:
            return column == 0 ? QVariant(icon) : QVariant();
        case Qt::TextAlignmentRole:
            return column == 0 ? QVariant(int(Qt::AlignLeft | Qt::AlignVCenter)) : QVariant();
        case Qt::CheckStateRole:
            return column == 0 ? QVariant(shownState()) : QVariant();
        case Qt::SizeHintRole:
            return QSize(24, 24);
        default:
            return QVariant();
        }
    }

    bool setData(int role, const QVariant& value)
    {
        if (role != Qt::CheckStateRole)
            return false;
        // A row shown as partially checked is itself stored as Checked, and a click on it asks for
        // Checked. Storing that would change nothing, so it is unchecked instead. With an
        // unchecked child, stored 2 and requested 2 become 0, and the next click brings back 2.
        // The rows below keep their own states throughout.
        if (checkState == Qt::Checked && hasUncheckedDescendant() && value.toInt() == Qt::Checked)
            checkState = Qt::Unchecked;
        else
            checkState = value.toInt();
        return true;
    }

    // Sets all rows below but not this one. Called on the root, it thus leaves the root checked,
    // which the top rows need in order to stay enabled.
    void setAll(int state)
    {
        for (DeleteTreeItem* child : children) {
            child->checkState = state;
            child->setAll(state);
        }
    }

    void collectChecked(QList<ClipToDelete>& clips)
    {
        // An unchecked row cuts off its whole branch, including rows below that are still stored
        // as checked. This matches the view, where those rows are greyed out.
        if (checkState == Qt::Unchecked)
            return;
        collect(clips);
        for (DeleteTreeItem* child : children)
            child->collectChecked(clips);
    }

    // The record of this item's asset, appended when the list has none.
    ClipToDelete& recordOf(QList<ClipToDelete>& clips) const
    {
        // Rows of one asset can lie in different branches and have to end in one record. In the
        // type view, a checked proxy row and a checked metadata row of the same asset give a
        // single record with both flags set.
        for (ClipToDelete& clip : clips)
            if (clip.entry == entry)
                return clip;
        ClipToDelete clip;
        clip.entry = entry;
        clips.append(clip);
        // Treat the reference as good only until the list next changes. The collect overrides use
        // it at once and do not keep it.
        return clips.last();
    }

    DeleteTreeItem* parent;
    QString name;
    QPixmap icon;
    // Owned by this row; the order is the order shown, and the position is the model's row number.
    QList<DeleteTreeItem*> children;
    int type;
    // The row's own choice, before the rows above and below are taken into account. The view gets
    // shownState instead.
    int checkState = Qt::Checked;
    // Set by AssetItem. Root and group rows keep the default entry, which is how size() tells them
    // from rows with an asset.
    AssetEntry entry;
};

// The top of the tree, which has no index of its own: parent() returns an invalid index for the
// rows directly below it, so the view does not show this name.
class ClipsRootItem : public DeleteTreeItem
{
public:
    ClipsRootItem()
        : DeleteTreeItem(nullptr, QStringLiteral("Projects"), QPixmap(QStringLiteral(":/sequences/sequences")),
                         RootItem)
    {}
};

// A heading without an asset. It has the same type as the path rows that child() makes, so it does
// not count as a clip.
class ArbitraryItem : public DeleteTreeItem
{
public:
    ArbitraryItem(DeleteTreeItem* parent, const QString& name)
        : DeleteTreeItem(parent, name, QPixmap(), GroupItemType)
    {}
};

// An item that stands for one asset, with its thumbnail.
class AssetItem : public DeleteTreeItem
{
public:
    AssetItem(DeleteTreeItem* parent, const QString& name, const AssetEntry& clip, int type)
        : DeleteTreeItem(parent, name, QPixmap(), type)
    {
        // The entry has to be set before the icon, which is taken from its thumbnail. That is why
        // the base class gets an empty picture first.
        entry = clip;
        setIcon(entry.thumbnail());
    }
};

class ClipItem : public AssetItem
{
public:
    ClipItem(DeleteTreeItem* parent, const AssetEntry& clip)
        : AssetItem(parent, AssetEntry(clip).name(), clip, ClipItemType)
    {}
    // Asking for the record is enough to create it. A checked clip whose rows below are all
    // unchecked therefore still gives a record, with nothing marked for deletion.
    void collect(QList<ClipToDelete>& clips) override { recordOf(clips); }
};

class ProxyItem : public AssetItem
{
public:
    ProxyItem(DeleteTreeItem* parent, const QString& name, const AssetEntry& clip)
        : AssetItem(parent, name, clip, ProxyItemType)
    {}
    void collect(QList<ClipToDelete>& clips) override { recordOf(clips).deleteProxy = true; }
};

class MetaDataItem : public AssetItem
{
public:
    MetaDataItem(DeleteTreeItem* parent, const QString& name, const AssetEntry& clip)
        : AssetItem(parent, name, clip, MetaDataItemType)
    {}
    void collect(QList<ClipToDelete>& clips) override { recordOf(clips).deleteMetadata = true; }
};

class FileItem : public AssetItem
{
public:
    FileItem(DeleteTreeItem* parent, const QString& name, const AssetEntry& clip,
             const QList<Quarn::LocationData>& locations)
        : AssetItem(parent, name, clip, FileItemType)
        , locations(locations)
    {}
    // Added to what is there, since an asset has one file row per server, label and media space
    // and the locations of all its checked rows belong in one record.
    void collect(QList<ClipToDelete>& clips) override { recordOf(clips).onlineFiles += locations; }
    QList<Quarn::LocationData> locations;
};

class BackupItem : public AssetItem
{
public:
    // Anything but kindDisk makes a tape row. That holds because backupServers lets only the two
    // known kinds through.
    BackupItem(DeleteTreeItem* parent, const QString& name, const AssetEntry& clip,
               const QList<Quarn::BackupLocationData>& backups, int kind)
        : AssetItem(parent, name, clip, kind == kindDisk ? DiskBackupItemType : TapeBackupItemType)
        , backups(backups)
    {}
    void collect(QList<ClipToDelete>& clips) override
    {
        ClipToDelete& record = recordOf(clips);
        // A backup is taken only when its own type fits the row, so a disk row cannot put a tape
        // backup into the disk list.
        for (const Quarn::BackupLocationData& backup : backups) {
            if (type == DiskBackupItemType && backup.backupType() == kindDisk)
                record.diskBackups.append(backup);
            else if (type == TapeBackupItemType && backup.backupType() == kindTape)
                record.tapeBackups.append(backup);
        }
    }
    QList<Quarn::BackupLocationData> backups;
};

QStringList sortedNames(const QSet<QString>& names)
{
    // A set has no fixed order; sorting gives the rows the same order each time the tree is built.
    QStringList list(names.cbegin(), names.cend());
    list.sort();
    return list;
}

} // namespace ArchiveDeleteTree

using namespace ArchiveDeleteTree;

// The rows of the tree and what they are made from: each asset's online locations grouped by server,
// label and media space, and its backups grouped by backup server and media space.
class AssetDeleteModel::DeleteModel : public QObject
{
public:
    // What becomes one file row: locations of one asset on one server and media space. The first
    // three texts are the path of rows above it and clipName is its own text.
    struct OnlineGroup
    {
        QString serverLabel;
        QString nleLabel;
        QString mediaSpaceName;
        QString clipName;
        QList<Quarn::LocationData> locations;
        AssetEntry entry;
    };
    // What becomes one disk or tape row. Within an asset, the three texts together are the key by
    // which backups are joined.
    struct BackupGroup
    {
        QString backupLabel;
        QString nleLabel;
        QString mediaSpaceName;
        QList<Quarn::BackupLocationData> backups;
        AssetEntry entry;
        int kind = kindDisk;
    };
    // An intermediate result of backupServers: backups of one asset with the same kind, server
    // name and detail. prepareClip splits it further by media space.
    struct BackupServer
    {
        int kind = kindDisk;
        QString serverName;
        QString detail;
        QList<Quarn::BackupLocationData> backups;
    };

    // The server lists are fetched once here and serve all assets of the tree, instead of being
    // asked for again with each prepareClip.
    explicit DeleteModel(AssetDeleteModel* owner)
        : owner(owner)
        , root(new ClipsRootItem)
        , servers(AssetDelete::mountPointServers())
        , raids(AssetDelete::vaulkServer().getBackupRaids())
        , tapeServers(AssetDelete::vaulkServer().getBackupTapeServers())
    {}
    // Deleting the root takes all rows with it, including those the builders' group pointers refer
    // to.
    ~DeleteModel() override { delete root; }

    // Lays out the rows below the root. It must run after prepareClip has seen every asset,
    // because it reads the finished group lists. The kinds only choose which rows start out
    // checked; rows of the other kinds are made as well.
    virtual void build(const QList<AssetEntry>& clips, uint kinds) = 0;

    // Adds one asset's groups to the two lists and makes no rows, so the same preparation serves
    // all views.
    void prepareClip(const AssetEntry& constClip)
    {
        AssetEntry clip = constClip;
        qCDebug(lcArchiveDelete) << "Prepare:" << clip.name();
        const QStringList addresses = serverAddresses(clip);
        const QStringList labels = nleLabels(clip);
        const QList<Quarn::LocationData> deletable = AssetDelete::deletableLocations(clip.name(), clip.locations());
        const QStringList spaces = namesOf(deletable);
        const QList<Quarn::MediaSpaceData> known = AssetDelete::mediaSpaces();
        for (const QString& address : addresses)
            for (const QString& label : labels)
                for (const QString& space : spaces) {
                    // A media space has one label and one address, so of all combinations tried it
                    // keeps at most one. Two addresses, two labels and three media spaces make 12
                    // rounds but no more than three groups.
                    if (nleLabelOf(space) != label)
                        continue;
                    OnlineGroup group{
                        QStringLiteral("Online Storage: %1").arg(address), label, space, clip.name(), {}, clip};
                    for (const Quarn::LocationData& location : deletable)
                        if (location.mediaSpaceName() == space && addressOf(known, space) == address)
                            group.locations.append(location);
                    // A combination without files is dropped, so no path of rows leads to an empty
                    // end.
                    if (!group.locations.isEmpty())
                        onlineGroups.append(group);
                }
        if (!(clip.statusFlags() & statusArchived))
            return;
        // Kept apart from backupGroups until the end, so the search for an equal group below sees
        // only this asset's backups and cannot join those of two assets.
        QList<BackupGroup> groups;
        for (const BackupServer& server : backupServers(clip)) {
            qCDebug(lcArchiveDelete) << "backup:" << server.detail;
            for (const Quarn::BackupLocationData& backup : server.backups) {
                const QString label
                    = (server.kind == kindTape
                           ? QCoreApplication::translate("AssetDeleteModel::DeleteModel", "Vaulk Tape: %1: %2")
                           : QCoreApplication::translate("AssetDeleteModel::DeleteModel", "Vaulk Disk: %1: %2"))
                          .arg(server.serverName, server.detail);
                const QString space = backup.mediaSpaceName();
                // Used when the backup names no media space, or one for which no label is found;
                // the backup is still listed.
                QString nle = QStringLiteral("Unknown");
                if (!space.isEmpty() && !nleLabelOf(space).isEmpty())
                    nle = nleLabelOf(space);
                auto same = std::find_if(groups.begin(), groups.end(), [&](const BackupGroup& group) {
                    return group.mediaSpaceName == space && group.nleLabel == nle && group.backupLabel == label;
                });
                if (same != groups.end())
                    same->backups.append(backup);
                else
                    groups.append(BackupGroup{label, nle, space, {backup}, clip, server.kind});
            }
        }
        backupGroups += groups;
    }

    // The kind names of the media spaces of the asset's online and gone locations, each once.
    QStringList nleLabels(AssetEntry& clip) const
    {
        QSet<QString> names;
        for (const Quarn::LocationData& location : clip.locations() + clip.goneLocations())
            names.insert(location.mediaSpaceName());
        QStringList labels;
        const QList<Quarn::MediaSpaceData> known = AssetDelete::mediaSpaces();
        // The names come sorted, so the labels appear in the order of their media spaces. Two
        // media spaces of the same kind give one label.
        for (const QString& name : sortedNames(names))
            for (const Quarn::MediaSpaceData& space : known)
                if (space.name() == name) {
                    const QString label = labelOf(space);
                    if (!labels.contains(label))
                        labels.append(label);
                }
        return labels;
    }

    // The addresses of the media spaces that hold the asset online, each once and sorted. A media
    // space without an address adds an empty text. addressOf answers the same for it, so its files
    // still find their group in prepareClip.
    QStringList serverAddresses(AssetEntry& clip) const
    {
        QSet<QString> addresses;
        const QList<Quarn::MediaSpaceData> known = AssetDelete::mediaSpaces();
        for (const Quarn::LocationData& location : clip.locations())
            for (const Quarn::MediaSpaceData& space : known)
                if (space.name() == location.mediaSpaceName())
                    addresses.insert(addressText(space));
        const QStringList sorted = sortedNames(addresses);
        qCDebug(lcArchiveDelete) << "Server locations of" << clip.name() << sorted;
        return sorted;
    }

    QStringList onlineDeletableMediaSpaces(AssetEntry& clip) const
    {
        const QStringList names = namesOf(AssetDelete::deletableLocations(clip.name(), clip.locations()));
        qCDebug(lcArchiveDelete) << "Media space names for" << clip.name() << names;
        return names;
    }

    QList<BackupServer> backupServers(const AssetEntry& clip) const
    {
        QList<BackupServer> result;
        for (const Quarn::FileLocationData& record : clip.fileLocations())
            for (const Quarn::BackupLocationData& backup : record.backupLocations()) {
                BackupServer key;
                key.kind = backup.backupType();
                if (key.kind == kindDisk) {
                    Vaulk::BackupRaid raid;
                    // The first raid whose text occurs in the tag wins. Empty texts are skipped,
                    // because every tag contains the empty string and such a raid would match them
                    // all. Without a match the default raid is used and the backup is still
                    // listed.
                    for (const Vaulk::BackupRaid& candidate : raids)
                        if (!candidate.first.isEmpty() && backup.tag().contains(candidate.first)) {
                            raid = candidate;
                            break;
                        }
                    qCDebug(lcArchiveDelete)
                        << " - server location:" << raid.address.toString() << raid.first << raid.second;
                    key.serverName = serverNameAt(raid.address);
                    key.detail = raid.second;
                } else if (key.kind == kindTape) {
                    QHostAddress address;
                    // Only the first 38 characters have to agree, so texts that differ after that
                    // still match. Servers without a text are passed over.
                    for (const Vaulk::BackupTapeServer& server : tapeServers)
                        if (!server.text.isEmpty() && server.text.left(38) == backup.tag().left(38)) {
                            address = server.address;
                            break;
                        }
                    key.serverName = address.isNull() ? QString() : serverNameAt(address);
                    // The tape names are part of the key: backups on "T1,T2" share an entry, while
                    // one on "T2" alone gets its own.
                    key.detail = backup.tapes().join(QLatin1Char(','));
                } else {
                    // A backup of any other kind gets no row in the tree, whatever the view.
                    continue;
                }
                auto same = std::find_if(result.begin(), result.end(), [&](const BackupServer& server) {
                    return server.kind == key.kind && server.serverName == key.serverName
                        && server.detail == key.detail;
                });
                if (same != result.end()) {
                    same->backups.append(backup);
                } else {
                    key.backups = {backup};
                    result.append(key);
                }
            }
        return result;
    }

    // The label of the first known media space of that name, else of the database's; remembered for
    // the run. The same kind name as the clip's labels: with the structure's name alone a space of
    // another storage kind than Corvanel never matched them, and its files were never offered.
    static QString nleLabelOf(const QString& name)
    {
        // The known media spaces are asked first on each call, so the remembered answers serve
        // only names that are not among them.
        for (const Quarn::MediaSpaceData& space : AssetDelete::mediaSpaces())
            if (space.name() == name)
                return labelOf(space);
        static QHash<QString, QString> cache;
        auto cached = cache.constFind(name);
        if (cached != cache.constEnd())
            return cached.value();
        const Quarn::MediaSpaceData space = Quarn::MediaSpace::namedSpace(name);
        const QString label = space.isValid() ? labelOf(space) : QString();
        // An empty label is remembered as well, so a name the database does not know is looked up
        // only once.
        cache.insert(name, label);
        return label;
    }

    // The path row of each text below the row, made when missing with the state.
    DeleteTreeItem* walk(DeleteTreeItem* from, const QStringList& path, int newState = Qt::Checked)
    {
        // With the path {server, label, media space}, the first asset makes three rows and a
        // second asset on the same path finds them all. A found row keeps its state; newState
        // applies only to rows made here.
        DeleteTreeItem* current = from;
        for (const QString& part : path)
            current = child(current, part, newState);
        return current;
    }

    // Compares the text only, and only among direct children. The same media space name below two
    // servers therefore gives two separate rows.
    DeleteTreeItem* child(DeleteTreeItem* parent, const QString& text, int newState = Qt::Checked)
    {
        for (DeleteTreeItem* existing : parent->children)
            if (existing->name == text)
                return existing;
        return append(parent, new DeleteTreeItem(parent, text, QPixmap(), DeleteTreeItem::GroupItemType), newState);
    }

    // The one place where a row enters the tree: it takes the row's state and hands the row to its
    // parent, which owns it from then on. The item must have been constructed with this same
    // parent, since row() and parent() follow that pointer.
    static DeleteTreeItem* append(DeleteTreeItem* parent, DeleteTreeItem* item, int state)
    {
        item->checkState = state;
        parent->children.append(item);
        return item;
    }

    DeleteTreeItem* group(DeleteTreeItem* parent, const QString& text, int state)
    {
        return append(parent, new ArbitraryItem(parent, text), state);
    }

    // Only creates the row. The caller must pass it to append, or it is neither shown nor freed.
    static DeleteTreeItem* backupItem(DeleteTreeItem* parent, const BackupGroup& group, const QString& name)
    {
        return new BackupItem(parent, name, group.entry, group.backups, group.kind);
    }

    // Each online group below its path from the row, with a file row in the state.
    void placeOnlineGroups(DeleteTreeItem* from, int state)
    {
        for (const OnlineGroup& found : qAsConst(onlineGroups)) {
            // The path rows are made checked, and only the file row takes the state. When online
            // files are not among the chosen kinds, the path rows show as partially checked and
            // add no barrier of their own between the file row and the user's click.
            DeleteTreeItem* last = walk(from, {found.serverLabel, found.nleLabel, found.mediaSpaceName});
            append(last, new FileItem(last, found.clipName, found.entry, found.locations), state);
        }
    }

    // Each backup group below its path from the row, with a disk or tape row in the state.
    void placeBackupGroups(DeleteTreeItem* from, int state)
    {
        for (const BackupGroup& found : qAsConst(backupGroups)) {
            DeleteTreeItem* last = walk(from, {found.backupLabel, found.nleLabel, found.mediaSpaceName});
            append(last, backupItem(last, found, AssetEntry(found.entry).name()), state);
        }
    }

    AssetDeleteModel* owner;
    // Created with the model and deleted by its destructor; it exists even when there are no
    // assets.
    ClipsRootItem* root;
    QList<OnlineGroup> onlineGroups;
    QList<BackupGroup> backupGroups;
    QList<Util::ServerInfo> servers;
    QList<Vaulk::BackupRaid> raids;
    QList<Vaulk::BackupTapeServer> tapeServers;

private:
    static QString labelOf(const Quarn::MediaSpaceData& space)
    {
        return Quarn::MediaSpaceData::spaceTypeDisplayName(space.storageKind(), space.projectType());
    }

    static QString addressText(const Quarn::MediaSpaceData& space)
    {
        const QHostAddress address = space.credentials().corvanel.smbServerAddress();
        return address.isNull() ? QString() : address.toString();
    }

    // Takes the first media space of that name, as nleLabelOf does, so label and address come from
    // the same one. An unknown name gives an empty text.
    static QString addressOf(const QList<Quarn::MediaSpaceData>& known, const QString& name)
    {
        for (const Quarn::MediaSpaceData& space : known)
            if (space.name() == name)
                return addressText(space);
        return QString();
    }

    static QStringList namesOf(const QList<Quarn::LocationData>& locations)
    {
        QSet<QString> names;
        for (const Quarn::LocationData& location : locations)
            names.insert(location.mediaSpaceName());
        return sortedNames(names);
    }

    // The name of the first server that lists the address, or an empty text when none does.
    QString serverNameAt(const QHostAddress& address) const
    {
        for (const Util::ServerInfo& server : servers)
            if (server.addresses().contains(address))
                return server.serverName;
        return QString();
    }
};

namespace {

// The state a row starts with: checked when its kind is among those asked for.
int stateFor(uint kinds, int bit)
{
    return (kinds & uint(bit)) ? Qt::Checked : Qt::Unchecked;
}

} // namespace

// The view by clip: a row per asset, and below it the proxy, metadata, online storage and backups
// of that asset.
class AssetDeleteModel::AssetDeleteClipModelPrivate : public AssetDeleteModel::DeleteModel
{
public:
    using DeleteModel::DeleteModel;
    // The class has no Q_OBJECT, so an inherited tr would look the texts up under another class
    // name. This one gives the context explicitly.
    static QString tr(const char* text)
    {
        return QCoreApplication::translate("AssetDeleteModel::AssetDeleteClipModelPrivate", text);
    }

    void build(const QList<AssetEntry>& clips, uint kinds) override
    {
        for (AssetEntry clip : clips) {
            const int status = clip.statusFlags();
            // The clip row starts out checked whatever the kinds are, so the rows directly below
            // it are enabled and can be chosen at once.
            DeleteTreeItem* clipRow = append(root, new ClipItem(root, clip), Qt::Checked);
            if (status & statusProxy)
                append(clipRow, new ProxyItem(clipRow, QStringLiteral("Quarn Proxy Files"), clip),
                       stateFor(kinds, DeleteProxy));
            append(clipRow, new MetaDataItem(clipRow, QStringLiteral("Quarn Metadata"), clip),
                   stateFor(kinds, DeleteMetadata));
            if (status & statusOnline) {
                const int state = stateFor(kinds, DeleteOnlineFiles);
                // Made from the status bit alone: an online asset without any deletable location
                // gets the heading with nothing below it.
                DeleteTreeItem* online = group(clipRow, tr("Online Storage"), state);
                for (const OnlineGroup& found : qAsConst(onlineGroups)) {
                    // The list holds the groups of all assets; each clip row takes only its own.
                    if (!(found.entry == clip))
                        continue;
                    // With state Unchecked the whole path is unchecked too, so its rows become
                    // enabled one level at a time as the user checks them from the top.
                    DeleteTreeItem* last
                        = walkSetting(online, {found.serverLabel, found.nleLabel, found.mediaSpaceName}, state);
                    append(last, new FileItem(last, found.clipName, clip, found.locations), state);
                }
            }
            if (status & statusArchived) {
                const int state = stateFor(kinds, DeleteBackups);
                DeleteTreeItem* backups = group(clipRow, tr("Backups"), state);
                for (const BackupGroup& found : qAsConst(backupGroups)) {
                    if (!(found.entry == clip))
                        continue;
                    DeleteTreeItem* last
                        = walkSetting(backups, {found.backupLabel, found.nleLabel, found.mediaSpaceName}, state);
                    append(last, backupItem(last, found, clip.name()), state);
                }
            }
        }
    }

private:
    // Every path row on the way, found or new, takes the state.
    DeleteTreeItem* walkSetting(DeleteTreeItem* from, const QStringList& path, int state)
    {
        DeleteTreeItem* current = from;
        for (const QString& part : path) {
            current = child(current, part, state);
            current->checkState = state;
        }
        return current;
    }
};

// The view by type: a top row per kind of data, with the assets or their storage paths below.
class AssetDeleteModel::AssetDeleteTypeModelPrivate : public AssetDeleteModel::DeleteModel
{
public:
    using DeleteModel::DeleteModel;
    static QString tr(const char* text)
    {
        return QCoreApplication::translate("AssetDeleteModel::AssetDeleteTypeModelPrivate", text);
    }

    void build(const QList<AssetEntry>& clips, uint kinds) override
    {
        const int proxyState = stateFor(kinds, DeleteProxy);
        const int metadataState = stateFor(kinds, DeleteMetadata);
        const int onlineState = stateFor(kinds, DeleteOnlineFiles);
        const int backupState = stateFor(kinds, DeleteBackups);
        for (AssetEntry clip : clips) {
            const int status = clip.statusFlags();
            // Each top row is made when the first asset needs it, so the assets decide the order
            // after the metadata row. A first asset with only backups and a second with a proxy
            // give metadata, backups, proxy.
            if (!metadataGroup)
                metadataGroup = group(root, tr("Quarn Metadata"), metadataState);
            if (!proxyGroup && (status & statusProxy))
                proxyGroup = group(root, tr("Quarn Proxy Files"), proxyState);
            if (!onlineGroup && (status & statusOnline))
                onlineGroup = group(root, tr("Online Storage"), onlineState);
            if (!backupsGroup && (status & statusArchived))
                backupsGroup = group(root, tr("Backups"), backupState);
            if (status & statusProxy)
                append(proxyGroup, new ProxyItem(proxyGroup, clip.name(), clip), proxyState);
            append(metadataGroup, new MetaDataItem(metadataGroup, clip.name(), clip), metadataState);
        }
        // Online groups are offered whatever the assets' status says: they need their group.
        if (!onlineGroup && !onlineGroups.isEmpty())
            onlineGroup = group(root, tr("Online Storage"), onlineState);
        // The group can still be null here, but only when onlineGroups is empty, and then the loop
        // inside has nothing to place.
        placeOnlineGroups(onlineGroup, onlineState);
        if (!backupsGroup && !backupGroups.isEmpty())
            backupsGroup = group(root, tr("Backups"), backupState);
        // As with the online group, a null backupsGroup implies an empty list.
        placeBackupGroups(backupsGroup, backupState);
    }

private:
    // The four pointers are null until their row is first needed. The rows themselves belong to
    // the tree.
    DeleteTreeItem* proxyGroup = nullptr;
    DeleteTreeItem* metadataGroup = nullptr;
    DeleteTreeItem* onlineGroup = nullptr;
    DeleteTreeItem* backupsGroup = nullptr;
};

// The view by location: servers stand directly below the root, each leading through label and
// media space to the files or backups.
class AssetDeleteModel::AssetDeleteLocationModelPrivate : public AssetDeleteModel::DeleteModel
{
public:
    using DeleteModel::DeleteModel;
    static QString tr(const char* text)
    {
        return QCoreApplication::translate("AssetDeleteModel::AssetDeleteLocationModelPrivate", text);
    }

    void build(const QList<AssetEntry>& clips, uint kinds) override
    {
        const int proxyState = stateFor(kinds, DeleteProxy);
        const int metadataState = stateFor(kinds, DeleteMetadata);
        // Placed before the loop so that the storage rows come first and the metadata and proxy
        // rows follow. The root is the start of each path, so no heading for online storage or
        // backups is needed.
        placeOnlineGroups(root, stateFor(kinds, DeleteOnlineFiles));
        placeBackupGroups(root, stateFor(kinds, DeleteBackups));
        for (AssetEntry clip : clips) {
            const int status = clip.statusFlags();
            if (!metadataGroup)
                metadataGroup = group(root, tr("Quarn Metadata"), metadataState);
            // Only assets with the proxy bit lead to this row; a selection without any proxy shows
            // no such heading.
            if (!proxyGroup && (status & statusProxy))
                proxyGroup = group(root, tr("Quarn Proxy Files"), proxyState);
            if (status & statusProxy)
                append(proxyGroup, new ProxyItem(proxyGroup, clip.name(), clip), proxyState);
            append(metadataGroup, new MetaDataItem(metadataGroup, clip.name(), clip), metadataState);
        }
    }

private:
    DeleteTreeItem* proxyGroup = nullptr;
    DeleteTreeItem* metadataGroup = nullptr;
};

// The view by label: label, then media space, then the kinds of data each asset has there.
class AssetDeleteModel::AssetDeleteNLEModelPrivate : public AssetDeleteModel::DeleteModel
{
public:
    using DeleteModel::DeleteModel;
    static QString tr(const char* text)
    {
        return QCoreApplication::translate("AssetDeleteModel::AssetDeleteNLEModelPrivate", text);
    }

    void build(const QList<AssetEntry>& clips, uint kinds) override
    {
        const int proxyState = stateFor(kinds, DeleteProxy);
        const int metadataState = stateFor(kinds, DeleteMetadata);
        const int onlineState = stateFor(kinds, DeleteOnlineFiles);
        const int backupState = stateFor(kinds, DeleteBackups);
        // All label and media space rows are made before the loop over the assets, which then only
        // looks for rows that fit and fills them.
        for (const OnlineGroup& found : qAsConst(onlineGroups))
            walk(root, {found.nleLabel, found.mediaSpaceName});
        for (const BackupGroup& found : qAsConst(backupGroups))
            walk(root, {found.nleLabel, found.mediaSpaceName});
        for (AssetEntry clip : clips) {
            const int status = clip.statusFlags();
            const QStringList labels = nleLabels(clip);
            const QStringList spaces = onlineDeletableMediaSpaces(clip);
            for (DeleteTreeItem* labelRow : qAsConst(root->children)) {
                // An asset is entered only below labels of its own media spaces and, one level
                // down, only where it has a deletable online location.
                if (!labels.contains(labelRow->name))
                    continue;
                // Both loops run over child lists that do not change meanwhile, since new rows are
                // added below spaceRow only. Adding to the root or to labelRow in here would
                // disturb them.
                for (DeleteTreeItem* spaceRow : qAsConst(labelRow->children)) {
                    if (!spaces.contains(spaceRow->name))
                        continue;
                    if (status & statusProxy) {
                        DeleteTreeItem* proxies = stated(child(spaceRow, tr("Quarn Proxy Files")), proxyState);
                        append(proxies, new ProxyItem(proxies, clip.name(), clip), proxyState);
                    }
                    // An asset in two media spaces gets a metadata row below each. recordOf joins
                    // them into one record, so checking either row is enough to delete the
                    // metadata, and keeping it means unchecking both.
                    DeleteTreeItem* metadata = stated(child(spaceRow, tr("Quarn Metadata")), metadataState);
                    append(metadata, new MetaDataItem(metadata, clip.name(), clip), metadataState);
                    if (!(status & statusOnline))
                        continue;
                    DeleteTreeItem* online = stated(child(spaceRow, tr("Online Storage")), onlineState);
                    // Only the groups whose own label and media space are this row's.
                    for (const OnlineGroup& found : qAsConst(onlineGroups)) {
                        if (!(found.entry == clip) || found.nleLabel != labelRow->name
                            || found.mediaSpaceName != spaceRow->name)
                            continue;
                        // Made checked whatever the kinds are; the heading above and the file row
                        // below carry the state.
                        DeleteTreeItem* server = child(online, found.serverLabel);
                        if (!hasChildNamed(server, found.clipName))
                            append(server, new FileItem(server, found.clipName, clip, found.locations), onlineState);
                    }
                    if (!(status & statusArchived))
                        continue;
                    DeleteTreeItem* backups = stated(child(spaceRow, tr("Backups")), backupState);
                    for (const BackupGroup& found : qAsConst(backupGroups)) {
                        if (!(found.entry == clip) || found.nleLabel != labelRow->name
                            || found.mediaSpaceName != spaceRow->name)
                            continue;
                        DeleteTreeItem* server = child(backups, found.backupLabel);
                        if (!hasChildNamed(server, clip.name()))
                            append(server, backupItem(server, found, clip.name()), backupState);
                    }
                }
            }
        }
    }

private:
    // child() leaves the state of a row it finds alone and makes new ones checked, so the state is
    // set here for both cases.
    static DeleteTreeItem* stated(DeleteTreeItem* item, int state)
    {
        item->checkState = state;
        return item;
    }

    static bool hasChildNamed(const DeleteTreeItem* item, const QString& name)
    {
        for (const DeleteTreeItem* existing : item->children)
            if (existing->name == name)
                return true;
        return false;
    }
};

namespace {

// createIndex stored the row's pointer in the index. An invalid index holds null, so callers test
// for validity or for null.
DeleteTreeItem* itemOf(const QModelIndex& index)
{
    return static_cast<DeleteTreeItem*>(index.internalPointer());
}

} // namespace

// Everything is built here, once: no rows are added or removed later, only check states change.
// This is what lets indexes carry plain pointers to the rows.
AssetDeleteModel::AssetDeleteModel(const QList<AssetEntry>& clips, int viewType, uint kinds, QObject* parent)
    : QAbstractItemModel(parent)
{
    switch (viewType) {
    case TypeView:
        d = new AssetDeleteTypeModelPrivate(this);
        break;
    case LocationView:
        d = new AssetDeleteLocationModelPrivate(this);
        break;
    case NLEView:
        d = new AssetDeleteNLEModelPrivate(this);
        break;
    default:
        // An unknown view type is logged and shown as the clip view, so d is set in every case.
        if (viewType != ClipView)
            qCWarning(lcArchiveDelete) << "AssetDeleteModel: unsupported view type" << viewType;
        d = new AssetDeleteClipModelPrivate(this);
        break;
    }
    // All assets are prepared first, because build goes through the complete group lists.
    for (const AssetEntry& clip : clips)
        d->prepareClip(clip);
    d->build(clips, kinds);
}

// Frees the builder and with it the rows, so no index of this model may be used afterwards.
AssetDeleteModel::~AssetDeleteModel()
{
    delete d;
}

void AssetDeleteModel::setAllChecked(bool checked)
{
    // The root stays checked, so after unchecking everything the top rows are still enabled and
    // can be checked again one by one.
    d->root->setAll(checked ? Qt::Checked : Qt::Unchecked);
    const int rows = d->root->children.size();
    emit dataChanged(index(0, 0), rows > 0 ? index(rows - 1, 0) : QModelIndex());
}

QList<ClipToDelete> AssetDeleteModel::clipsToDelete() const
{
    QList<ClipToDelete> clips;
    // Starts below the root, which stands for no asset. Each call works on the same list, which is
    // how rows from different top branches meet in one record.
    for (DeleteTreeItem* item : qAsConst(d->root->children))
        item->collectChecked(clips);
    return clips;
}

QModelIndex AssetDeleteModel::index(int row, int column, const QModelIndex& parent) const
{
    // Children hang on column 0 only, as is usual for Qt tree models; rowCount follows the same
    // rule and the two must agree.
    if (parent.isValid() && parent.column() != 0)
        return QModelIndex();
    DeleteTreeItem* above = parent.isValid() ? itemOf(parent) : d->root;
    if (!above || row < 0 || row >= above->children.size() || column < 0 || column >= 3)
        return QModelIndex();
    // The three columns of a row share one pointer, and data() tells them apart by the column
    // number.
    return createIndex(row, column, above->children.at(row));
}

QModelIndex AssetDeleteModel::parent(const QModelIndex& index) const
{
    DeleteTreeItem* item = index.isValid() ? itemOf(index) : nullptr;
    // The root has no index, so for a top row the answer is the invalid index, the same one that
    // index() and rowCount() read as the root.
    if (!item || !item->parent || item->parent == d->root)
        return QModelIndex();
    return createIndex(item->parent->row(), 0, item->parent);
}

int AssetDeleteModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    DeleteTreeItem* item = parent.isValid() ? itemOf(parent) : d->root;
    return item ? item->children.size() : 0;
}

int AssetDeleteModel::columnCount(const QModelIndex& /*parent*/) const
{
    // Name, number of clips and size. index() and data() test against the same 3, so a further
    // column means changing all of them and headerData.
    return 3;
}

bool AssetDeleteModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

QVariant AssetDeleteModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.column() >= 3 || !itemOf(index))
        return QVariant();
    return itemOf(index)->data(index, role);
}

bool AssetDeleteModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole)
        return false;
    DeleteTreeItem* item = itemOf(index) ? itemOf(index) : d->root;
    // The stored state can differ from the requested value, as setData on the row turns a click on
    // a partially checked row into unchecked. Views must therefore read the state again after
    // dataChanged.
    if (!item->setData(role, value))
        return false;
    // Ancestors show the change as partially checked, descendants as greyed out: repaint them too.
    if (item->children.isEmpty()) {
        // For a leaf the range spans all its siblings: for any leaf among five rows it runs from
        // row 0, column 0 to row 4, column 2.
        const QModelIndex above = parent(index);
        emit dataChanged(this->index(0, 0, above), this->index(rowCount(above) - 1, 2, above));
    } else {
        emit dataChanged(index, this->index(item->children.size() - 1, 2, index));
    }
    return true;
}

QVariant AssetDeleteModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft);
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        switch (section) {
        case 0:
            return QString();
        case 1:
            return tr("# Clips");
        case 2:
            return tr("Size");
        default:
            return QVariant();
        }
    }
    return QAbstractItemModel::headerData(section, orientation, role);
}

Qt::ItemFlags AssetDeleteModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return QAbstractItemModel::flags(index);
    DeleteTreeItem* item = itemOf(index) ? itemOf(index) : d->root;
    // The row's own flags replace those of the base class instead of adding to them, which is how
    // a row below an unchecked one loses its enabled flag.
    return item->flags(index);
}
