/*
 * Builds a log entry's row from server calls: the entry itself, then its capture's clips, cut down
 * to the parts inside the entry's in and out times. Those parts become m_assets, which feed both
 * the export and the asset shown for the row. The entry's name is held in the record and again in
 * each asset, so both rename paths update the two together.
 */
#include "browser/projects/LogEntryItem.h"

#include "assets/clip/Clip.h"
#include "browser/BrowserLogging.h"
#include "services/metadata/QuarnAPI.h"
#include "widgets/metadata/ThumbnailPainters.h"

#include <QtCore/QMap>

namespace {

// The capture's clips laid end to end by chunk index: the first keeps its own period, each next
// starts one frame after the previous one ends and lasts its own length.
QList<QPair<Quarn::ClipData, Media::TimecodePeriod>> layOutCaptureClips(const QList<Quarn::ClipData>& clips)
{
    // The map sorts by chunk index, whatever order the server replies in; of two clips with the
    // same index the later one replaces the earlier.
    QMap<int, Quarn::ClipData> byIndex;
    for (const Quarn::ClipData& clip : clips)
        byIndex.insert(clip.capture().chunkGroupIndex(), clip);
    QList<QPair<Quarn::ClipData, Media::TimecodePeriod>> laidOut;
    for (const Quarn::ClipData& clip : qAsConst(byIndex)) {
        const Media::TimecodePeriod own = clip.timecodePeriod();
        if (laidOut.isEmpty()) {
            laidOut.append({clip, own});
            continue;
        }
        // A period ending at frame 99 puts the next clip's start at 100; that clip's own start
        // time is not used.
        const Media::Timecode start = laidOut.last().second.end().addFrames(1);
        laidOut.append({clip, Media::TimecodePeriod(start, start.addFrames(own.frameCount()))});
    }
    return laidOut;
}

} // namespace

LogEntryItem::LogEntryItem(const Quarn::ProjectEntryData& entry, TreeItem* parent)
    : EntryItemBase(entry, parent)
    , m_logEntry(QuarnAPI::client()->getLogEntry(entry.itemID()))
{
    // Without a capture m_assets stays empty, and assetEntry falls back to an entry with no clip.
    if (m_logEntry.captureID() == -1)
        return;
    const Media::TimecodePeriod period(m_logEntry.inTime(), m_logEntry.outTime());
    for (const auto& placed : layOutCaptureClips(QuarnAPI::client()->getCaptureClips(m_logEntry.captureID()))) {
        // For an entry from 80 to 120 over placed clips 0-99 and 100-199, the assets are 80-99 and
        // 100-120.
        const Media::TimecodePeriod overlap = placed.second.intersected(period);
        if (overlap.isNull())
            continue;
        AssetEntry asset(Quarn::Clip::clipForRecord(placed.first), m_logEntry.logEntryID(), m_logEntry.name(),
                         overlap.start(), overlap.end(), m_logEntry.comment(), m_logEntry.thumbnailName());
        qCDebug(Browser::lcProjects) << "LogEntryItem - Asset" << m_logEntry.name() << overlap.start().toString()
                                     << overlap.end().toString();
        m_assets.append(asset);
    }
}

LogEntryItem::~LogEntryItem() = default;

Qt::ItemFlags LogEntryItem::flags(int column) const
{
    return EntryItemBase::flags(column);
}

QVariant LogEntryItem::data(int column, int role) const
{
    if (column == RatingColumn && (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::UserRole))
        return m_logEntry.rating();
    return EntryItemBase::data(column, role);
}

bool LogEntryItem::setData(int column, const QVariant& value)
{
    if (column != NameColumn)
        return false;
    const QString name = value.toString();
    // The rename is tried on a copy, so a refused call leaves m_logEntry and the assets with the
    // old name.
    Quarn::LogEntryData record = m_logEntry;
    record.setName(name, true);
    if (!QuarnAPI::client()->updateLogEntry(record))
        return failWith(tr("The log entry could not be renamed."));
    m_logEntry = record;
    m_logEntry.clearSetFields();
    for (AssetEntry& asset : m_assets)
        asset.entryName = name;
    announceRename(name);
    return true;
}

ExportFolderItem LogEntryItem::exportItem() const
{
    ExportFolderItem item;
    item.name = m_logEntry.name();
    item.in = m_logEntry.inTime();
    item.out = m_logEntry.outTime();
    item.comment = m_logEntry.comment();
    return item;
}

QList<ExportFolderItem> LogEntryItem::exportItems() const
{
    // One item per covering clip, each with its own in and out; with no covering clip the list is
    // empty, although exportItem still describes the entry.
    QList<ExportFolderItem> items;
    for (const AssetEntry& asset : m_assets) {
        ExportFolderItem item;
        item.name = m_logEntry.name();
        item.clip = asset.clip;
        item.in = asset.entryIn;
        item.out = asset.entryOut;
        item.comment = m_logEntry.comment();
        items.append(item);
    }
    return items;
}

AssetEntry LogEntryItem::assetEntry() const
{
    if (!m_assets.isEmpty())
        return m_assets.first();
    // The clip is null but the log entry id is kept, which lets ProjectModel::acceptsRow still
    // count the row among the clips.
    return AssetEntry(Quarn::ClipPtr(), m_logEntry.logEntryID(), m_logEntry.name(), m_logEntry.inTime(),
                      m_logEntry.outTime(), m_logEntry.comment(), m_logEntry.thumbnailName());
}

QList<AssetEntry> LogEntryItem::assetEntries() const
{
    return m_assets;
}

QPixmap LogEntryItem::icon() const
{
    return cachedIcon();
}

QPixmap LogEntryItem::makeIcon() const
{
    if (m_logEntry.thumbnailName().isEmpty())
        return QPixmap();
    const QImage image = serviceThumbnail(QuarnAPI::client()->getThumbnail(m_logEntry.thumbnailName()));
    if (image.isNull())
        return QPixmap();
    QPixmap pixmap = borderedPixmap(QPixmap::fromImage(image));
    drawInOutHandles(&pixmap, 1.0);
    return pixmap;
}

QString LogEntryItem::displayName() const
{
    return m_logEntry.name();
}

void LogEntryItem::applyRename(const QString& name)
{
    // Only the local copies change here; nothing is sent to the server and announceRename is not
    // called.
    m_logEntry.setName(name, false);
    for (AssetEntry& asset : m_assets)
        asset.entryName = name;
}
