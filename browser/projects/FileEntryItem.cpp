#include "browser/projects/FileEntryItem.h"

#include "assets/file/File.h"
#include "core/image/FileTypeIcons.h"
#include "widgets/metadata/ThumbnailPainters.h"

FileEntryItem::FileEntryItem(const Quarn::ProjectEntryData& entry, TreeItem* parent)
    : EntryItemBase(entry, parent)
    , m_file(Quarn::File::fileForId(entry.itemID(), Quarn::Load::Queued))
{
    if (m_file)
        m_file->connectValueChanged(this, SLOT(onFileChanged(Quarn::Field)));
}

FileEntryItem::~FileEntryItem() = default;

Qt::ItemFlags FileEntryItem::flags(int column) const
{
    return EntryItemBase::flags(column);
}

AssetEntry FileEntryItem::assetEntry() const
{
    return m_file ? AssetEntry(m_file) : AssetEntry();
}

QPixmap FileEntryItem::icon() const
{
    return cachedIcon();
}

QPixmap FileEntryItem::makeIcon() const
{
    if (!m_file)
        return QPixmap();
    const QImage image = fileTypeIconImage(m_file->fileDataCopy().fileName(), 32);
    if (image.isNull())
        return QPixmap();
    return decoratedThumbnail(borderedPixmap(QPixmap::fromImage(image)), m_file->statusFlags(), QColor(), false, false,
                              0);
}

QString FileEntryItem::displayName() const
{
    return m_file ? m_file->displayName() : QString();
}

void FileEntryItem::onFileChanged(Quarn::Field field)
{
    if (!m_file || !m_file->isValid())
        return;
    if (field == Quarn::FieldThumbnail || field == Quarn::FieldMediaData || field == Quarn::FieldStatusFlags) {
        dropCachedIcon();
        emit changed();
    }
}
