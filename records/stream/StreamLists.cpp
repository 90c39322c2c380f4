#include "records/stream/StreamLists.h"

#include "records/RecordsLogging.h"

#include <QtCore/QIODevice>
#include <QtCore/QTimeZone>
#include <QtCore/QtEndian>
#include <QtNetwork/QHostAddress>

namespace Records {

namespace StreamLists {

namespace {

constexpr quint32 nullLength = 0xffffffff;

qint64 streamPosition(const QDataStream& stream)
{
    return stream.device() ? stream.device()->pos() : -1;
}

// size bytes from ahead bytes past the stream's position, without reading them; empty when they are
// not all there.
QByteArray peekAhead(QDataStream& stream, qint64 ahead, qint64 size)
{
    QIODevice* device = stream.device();
    if (!device || ahead + size > device->bytesAvailable())
        return QByteArray();
    return device->peek(ahead + size).mid(int(ahead));
}

// Checks the length of the text or byte array that starts ahead bytes past the stream's position. Gives
// the offset past that value (-1 when its length is not all there, which the read itself then finds),
// or -2 after failing the stream for a length beyond what it holds.
qint64 checkLengthAhead(QDataStream& stream, qint64 ahead, const char* what)
{
    const QByteArray head = peekAhead(stream, ahead, 4);
    if (head.size() < 4)
        return -1;
    const auto* bytes = reinterpret_cast<const uchar*>(head.constData());
    const quint32 length = stream.byteOrder() == QDataStream::BigEndian ? qFromBigEndian<quint32>(bytes)
                                                                        : qFromLittleEndian<quint32>(bytes);
    if (length == nullLength)
        return ahead + 4;
    const qint64 left = stream.device()->bytesAvailable() - ahead - 4;
    if (length <= left)
        return ahead + 4 + length;
    qCWarning(lcStream).nospace() << what << ": a length of " << length << " at offset "
                                  << streamPosition(stream) + ahead << " with " << left << " bytes left";
    stream.setStatus(QDataStream::ReadPastEnd);
    return -2;
}

// Whether a text or byte array may be read here: the stream has not failed and its length fits.
bool lengthFits(QDataStream& stream, const char* what)
{
    return stream.status() == QDataStream::Ok && checkLengthAhead(stream, 0, what) != -2;
}

// Checks the texts of a time zone as Qt streams it, ahead bytes past the stream's position: its
// identifier and, for the identifier "OffsetFromUtc", the identifier again, the offset, the name, the
// abbreviation, the territory and the comment. False after failing the stream.
bool timeZoneFits(QDataStream& stream, qint64 ahead, const char* what)
{
    const qint64 afterId = checkLengthAhead(stream, ahead, what);
    if (afterId < 0)
        return afterId != -2;
    QByteArray offsetZone;
    QDataStream out(&offsetZone, QIODevice::WriteOnly);
    out.setVersion(stream.version());
    out.setByteOrder(stream.byteOrder());
    out << QStringLiteral("OffsetFromUtc");
    if (peekAhead(stream, ahead, offsetZone.size()) != offsetZone)
        return true;
    // Texts (0) and 32-bit numbers (4) in their order.
    const int layout[] = {0, 4, 0, 0, 4, 0};
    qint64 at = afterId;
    for (const int size : layout) {
        at = size ? at + size : checkLengthAhead(stream, at, what);
        if (at < 0)
            return at != -2;
    }
    return true;
}

} // namespace

bool countFits(QDataStream& stream, quint32 count, qint64 minBytes)
{
    const QIODevice* device = stream.device();
    if (!device || qint64(count) * minBytes <= device->bytesAvailable())
        return true;
    stream.setStatus(QDataStream::ReadPastEnd);
    return false;
}

void readText(QDataStream& stream, QString& value, const char* what)
{
    if (lengthFits(stream, what))
        stream >> value;
    else
        value.clear();
}

void readBytes(QDataStream& stream, QByteArray& value, const char* what)
{
    if (lengthFits(stream, what))
        stream >> value;
    else
        value.clear();
}

void readHostAddress(QDataStream& stream, QHostAddress& value, const char* what)
{
    value.clear();
    if (stream.status() != QDataStream::Ok)
        return;
    // The protocol, then for IPv6 the 16 bytes of the address and the scope.
    const QByteArray protocol = peekAhead(stream, 0, 1);
    if (!protocol.isEmpty() && qint8(protocol.at(0)) == QAbstractSocket::IPv6Protocol
        && checkLengthAhead(stream, 17, what) == -2)
        return;
    stream >> value;
}

void readDateTime(QDataStream& stream, QDateTime& value, const char* what)
{
    value = QDateTime();
    if (stream.status() != QDataStream::Ok)
        return;
    // The day (64 bits), the milliseconds (32 bits) and the time spec, then the zone.
    if (stream.version() >= QDataStream::Qt_5_2) {
        const QByteArray spec = peekAhead(stream, 12, 1);
        if (!spec.isEmpty() && qint8(spec.at(0)) == Qt::TimeZone && !timeZoneFits(stream, 13, what))
            return;
    }
    const qint64 offset = streamPosition(stream);
    stream >> value;
    if (value.timeSpec() == Qt::TimeZone && !value.timeZone().isValid()) {
        qCWarning(lcStream).nospace() << what << ": unknown time zone in the date-time at offset " << offset
                                      << "; read as no date-time";
        value = QDateTime();
    }
}

} // namespace StreamLists

} // namespace Records
