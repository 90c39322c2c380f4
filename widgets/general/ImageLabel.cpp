/*
 * Shows a picture centred in a label and takes a new one from a drop or from a file dialog. Both
 * ways end in takeUserImage(), which scales the picture, marks it as the user's and repaints;
 * setImage() clears that mark again. Files pass through one loader that answers each failure with
 * a null pixmap, and takeUserImage() ignores null, so a bad file or a cancelled dialog leaves the
 * shown picture alone.
 */
#include "widgets/general/ImageLabel.h"

#include "widgets/WidgetsLogging.h"

#include <QtCore/QFileInfo>
#include <QtCore/QMimeData>
#include <QtCore/QStandardPaths>
#include <QtCore/QUrl>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>
#include <QtWidgets/QFileDialog>

namespace {

// A picture for a label: anything larger is refused before its pixels are allocated.
constexpr qint64 imageLabelMaxPixels = qint64(16384) * 16384;

QPixmap loadImageLabelFile(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || !info.isReadable())
        return QPixmap();
    QImageReader reader(path);
    const QSize size = reader.size();
    // The size is asked for before the picture is decoded. The product is made in 64 bits, as
    // 65536 by 65536 does not fit in 32. A picture of 20000 by 20000 has 400,000,000 pixels, over
    // the limit of 268,435,456, and is refused.
    if (size.isValid() && qint64(size.width()) * size.height() > imageLabelMaxPixels) {
        qCWarning(Widgets::lcViews) << "ImageLabel: picture too large:" << path << size;
        return QPixmap();
    }
    return QPixmap::fromImage(reader.read());
}

} // namespace

class ImageLabel::ImageLabelPrivate : public QObject
{
public:
    explicit ImageLabelPrivate(ImageLabel* owner)
        : QObject(owner)
        , owner(owner)
    {}

    void takeUserImage(const QPixmap& picture)
    {
        if (picture.isNull())
            return;
        userChanged = true;
        // Fitted to the label's size at this moment: a picture of 400 by 400 in a label of 200 by
        // 100 becomes 100 by 100. The unscaled picture is not kept.
        image = picture.scaled(owner->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        owner->update();
    }

    QPixmap image;
    bool userChanged = false;
    ImageLabel* owner;
};

ImageLabel::ImageLabel(QWidget* parent)
    : QLabel(parent, Qt::WindowFlags())
    , d(new ImageLabelPrivate(this))
{
    setAcceptDrops(true);
}

ImageLabel::~ImageLabel() = default;

void ImageLabel::setImage(const QPixmap& image)
{
    d->image = image;
    d->userChanged = false;
    update();
}

QPixmap ImageLabel::changedImage() const
{
    return d->userChanged ? d->image : QPixmap();
}

QPixmap ImageLabel::image() const
{
    return d->image;
}

void ImageLabel::dragEnterEvent(QDragEnterEvent* event)
{
    if (isEnabled()) {
        const QMimeData* data = event->mimeData();
        bool localFile = false;
        if (data->hasUrls()) {
            // One local file among the URLs is enough; whether it is a picture is found out only
            // on the drop.
            for (const QUrl& url : data->urls())
                localFile = localFile || !url.toLocalFile().isEmpty();
        }
        if (localFile || data->hasImage()) {
            event->acceptProposedAction();
            return;
        }
    }
    QLabel::dragEnterEvent(event);
}

void ImageLabel::dragMoveEvent(QDragMoveEvent* event)
{
    event->accept();
}

void ImageLabel::dropEvent(QDropEvent* event)
{
    if (!isEnabled())
        return;
    const QMimeData* data = event->mimeData();
    // Image data goes before URLs when the drag carries both.
    if (data->hasImage()) {
        const QImage picture = qvariant_cast<QImage>(data->imageData());
        event->acceptProposedAction();
        d->takeUserImage(QPixmap::fromImage(picture));
        return;
    }
    if (!data->hasUrls())
        return;
    // The first file that loads is taken and the rest are ignored. A URL that is not local gives
    // an empty path, which the loader answers with null.
    for (const QUrl& url : data->urls()) {
        const QPixmap picture = loadImageLabelFile(url.toLocalFile());
        if (!picture.isNull()) {
            event->acceptProposedAction();
            d->takeUserImage(picture);
            return;
        }
    }
}

void ImageLabel::mousePressEvent(QMouseEvent* event)
{
    const QString path = QFileDialog::getOpenFileName(nullptr, tr("Open File"),
                                                      QStandardPaths::writableLocation(QStandardPaths::DesktopLocation),
                                                      QStringLiteral("Images (*.png *.jpg *.jpeg)"));
    d->takeUserImage(loadImageLabelFile(path));
    event->accept();
}

void ImageLabel::paintEvent(QPaintEvent* event)
{
    if (d->image.isNull()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // A picture larger than the label gets a negative offset: 140 wide in a label 100 wide starts
    // at -20 and loses 20 on each side.
    painter.drawPixmap((width() - d->image.width()) / 2, (height() - d->image.height()) / 2, d->image);
}
