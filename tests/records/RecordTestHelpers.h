#pragma once

#include "records/json/JsonText.h"

#include <QtCore/QFile>
#include <QtCore/QVariant>
#include <QtTest/QtTest>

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

} // namespace RecordTest
