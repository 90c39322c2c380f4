/*
 * Packs item serials into drag data and unpacks them again, accepting only data whose object is an
 * ItemMimeData.
 */
#include "browser/projects/ItemSerials.h"

#include "browser/BrowserLogging.h"

#include <QtCore/QDataStream>
#include <QtCore/QIODevice>

namespace Browser::ItemSerials {

ItemMimeData::ItemMimeData() = default;
ItemMimeData::~ItemMimeData() = default;

QByteArray writeSerials(const QList<int>& serials)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << qint32(serials.size());
    for (int serial : serials)
        stream << qint32(serial);
    return bytes;
}

QList<int> readSerials(const QByteArray& bytes)
{
    QDataStream stream(bytes);
    qint32 count = 0;
    stream >> count;
    // The product is taken in 64 bits: a count of 1073741824 times 4 is 4294967296, which does not
    // fit in 32 bits and could wrap to 0. Two serials need 8 bytes after the 4-byte count, so 12
    // bytes in all pass.
    if (stream.status() != QDataStream::Ok || count < 0 || qint64(count) * 4 > stream.device()->bytesAvailable()) {
        qCWarning(lcProjects) << "ItemSerials::readSerials: ignoring an item list of" << bytes.size()
                              << "bytes whose count the data cannot hold";
        return {};
    }
    QList<int> serials;
    serials.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        qint32 serial = 0;
        stream >> serial;
        serials.append(serial);
    }
    return serials;
}

QList<int> ownSerials(const QMimeData* data, const QString& format)
{
    if (!data || !data->hasFormat(format))
        return {};
    // Any program can offer this format name, so the object's type decides before the bytes are
    // read.
    if (!qobject_cast<const ItemMimeData*>(data)) {
        qCWarning(lcProjects) << "ItemSerials::ownSerials: ignoring" << format << "of a drag this process did not make";
        return {};
    }
    return readSerials(data->data(format));
}

} // namespace Browser::ItemSerials
