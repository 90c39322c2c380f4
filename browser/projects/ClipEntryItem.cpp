#include "browser/projects/ClipEntryItem.h"

#include "assets/clip/Clip.h"
#include "services/metadata/QuarnAPI.h"
#include "widgets/metadata/ThumbnailPainters.h"

ClipEntryItem::ClipEntryItem(const Quarn::ProjectEntryData& entry, TreeItem* parent)
    : EntryItemBase(entry, parent)
    , m_clipEntry(QuarnAPI::client()->getProjectClipEntry(entry.itemID()))
{
    if (m_clipEntry.clipID() > 0) {
        m_clip = Quarn::Clip::clipForId(m_clipEntry.clipID(), Quarn::Load::Queued);
        if (m_clip)
            m_clip->requestGenerate(false);
    }
    if (!m_clipEntry.thumbnailPath().isEmpty()) {
        m_clipEntry.setThumbnailImage(QuarnAPI::client()->getThumbnail(m_clipEntry.thumbnailPath()));
        m_clipEntry.unmarkFieldSet(Quarn::ProjectClipEntryData::FieldThumbnail);
    }
    if (m_clip)
        m_clip->connectValueChanged(this, SLOT(onClipChanged(Quarn::Field)));
}

ClipEntryItem::~ClipEntryItem() = default;

Qt::ItemFlags ClipEntryItem::flags(int column) const
{
    return EntryItemBase::flags(column);
}

QVariant ClipEntryItem::data(int column, int role) const
{
    if (column == NameColumn && role == Qt::ToolTipRole)
        return QStringLiteral("%1 - %2").arg(m_clipEntry.start().toString(Media::Timecode::FormatDisplay),
                                             m_clipEntry.end().toString(Media::Timecode::FormatDisplay));
    return EntryItemBase::data(column, role);
}

bool ClipEntryItem::setData(int column, const QVariant& value)
{
    if (column != NameColumn)
        return false;
    const QString name = value.toString();
    if (name == m_clipEntry.name())
        return true;
    // The name is shown and announced only once the server holds it.
    Quarn::ProjectClipEntryData record = m_clipEntry;
    record.setName(name);
    if (!QuarnAPI::client()->updateProjectClipEntry(record))
        return failWith(tr("The clip could not be renamed."));
    m_clipEntry.setName(name);
    m_clipEntry.unmarkFieldSet(Quarn::ProjectClipEntryData::FieldName);
    announceRename(name);
    return true;
}

ExportFolderItem ClipEntryItem::exportItem() const
{
    ExportFolderItem item;
    item.clip = m_clip;
    item.name = m_clipEntry.name();
    item.in = m_clipEntry.start();
    item.out = m_clipEntry.end();
    return item;
}

AssetEntry ClipEntryItem::assetEntry() const
{
    if (!m_clip)
        return AssetEntry();
    AssetEntry entry(m_clip);
    entry.entryName = m_clipEntry.name();
    entry.entryIn = m_clipEntry.start();
    entry.entryOut = m_clipEntry.end();
    return entry;
}

QPixmap ClipEntryItem::icon() const
{
    return cachedIcon();
}

QPixmap ClipEntryItem::makeIcon() const
{
    QImage image = m_clipEntry.thumbnailImage();
    if (image.isNull() && m_clip)
        image = m_clip->thumbnail();
    QPixmap pixmap;
    if (!image.isNull())
        pixmap = QPixmap::fromImage(image);
    else if (m_clip)
        pixmap = fileTypeIcon(m_clip->fileType());
    if (pixmap.isNull())
        return pixmap;
    int flags = m_clip ? m_clip->statusFlags() : 0;
    if (m_clip && m_clip->containsPeriod(Media::TimecodePeriod(m_clipEntry.start(), m_clipEntry.end())))
        flags |= (flags & 0x80) ? 0x101 : 0x1;
    return decoratedThumbnail(borderedPixmap(pixmap), flags, QColor(), false, false, 0);
}

QString ClipEntryItem::displayName() const
{
    if (!m_clipEntry.name().isEmpty())
        return m_clipEntry.name();
    if (m_clip && m_clip->isValid())
        return m_clip->displayName();
    return QString();
}

void ClipEntryItem::applyRename(const QString& name)
{
    m_clipEntry.setName(name);
    m_clipEntry.unmarkFieldSet(Quarn::ProjectClipEntryData::FieldName);
}

void ClipEntryItem::onClipChanged(Quarn::Field field)
{
    if (!m_clip)
        return;
    // A clip deleted (here or by another client) is no longer valid: its row is asked again, and the
    // tree's filter leaves out an entry without a clip.
    if (!m_clip->isValid()) {
        if (field == Quarn::FieldMediaData)
            emit changed();
        return;
    }
    if (field == Quarn::FieldThumbnail || field == Quarn::FieldMediaData || field == Quarn::FieldStatusFlags) {
        dropCachedIcon();
        emit changed();
    }
}
