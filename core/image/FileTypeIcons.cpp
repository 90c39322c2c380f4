#include "core/image/FileTypeIcons.h"

#include "core/logging/CoreLogging.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDebug>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QMimeDatabase>
#include <QtCore/QReadWriteLock>
#include <QtCore/QSet>
#include <QtCore/QThread>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileIconProvider>

namespace {

constexpr int smallSide = 16;
constexpr int largeSide = 32;

using IconKey = QPair<QString, int>;

class IconCache
{
public:
    static IconCache& instance()
    {
        static IconCache cache;
        return cache;
    }

    bool find(const IconKey& key, QImage* image) const
    {
        QReadLocker locker(&m_lock);
        const auto it = m_images.constFind(key);
        if (it == m_images.constEnd())
            return false;
        *image = it.value();
        return true;
    }

    void store(const IconKey& key, const QImage& image)
    {
        QWriteLocker locker(&m_lock);
        m_images.insert(key, image);
        m_pending.remove(key);
    }

    // True for the first caller that asks for a picture still to be made.
    bool markPending(const IconKey& key)
    {
        QWriteLocker locker(&m_lock);
        if (m_pending.contains(key) || m_images.contains(key))
            return false;
        m_pending.insert(key);
        return true;
    }

private:
    mutable QReadWriteLock m_lock;
    QHash<IconKey, QImage> m_images;
    QSet<IconKey> m_pending;
};

int sizeKey(int size)
{
    if (size <= 1)
        return qMax(size, 0);
    int power = 1;
    while (power <= size / 2)
        power *= 2;
    return power;
}

// GUI thread only.
QImage makeIcon(const QString& name, int size)
{
    const int side = size <= smallSide ? smallSide : largeSide;
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(mime.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(mime.genericIconName());
    if (icon.isNull() && qobject_cast<QApplication*>(QCoreApplication::instance()))
        icon = QFileIconProvider().icon(QFileIconProvider::File);
    const QImage image = icon.isNull() ? QImage() : icon.pixmap(side).toImage();
    if (image.isNull())
        qCWarning(Core::lcImage) << "thumbnail(win): failed for" << name;
    return image;
}

} // namespace

QImage fileTypeIconImage(const QString& nameOrSuffix, int size)
{
    const QString name = nameOrSuffix.startsWith(QLatin1Char('.')) ? nameOrSuffix : QLatin1Char('.') + nameOrSuffix;
    const IconKey key(name.toLower(), sizeKey(size));
    IconCache& cache = IconCache::instance();
    QImage image;
    if (cache.find(key, &image))
        return image;

    QCoreApplication* application = QCoreApplication::instance();
    if (!qobject_cast<QGuiApplication*>(application)) {
        qCWarning(Core::lcImage) << "fileTypeIconImage: no GUI application to make icons for" << name;
        return {};
    }
    if (QThread::currentThread() == application->thread()) {
        image = makeIcon(name, size);
        cache.store(key, image);
        return image;
    }
    // Waiting for the GUI thread here could deadlock when it waits for us; it makes the icon in
    // its own time instead.
    if (cache.markPending(key)) {
        QMetaObject::invokeMethod(
            application, [key, name, size] { IconCache::instance().store(key, makeIcon(name, size)); },
            Qt::QueuedConnection);
    }
    return {};
}
