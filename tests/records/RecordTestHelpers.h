#pragma once

#include "records/json/JsonText.h"

#include <QtCore/QDataStream>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QTime>
#include <QtCore/QTimeZone>
#include <QtCore/QVariant>
#include <QtTest/QTest>

namespace RecordTest {

// Compact JSON with sorted keys, so that maps built in memory and maps parsed from text compare
// as the peer would see them.
inline QByteArray normalised(const QVariant& value)
{
    return variantToJson(value);
}

inline QByteArray normalisedText(const QByteArray& json)
{
    const QVariant value = jsonToVariant(json);
    if (!value.isValid())
        qFatal("golden JSON does not parse: %s", json.constData());
    return variantToJson(value);
}

inline QByteArray dataFile(const QString& name)
{
    QFile file(QStringLiteral(RIZIVE_RECORDS_TEST_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing test data %s", qPrintable(name));
    return file.readAll();
}

// The stream form of a value with its Europe/Paris date-times moved to a zone no machine knows
// (the id keeps its length, so every count in the stream stays right).
template <typename T> QByteArray withUnknownTimeZone(const T& value)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << value;
    }
    const auto utf16 = [](const char* ascii) {
        const QString text = QString::fromLatin1(ascii);
        QByteArray raw;
        for (const QChar c : text)
            raw += char(c.unicode() >> 8) + QByteArray(1, char(c.unicode() & 0xFF));
        return raw;
    };
    const QByteArray known = utf16("Europe/Paris");
    if (!bytes.contains(known))
        qFatal("no Europe/Paris date-time in the stream");
    return bytes.replace(known, utf16("Europe/Parix"));
}

inline QDateTime parisTime()
{
    return QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), QTimeZone("Europe/Paris"));
}

} // namespace RecordTest
