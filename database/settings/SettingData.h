#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QVariant>

// The stored form of one setting ("setting_value" of settings.settings_values).
//
// bool, int, unsigned int, 64-bit ints, double and string are stored as their JSON text (true, 42, 2.5,
// "text"). Every other value is stored in Qt's data-stream format of Qt 5.13 (version 19), behind a
// marker: the string "quarn", one signed byte holding 19, then the QVariant. Older values hold a bare
// QVariant in the format of Qt 4.6 (version 12).

// The stored bytes of a value; the key plays no part.
QByteArray variantToSettingData(const QString& key, const QVariant& value);

// The value of stored bytes: empty bytes give an invalid value; bytes that begin with two zero bytes
// are a data-stream value (dataToQVariant); any other bytes are JSON text.
QVariant settingDataToVariant(const QByteArray& data);

// The QVariant of a data-stream value, with or without the marker. A user type the program has not
// registered, a count larger than the data can hold, or data that does not read give an invalid value.
QVariant dataToQVariant(const QByteArray& data);
