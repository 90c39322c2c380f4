#include "records/base/JsonValues.h"

#include <QtCore/QDateTime>
#include <QtCore/QRect>
#include <QtCore/QStringList>
#include <QtCore/QUrl>
#include <QtGui/QColor>

// Scheduling configurations ("Cron::Config") have no value type in this program: their values stay
// in the form the server sends, so they need no conversion here.

bool convertToJSONValue(int typeId, QVariant& value)
{
    switch (typeId) {
    case QMetaType::QDateTime: {
        const QDateTime time = value.toDateTime();
        value = time.isValid() ? QVariant(time.toUTC().toString(Qt::ISODate)) : QVariant();
        break;
    }
    case QMetaType::QDate: {
        const QDate date = value.toDate();
        value = date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant();
        break;
    }
    case QMetaType::QTime: {
        const QTime time = value.toTime();
        value = time.isValid() ? QVariant(time.toString(Qt::ISODate)) : QVariant();
        break;
    }
    case QMetaType::QUrl:
        value = value.toUrl().toString();
        break;
    case QMetaType::QRect: {
        const QRect rect = value.toRect();
        value = QStringLiteral("%1, %2, %3, %4").arg(rect.left()).arg(rect.top()).arg(rect.width()).arg(rect.height());
        break;
    }
    case QMetaType::QColor:
        value = value.value<QColor>().name();
        break;
    default:
        break;
    }
    return true;
}

bool convertFromJSONValue(int typeId, QVariant& value)
{
    if (value.userType() != QMetaType::QString)
        return true;
    const QString text = value.toString();
    switch (typeId) {
    case QMetaType::QDateTime:
        value = QDateTime::fromString(text, Qt::ISODate);
        break;
    case QMetaType::QDate:
        value = QDate::fromString(text, Qt::ISODate);
        break;
    case QMetaType::QTime:
        value = QTime::fromString(text, Qt::ISODate);
        break;
    case QMetaType::QUrl:
        value = QUrl(text);
        break;
    case QMetaType::QRect: {
        const QStringList parts = text.split(QLatin1Char(','));
        QRect rect;
        if (parts.size() == 4)
            rect = QRect(parts.at(0).trimmed().toInt(), parts.at(1).trimmed().toInt(), parts.at(2).trimmed().toInt(),
                         parts.at(3).trimmed().toInt());
        value = rect;
        break;
    }
    case QMetaType::QColor:
        value = QColor(text);
        break;
    default:
        break;
    }
    return true;
}
