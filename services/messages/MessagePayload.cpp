/*
 * Reads a record id out of a loosely typed value by switching on its stored type; the keyed form
 * looks the value up in a map first.
 */
#include "services/messages/MessagePayload.h"

#include <QtCore/QtGlobal>

#include <climits>
#include <cmath>

namespace Services {

int payloadId(const QVariant& value)
{
    switch (int(value.type())) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort: {
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        // Checked at 64 bits before narrowing: 4294967297 gives 0, where a bare cast could give 1.
        return ok && number > 0 && number <= INT_MAX ? int(number) : 0;
    }
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qulonglong number = value.toULongLong(&ok);
        return ok && number > 0 && number <= qulonglong(INT_MAX) ? int(number) : 0;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        // JSON numbers arrive as doubles.
        const double number = value.toDouble();
        // 12.0 gives 12 and 12.5 gives 0; the range is tested before the cast, which is undefined
        // for a double outside int.
        return std::isfinite(number) && number >= 1 && number <= INT_MAX && std::floor(number) == number ? int(number)
                                                                                                         : 0;
    }
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        bool ok = false;
        const int number = value.toString().trimmed().toInt(&ok);
        return ok && number > 0 ? number : 0;
    }
    default:
        return 0;
    }
}

int payloadId(const QVariant& payload, const QString& key)
{
    if (payload.type() != QVariant::Map)
        return 0;
    // A missing key yields an invalid QVariant, which ends in the default case as 0.
    return payloadId(payload.toMap().value(key));
}

} // namespace Services
