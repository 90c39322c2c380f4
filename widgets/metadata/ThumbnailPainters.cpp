/*
 * Paints asset pictures and the marks on and beside them. paintAssetThumbnail() and
 * decoratedThumbnail() place a picture and hand its rectangle to paintThumbnailDecorations(),
 * which ends in paintStatusIcons() for the column on the right. Scaling goes through
 * paintFittedPixmap(), which the small list icons use too. Resource pictures and tinted handles
 * sit in unguarded static tables that live as long as the process, and scaled pictures sit in
 * QPixmapCache.
 */
#include "widgets/metadata/ThumbnailPainters.h"

#include "core/image/FileTypeIcons.h"
#include "core/image/PixmapEffects.h"
#include "widgets/metadata/MetadataArtwork.h"

#include <QtCore/QHash>
#include <QtGui/QPainter>
#include <QtGui/QPixmapCache>

#include <algorithm>

namespace {

// The status pictures of one size.
struct ThumbnailArtwork
{
    // The "On" pictures are the lit state of each mark; paintStatusIcons() chooses between the two
    // from the flags.
    QPixmap subclip, subclipOn, offline, offlineOn, archived, archivedOn;
};

// One picture of the resources, loaded on first use and kept for the process. Looked up by the
// address of the name, which every thumbnail painted asks for several times: a name spelt in two
// places is at worst loaded twice.
const QPixmap& thumbnailResource(const char* name)
{
    static QHash<const char*, QPixmap> loaded;
    // Must come before the load: a picture that fails to load is stored as a null pixmap and not
    // tried again.
    Widgets::initMetadataArtwork();
    auto found = loaded.find(name);
    if (found == loaded.end())
        found = loaded.insert(name, QPixmap(QString::fromLatin1(name)));
    return *found;
}

// Both sets are loaded together on the first call, whichever size is asked for. They are local
// statics because a QPixmap needs the application object to exist.
const ThumbnailArtwork& statusArtwork(bool small)
{
    static const ThumbnailArtwork large{
        thumbnailResource(":/icons/status/subclip"),  thumbnailResource(":/icons/status/subclip_on"),
        thumbnailResource(":/icons/status/offline"),  thumbnailResource(":/icons/status/offline_on"),
        thumbnailResource(":/icons/status/archived"), thumbnailResource(":/icons/status/archived_on")};
    static const ThumbnailArtwork eight{
        thumbnailResource(":/icons/status/subclip_8"),  thumbnailResource(":/icons/status/subclip_on_8"),
        thumbnailResource(":/icons/status/offline_8"),  thumbnailResource(":/icons/status/offline_on_8"),
        thumbnailResource(":/icons/status/archived_8"), thumbnailResource(":/icons/status/archived_on_8")};
    return small ? eight : large;
}

const QPixmap& padlockFor(int lockState, bool small)
{
    switch (lockState) {
    case 1:
        return thumbnailResource(small ? ":/padlock/red_small" : ":/padlock/red");
    case 2:
        return thumbnailResource(small ? ":/padlock/green_small" : ":/padlock/green");
    default:
        return thumbnailResource(small ? ":/padlock/yellow_small" : ":/padlock/yellow");
    }
}

// Has to match between decoratedThumbnail(), which widens the pixmap by it, and
// paintAssetThumbnail(), which keeps it free. paintStatusIcons() draws just past the picture's
// right edge and relies on that room.
constexpr int statusColumnWidth = 16;
const QSize smallIconSize(33, 21);

// A null picture gives a fully transparent icon of the same size. A picture smaller than 33 x 21
// both ways is centred without being enlarged.
QPixmap smallIconOf(const QPixmap& picture)
{
    QPixmap icon(smallIconSize);
    icon.fill(Qt::transparent);
    if (!picture.isNull()) {
        QPainter painter(&icon);
        paintFittedPixmap(&painter, QRect(QPoint(0, 0), smallIconSize), picture, false);
    }
    return icon;
}

} // namespace

QPixmap decoratedThumbnail(const QPixmap& thumbnail, int statusFlags, const QColor& markerColour, bool inOutHandles,
                           bool isSequence, int lockState)
{
    // A 160 x 90 thumbnail gives 176 x 90. A null thumbnail gives 16 x 0, which is a null pixmap
    // and is returned before a painter is opened on it.
    QPixmap pixmap(thumbnail.width() + statusColumnWidth, thumbnail.height());
    pixmap.fill(Qt::transparent);
    if (pixmap.isNull())
        return pixmap;
    QPainter painter(&pixmap);
    painter.drawPixmap(0, 0, thumbnail);
    paintThumbnailDecorations(&painter, QPoint(0, 0), thumbnail.size(), statusFlags, markerColour, inOutHandles,
                              isSequence, lockState);
    return pixmap;
}

void paintAssetThumbnail(QPainter* painter, const QRect& cell, Media::AspectRatio displayAspect,
                         const QPixmap& thumbnail, const QString& fileName, int statusFlags, const QColor& markerColour,
                         bool inOutHandles, bool isSequence, int lockState)
{
    // Flags of 0 still reserve the column and draw decorations; a negative value turns both off.
    const int reserve = statusFlags < 0 ? 0 : statusColumnWidth;
    const int availableWidth = cell.width() - reserve;
    const int availableHeight = cell.height();
    // Without a valid display aspect the thumbnail's own pixel size stands in. If that is not
    // valid either, the target stays the whole available area.
    if (!displayAspect.isValid())
        displayAspect = Media::AspectRatio(thumbnail.width(), thumbnail.height(), true);
    QSize target(availableWidth, availableHeight);
    // A ratio of exactly 1.0 also keeps the whole available area as the target.
    if (displayAspect.isValid() && displayAspect.toDouble() != 1.0) {
        const double ratio = displayAspect.toDouble();
        double width = ratio * availableHeight;
        double height = availableHeight;
        // Fits by height first, then by width if that is too wide. With ratio 2.0 and a 116 x 100
        // cell with a status column, 100 x 100 is available: the width of 200 is too much, so the
        // target becomes 100 x 50.
        if (width > availableWidth) {
            width = availableWidth;
            height = availableWidth / ratio;
        }
        target = QSize(int(width), int(height));
    }
    // Centred in the part left of the status column. In the 116 x 100 cell the 100 x 50 target
    // lands at offset (0, 25).
    const QRect rect(cell.x() + (cell.width() - reserve) / 2 - target.width() / 2,
                     cell.y() + cell.height() / 2 - target.height() / 2, target.width(), target.height());
    QPixmap picture = thumbnail;
    bool scaleAlways = true;
    if (thumbnail.isNull() && !fileName.isEmpty()) {
        // Asks for an icon of the target's shorter side, so that a square one fits inside.
        const QImage icon = fileTypeIconImage(fileName, std::min(target.height(), target.width()));
        if (!icon.isNull()) {
            // Desktop icons are not enlarged.
            picture = QPixmap::fromImage(icon);
            scaleAlways = false;
        }
    }
    if (!picture.isNull())
        paintFittedPixmap(painter, rect, picture, scaleAlways);
    // Decorations follow the fitted rectangle, not the cell, and are drawn even when there was no
    // picture to paint.
    if (statusFlags >= 0)
        paintThumbnailDecorations(painter, rect.topLeft(), rect.size(), statusFlags, markerColour, inOutHandles,
                                  isSequence, lockState);
}

// The order of painting decides what stays visible: the grey frame comes first and the status
// icons last, so that the red recording frame covers the grey one on the same pixels.
void paintThumbnailDecorations(QPainter* painter, const QPoint& topLeft, const QSize& size, int statusFlags,
                               const QColor& markerColour, bool inOutHandles, bool isSequence, int lockState)
{
    const int x = topLeft.x();
    const int y = topLeft.y();
    const int w = size.width();
    const int h = size.height();
    static const QPen framePen(QBrush(QColor(135, 135, 135, 255)), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    drawThumbnailFrame(painter, topLeft, size, framePen);
    if (isSequence) {
        // Pictures up to 40 pixels wide take the small badge and padlock with a margin of 1 pixel
        // instead of 4. The padlock is drawn for sequences only.
        if (w <= 40) {
            painter->drawPixmap(x + 1, y + 1, thumbnailResource(":/sequences/sequence_small"));
            const QPixmap& padlock = padlockFor(lockState, true);
            painter->drawPixmap(x + w - padlock.width() - 1, y + h - padlock.height() - 1, padlock);
        } else {
            painter->drawPixmap(x + 4, y + 4, thumbnailResource(":/sequences/sequence"));
            const QPixmap& padlock = padlockFor(lockState, false);
            painter->drawPixmap(x + w - padlock.width() - 4, y + h - padlock.height() - 4, padlock);
        }
    }
    if (inOutHandles)
        paintInOutHandles(painter, topLeft, size, 1.0);
    if (markerColour.isValid()) {
        const QPixmap& handle = tintedMarkerHandle(thumbnailResource(":/style/marker-handle"), markerColour);
        // Centred in floating point, so an odd difference gives a half pixel: a 9 pixel handle on
        // a 160 pixel picture starts at 75.5.
        painter->drawPixmap(QPointF(x + (w - handle.width()) * 0.5, y + h - handle.height() - 2), handle);
    }
    paintStatusIcons(painter, topLeft, size, statusFlags);
}

void paintStatusIcons(QPainter* painter, const QPoint& topLeft, const QSize& size, int statusFlags)
{
    if (statusFlags & 0x20)
        drawThumbnailFrame(painter, topLeft, size, QPen(Qt::red));
    // Up to three icons are stacked 15 pixels apart, which takes 45 pixels; lower pictures use the
    // small set, 8 pixels apart.
    const bool small = size.height() < 45;
    const ThumbnailArtwork& art = statusArtwork(small);
    const int step = small ? 8 : 15;
    const int column = topLeft.x() + size.width();
    const int y = topLeft.y();
    int row = 0;
    // 0x100 wins over 0x80 when both are set. With neither, row stays 0 and the other two icons
    // move up: at step 15 they sit at 0 and 15 instead of 15 and 30.
    if (statusFlags & 0x100) {
        painter->drawPixmap(column, y, art.subclipOn);
        row = 1;
    } else if (statusFlags & 0x80) {
        painter->drawPixmap(column, y, art.subclip);
        row = 1;
    }
    // The offline mark is lit only when neither 0x01 nor 0x04 is set; either one is enough for the
    // plain picture.
    painter->drawPixmap(column, y + step * row, (statusFlags & (0x01 | 0x04)) ? art.offline : art.offlineOn);
    painter->drawPixmap(column, y + step * (row + 1), (statusFlags & 0x02) ? art.archivedOn : art.archived);
}

void drawThumbnailFrame(QPainter* painter, const QPoint& topLeft, const QSize& size, const QPen& pen)
{
    // A solid one-pixel pen on whole device pixels covers the outermost rows and columns: filled as
    // four bars in one call they are those pixels, where the raster engine would stroke the pen's
    // outline as a path.
    const bool onePixel = pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern
        && (pen.widthF() == 1.0 || pen.widthF() == 0.0);
    // Under scaling or rotation a one-unit bar is no longer one device pixel, and antialiasing
    // could blur its edges, so those cases go to drawRect().
    const bool wholePixels = painter->deviceTransform().type() <= QTransform::TxTranslate
        && !painter->testRenderHint(QPainter::Antialiasing);
    // The side bars are height - 2 long, so 3 is the least height that leaves them a pixel.
    const bool asBars = onePixel && wholePixels && size.width() >= 3 && size.height() >= 3;
    if (asBars) {
        const int x = topLeft.x();
        const int y = topLeft.y();
        const int w = size.width();
        const int h = size.height();
        // The side bars leave out the corners so that no pixel is painted twice, which would show
        // with a translucent pen. A 10 x 6 frame at (0, 0) has rows 0 and 5 in full, and columns 0
        // and 9 from row 1 to 4.
        const QRect bars[] = {{x, y, w, 1}, {x, y + h - 1, w, 1}, {x, y + 1, 1, h - 2}, {x + w - 1, y + 1, 1, h - 2}};
        painter->setPen(Qt::NoPen);
        painter->setBrush(pen.brush());
        painter->drawRects(bars, 4);
    }
    // Set on both paths, so the painter is left with the same pen and brush whichever way the
    // frame was drawn.
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // Qt's outline with a one-pixel pen reaches one pixel past the rectangle's size, hence the - 1
    // both ways.
    if (!asBars)
        painter->drawRect(topLeft.x(), topLeft.y(), size.width() - 1, size.height() - 1);
}

void paintInOutHandles(QPainter* painter, const QPoint& topLeft, const QSize& size, double scale)
{
    if (!painter || size.isNull())
        return;
    // Held by value: the second lookup may insert into the table that the first reference points
    // into, and scaling replaces both.
    QPixmap in = thumbnailResource(":/style/in-handle");
    QPixmap out = thumbnailResource(":/style/out-handle");
    if (scale != 1.0) {
        const auto scaled = [scale](const QPixmap& handle) {
            const QSize to(qRound(handle.width() * scale), qRound(handle.height() * scale));
            return handle.scaled(to, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        };
        in = scaled(in);
        out = scaled(out);
    }
    const int x = topLeft.x();
    const int y = topLeft.y();
    painter->drawPixmap(x + 2, y + size.height() - in.height() - 2, in);
    painter->drawPixmap(x + size.width() - out.width() - 2, y + size.height() - in.height() - 2, out);
}

// Paints into the caller's pixmap in place, so no other painter may be active on it.
void drawInOutHandles(QPixmap* pixmap, double scale)
{
    if (!pixmap || pixmap->isNull())
        return;
    QPainter painter(pixmap);
    paintInOutHandles(&painter, QPoint(0, 0), pixmap->size(), scale);
}

void paintFittedPixmap(QPainter* painter, const QRect& rect, const QPixmap& pixmap, bool scaleAlways)
{
    if (pixmap.isNull())
        return;
    QPixmap picture = pixmap;
    // Scaled to its own size a pixmap stays as it is: no need to look for it in the cache.
    const bool scaled = scaleAlways || pixmap.width() >= rect.width() || pixmap.height() >= rect.height();
    if (scaled && pixmap.size() != rect.size()) {
        // A 100 x 200 or 300 x 100 picture keeps its shape. A 160 x 90 one is stretched to the
        // rectangle, whose shape the caller has normally chosen to suit it.
        const bool keepAspect = pixmap.height() >= pixmap.width() || pixmap.width() > 2 * pixmap.height();
        // cacheKey() changes when a pixmap's contents change, so an altered picture does not find
        // its old scaled copy. The cache may drop entries at any time, and then the copy is simply
        // made again.
        const QString key = QStringLiteral("fit:%1:%2x%3").arg(pixmap.cacheKey()).arg(rect.width()).arg(rect.height());
        if (!QPixmapCache::find(key, &picture)) {
            // Rectangles up to 32 pixels high use the fast, unsmoothed scaling.
            picture = pixmap.scaled(rect.size(), keepAspect ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio,
                                    rect.height() > 32 ? Qt::SmoothTransformation : Qt::FastTransformation);
            QPixmapCache::insert(key, picture);
        }
    }
    QRect placed(QPoint(0, 0), picture.size());
    placed.moveCenter(rect.center());
    painter->drawPixmap(placed.topLeft(), picture);
}

const QPixmap& tintedMarkerHandle(const QPixmap& handle, const QColor& colour)
{
    if (!colour.isValid())
        return handle;
    // The key is the colour alone, so the handle passed first for a colour is the one kept. Alpha
    // is not part of it: colours that differ only there share an entry.
    static QHash<QRgb, QPixmap> tinted;
    auto found = tinted.find(colour.rgb());
    if (found == tinted.end())
        found = tinted.insert(colour.rgb(), tintPixmap(handle, colour, 1.0));
    return *found;
}

QPixmap fileTypeIcon(const FileType& type)
{
    // A null type gives a blank icon of full size, not a null pixmap.
    if (type.isNull())
        return smallIconOf(QPixmap());
    // 21 is the height of the small icon, so a square type icon fills it from top to bottom.
    return smallIconOf(QPixmap::fromImage(fileTypeIconImage(type.name(), 21)));
}

QPixmap smallThumbnailIcon(const QPixmap& pixmap)
{
    return smallIconOf(pixmap);
}

QPixmap smallImageIcon(const QImage& image)
{
    return smallIconOf(QPixmap::fromImage(image));
}
