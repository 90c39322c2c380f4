/*
 * Shows a project image whose data may arrive after the row does: the image is requested with a
 * queued load, and a later change of its thumbnail, media data or status flags drops the cached
 * icon and signals the model to refresh the row.
 */
#include "browser/projects/ImageEntryItem.h"

#include "assets/file/Image.h"
#include "core/image/FileTypeIcons.h"
#include "widgets/metadata/ThumbnailPainters.h"

ImageEntryItem::ImageEntryItem(const Quarn::ProjectEntryData& entry, TreeItem* parent)
    : EntryItemBase(entry, parent)
    , m_image(Quarn::Image::imageForId(entry.itemID(), Quarn::Load::Queued))
{
    if (m_image)
        m_image->connectValueChanged(this, SLOT(onImageChanged(Quarn::Field)));
}

ImageEntryItem::~ImageEntryItem() = default;

Qt::ItemFlags ImageEntryItem::flags(int column) const
{
    return EntryItemBase::flags(column);
}

AssetEntry ImageEntryItem::assetEntry() const
{
    return m_image ? AssetEntry(m_image) : AssetEntry();
}

QPixmap ImageEntryItem::icon() const
{
    return cachedIcon();
}

QPixmap ImageEntryItem::makeIcon() const
{
    if (!m_image)
        return QPixmap();
    // The thumbnail comes first, then an icon chosen by file name, and a null pixmap when neither
    // exists.
    QImage image = m_image->thumbnail();
    if (image.isNull())
        image = fileTypeIconImage(m_image->location().fileName(), 32);
    if (image.isNull())
        return QPixmap();
    return decoratedThumbnail(borderedPixmap(QPixmap::fromImage(image)), m_image->statusFlags(), QColor(), false, false,
                              0);
}

QString ImageEntryItem::displayName() const
{
    return m_image ? m_image->displayName() : QString();
}

void ImageEntryItem::onImageChanged(Quarn::Field field)
{
    if (!m_image || !m_image->isValid())
        return;
    if (field == Quarn::FieldThumbnail || field == Quarn::FieldMediaData || field == Quarn::FieldStatusFlags) {
        // The cache goes first, since a listener to changed() may ask for the icon at once.
        dropCachedIcon();
        emit changed();
    }
}
