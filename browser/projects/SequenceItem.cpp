/*
 * Presents one sequence as an entry of the project tree and keeps the entry record in step with
 * the live sequence object. An item starts either from a stored entry, whose sequence is looked up
 * by id, or from a sequence just made, for which the entry record is filled in here. After that
 * the sequence's signals drive it: the slots report through changed(), and a change of validity
 * also fills in ids that were still unknown. Warnings are not stored but worked out whenever the
 * icon or the lock column's text is asked for.
 */
#include "browser/projects/SequenceItem.h"

#include "assets/clip/Clip.h"
#include "assets/sequence/Sequence.h"
#include "browser/BrowserLogging.h"
#include "browser/projects/ProjectUser.h"
#include "core/image/PixmapEffects.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "services/metadata/QuarnAPI.h"

#include <QtCore/QSet>

#include <algorithm>

namespace {

const Key projectMixedContainersKey = registerSettingsKey("mediabrowser/sequence-allow-mixed-containers");

bool projectMixedContainersAllowed()
{
    // Off by default, so mixed wrappers count as a warning until the setting allows them.
    return Settings::instance()->value(projectMixedContainersKey, false).toBool();
}

// The names of the entries' file types, each once, sorted.
QStringList sequenceFileTypeNames(const Quarn::Sequence& sequence)
{
    // The set drops repeats and the sort gives a stable order: entries of types B, A and B yield
    // "A", "B". Entries without a clip and extended ones are left out.
    QSet<QString> names;
    for (Quarn::SequenceEntry entry : sequence.entries())
        if (entry.clip() && !entry.isExtended())
            names.insert(entry.clip()->fileType().name());
    QStringList sorted(names.begin(), names.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

} // namespace

// m_warningIcon is tinted from m_normalIcon, so the normal icon has to be declared first in the
// class; members are initialised in order of declaration, not in the order written here.
SequenceItem::SequenceItem(const Quarn::ProjectEntryData& entry, TreeItem* parent)
    : EntryItemBase(entry, parent)
    , m_sequence(Quarn::Sequence::sequenceForId(entry.itemID(), 0))
    , m_normalIcon(QStringLiteral(":/sequences/sequence_empty"))
    , m_warningIcon(tintPixmap(m_normalIcon, Qt::red, 0.8))
{
    connectSequence(true);
}

SequenceItem::SequenceItem(const Quarn::SequencePtr& sequence, const Quarn::Owner& owner, TreeItem* parent)
    : EntryItemBase(Quarn::ProjectEntryData(), parent)
    , m_sequence(sequence)
    , m_normalIcon(QStringLiteral(":/sequences/sequence_empty"))
    , m_warningIcon(tintPixmap(m_normalIcon, Qt::red, 0.8))
{
    // A sequence without a positive id cannot have entries on the server, so no request is made
    // and the entry id stays -1 until onSequenceValidChanged() fills it in.
    const int sequenceId = sequence ? sequence->sequenceId() : -1;
    const QList<Quarn::ProjectEntryData> entries
        = sequenceId > 0 ? QuarnAPI::client()->getSequenceProjectEntries(sequenceId) : QList<Quarn::ProjectEntryData>();
    m_entry.setSequenceID(sequenceId);
    m_entry.setProjectID(sequence ? sequence->projectId() : -1);
    m_entry.setProjectEntryID(entries.isEmpty() ? -1 : entries.first().projectEntryID());
    // The maker holds the lock of the sequence it just made.
    m_entry.setOwner(owner);
    m_entry.clearSetFields();
    if (sequence)
        sequence->setOwner(owner.name());
    // Follows the entries too, so that its warnings stay current while the maker fills it.
    connectSequence(true);
}

SequenceItem::~SequenceItem() = default;

void SequenceItem::connectSequence(bool followEntries)
{
    if (!m_sequence)
        return;
    Quarn::Sequence* live = m_sequence.data();
    connect(live, &Quarn::Sequence::validChanged, this, &SequenceItem::onSequenceValidChanged);
    connect(live, &Quarn::Sequence::nameChanged, this, &SequenceItem::onSequenceNameChanged);
    // Name and validity are followed in either case; the entry signals are connected only on
    // request.
    if (!followEntries)
        return;
    connect(live, &Quarn::Sequence::entryAdded, this, &SequenceItem::onSequenceChanged);
    connect(live, &Quarn::Sequence::entryRemoved, this, &SequenceItem::onSequenceChanged);
    connect(live, &Quarn::Sequence::entryChanged, this, &SequenceItem::onSequenceChanged);
}

Qt::ItemFlags SequenceItem::flags(int column) const
{
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled | Qt::ItemIsEnabled;
    // While the item is locked, neither its name nor its lock column can be edited. The
    // administrator gets the lock column back below, but not the name.
    if (!isLocked() && (column == NameColumn || column == LockColumn))
        result |= Qt::ItemIsEditable;
    if (column == LockColumn && Browser::ProjectUser::isAdministrator())
        result |= Qt::ItemIsEditable;
    return result;
}

QVariant SequenceItem::data(int column, int role) const
{
    // The lock column's display text is the warning; the other roles of that column are left to
    // the base class. Without a warning the value is null, not an empty string.
    if (column == LockColumn && role == Qt::DisplayRole) {
        const QString warning = warningText();
        return warning.isEmpty() ? QVariant() : QVariant(warning);
    }
    return EntryItemBase::data(column, role);
}

bool SequenceItem::setData(int column, const QVariant& value)
{
    if (column == LockColumn)
        return toggleLock();
    if (column != NameColumn || !m_sequence)
        return false;
    const QString name = value.toString();
    // An edit made here passes true and is announced, whereas applyRename() passes false and
    // announces nothing.
    m_sequence->setName(name, true);
    announceRename(name);
    return true;
}

bool SequenceItem::removeFromServer()
{
    // The project entry goes first. If that fails the sequence is left alone, so no remaining
    // entry points to a deleted sequence.
    if (!EntryItemBase::removeFromServer())
        return false;
    if (m_sequence && m_sequence->isValid())
        m_sequence->removeFromDatabase();
    return true;
}

ExportFolderItem SequenceItem::exportItem() const
{
    ExportFolderItem item;
    item.sequence = m_sequence;
    item.name = displayName();
    return item;
}

AssetEntry SequenceItem::assetEntry() const
{
    if (!m_sequence)
        return AssetEntry();
    return AssetEntry(m_sequence, m_entry.projectID());
}

bool SequenceItem::hasWarning() const
{
    if (!m_sequence)
        return false;
    if (!m_sequence->isMediaAvailable())
        return true;
    // A sequence with one entry or none cannot mix frame rates or wrappers. Offline media is
    // tested before this, as a single entry can be offline too.
    if (m_sequence->entryCount() <= 1)
        return false;
    if (!m_sequence->hasSingleFrameRate())
        return true;
    return !projectMixedContainersAllowed() && !m_sequence->hasSingleWrapper();
}

QPixmap SequenceItem::icon() const
{
    return hasWarning() ? m_warningIcon : m_normalIcon;
}

QString SequenceItem::warningText() const
{
    if (!m_sequence || m_sequence->entryCount() < 1)
        return QString();
    QStringList lines;
    // The call that tests availability also collects the names of the missing files for the
    // message.
    QStringList missing;
    if (!m_sequence->isMediaAvailable(&missing))
        lines << tr("One or more files are Offline (%1).").arg(missing.join(QStringLiteral(", ")));
    const bool several = m_sequence->entryCount() > 1;
    QList<Media::FrameRate> rates;
    if (several && !m_sequence->hasAaf() && !m_sequence->hasSingleFrameRate(&rates)) {
        QStringList texts;
        for (const Media::FrameRate& rate : qAsConst(rates))
            texts << rate.toFpsString();
        lines << tr("Mixed frame rates in sequence (%1).").arg(texts.join(QStringLiteral(", ")));
    }
    if (several && !projectMixedContainersAllowed() && !m_sequence->hasSingleWrapper())
        lines << tr("Mixed file types in sequence (%1).")
                     .arg(sequenceFileTypeNames(*m_sequence).join(QStringLiteral(", ")));
    // Each problem gets its own line, so a sequence with an offline file and mixed file types
    // shows two. No problem gives an empty string, which data() turns into a null value.
    return lines.join(QLatin1Char('\n'));
}

QString SequenceItem::displayName() const
{
    return m_sequence ? m_sequence->baseName() : QString();
}

void SequenceItem::setLockOwner(const Quarn::Owner& owner)
{
    // The sequence keeps only the owner's name, so it has to be updated along with the entry,
    // which gets the whole owner.
    EntryItemBase::setLockOwner(owner);
    if (m_sequence)
        m_sequence->setOwner(owner.name());
}

void SequenceItem::applyRename(const QString& name)
{
    if (m_sequence)
        m_sequence->setName(name, false);
}

void SequenceItem::onSequenceNameChanged(QString)
{
    emit changed();
}

void SequenceItem::onSequenceChanged()
{
    qCDebug(Browser::lcProjects) << "ProjectModel::onSequenceChanged" << displayName();
    emit changed();
}

void SequenceItem::onSequenceValidChanged(bool)
{
    // Only a signal from the sequence now held counts. Called directly, sender() is null and
    // nothing happens.
    if (!m_sequence || sender() != m_sequence.data())
        return;
    const int sequenceId = m_sequence->sequenceId();
    // An item made before its sequence had an id holds -1. When the sequence reports id 57, that
    // is stored; an id already known is not overwritten.
    if (m_entry.itemID() == -1 && sequenceId != -1)
        m_entry.setSequenceID(sequenceId);
    // The entry id can be asked for only once the sequence id is known. If the server has no entry
    // yet, the id stays unset and the next change of validity asks again.
    if (m_entry.projectEntryID() <= 0 && sequenceId > 0) {
        const QList<Quarn::ProjectEntryData> entries = QuarnAPI::client()->getSequenceProjectEntries(sequenceId);
        if (!entries.isEmpty())
            m_entry.setProjectEntryID(entries.first().projectEntryID());
    }
    emit changed();
}
