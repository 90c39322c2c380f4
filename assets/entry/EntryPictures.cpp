/*
 * Paints row pictures on transparent canvases and holds the one replaceable object that supplies
 * them. Icons and small thumbnails go through the same fitting helper, so both come out at one
 * size whatever the input.
 */
#include "assets/entry/EntryPictures.h"

#include "core/image/FileTypeIcons.h"

#include <QtGui/QPainter>

namespace Assets {

namespace {

const QSize entryIconSize(33, 21);

// A 16 x 16 image grows to 21 x 21 and lands at x 6, y 0. A null image gives the blank canvas, so
// the size stays the same.
QPixmap fittedOnTransparent(const QImage& image)
{
    QPixmap canvas(entryIconSize);
    canvas.fill(Qt::transparent);
    if (image.isNull())
        return canvas;
    const QImage scaled = image.scaled(entryIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&canvas);
    painter.drawImage((entryIconSize.width() - scaled.width()) / 2, (entryIconSize.height() - scaled.height()) / 2,
                      scaled);
    return canvas;
}

std::unique_ptr<EntryPictures>& entryPicturesSlot()
{
    static std::unique_ptr<EntryPictures> pictures = std::make_unique<EntryPictures>();
    return pictures;
}

} // namespace

EntryPictures::~EntryPictures() = default;

QPixmap EntryPictures::fileTypeIcon(const FileType& type)
{
    if (type.isNull())
        return fittedOnTransparent(QImage());
    return fittedOnTransparent(fileTypeIconImage(type.name(), 16));
}

QPixmap EntryPictures::smallThumbnailIcon(const QPixmap& picture)
{
    return fittedOnTransparent(picture.toImage());
}

QPixmap EntryPictures::decoratedThumbnail(const QPixmap& thumbnail, int, const QColor&, bool, bool, int)
{
    // At least one pixel high, since an empty thumbnail would otherwise give a null pixmap that
    // cannot be painted on.
    QPixmap canvas(thumbnail.width() + 16, qMax(1, thumbnail.height()));
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    painter.drawPixmap(0, 0, thumbnail);
    return canvas;
}

EntryPictures& EntryPictures::instance()
{
    return *entryPicturesSlot();
}

// Destroys the previous object, so a reference taken from instance() before this call must not be
// used after it.
void EntryPictures::setInstance(std::unique_ptr<EntryPictures> pictures)
{
    entryPicturesSlot() = pictures ? std::move(pictures) : std::make_unique<EntryPictures>();
}

} // namespace Assets
