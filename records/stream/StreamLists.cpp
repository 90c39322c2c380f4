#include "records/stream/StreamLists.h"

#include "records/RecordsLogging.h"

#include <QtCore/QIODevice>
#include <QtCore/QTimeZone>

namespace Records {

namespace StreamLists {

bool countFits(QDataStream& stream, quint32 count, qint64 minBytes)
{
    const QIODevice* device = stream.device();
    if (!device || qint64(count) * minBytes <= device->bytesAvailable())
        return true;
    stream.setStatus(QDataStream::ReadPastEnd);
    return false;
}

void readDateTime(QDataStream& stream, QDateTime& value, const char* what)
{
    const qint64 offset = stream.device() ? stream.device()->pos() : -1;
    stream >> value;
    if (value.timeSpec() == Qt::TimeZone && !value.timeZone().isValid()) {
        qCWarning(lcStream).nospace() << what << ": unknown time zone in the date-time at offset " << offset
                                      << "; read as no date-time";
        value = QDateTime();
    }
}

} // namespace StreamLists

} // namespace Records
