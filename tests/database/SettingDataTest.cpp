/*
 * Checks the bytes that variantToSettingData() writes and the values that settingDataToVariant()
 * and dataToQVariant() read from them. Each slot ending in _data fills a table, and Qt Test runs
 * the slot of the same name once for every row. The helper functions put stream bytes together by
 * hand, which allows input with false counts or unknown types that a normal write would not give.
 */
#include "database/settings/SettingData.h"

#include "DatabaseTestSupport.h"
#include "core/util/Version.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDataStream>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QIODevice>
#include <QtCore/QTime>
#include <QtGui/QColor>
#include <QtTest/QTest>

namespace SettingDataTestForms {

// The marker of a data-stream value: "quarn" as a string, then the stream version 19.
QByteArray marker()
{
    // The string takes a four-byte length and 10 bytes of UTF-16, and the version one byte, 15 in
    // all. The byte 19 is the value of Qt_5_13, so it has to change together with setVersion().
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_13);
    stream << QStringLiteral("quarn") << qint8(19);
    return data;
}

// A variant header written by hand: type id and null flag.
QByteArray header(quint32 type)
{
    // Five bytes, with the flag 0 meaning "not null": a QVariantList, type 9, gives 00 00 00 09
    // 00. The value's own bytes must follow.
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream << type << quint8(0);
    return data;
}

// Serves as the element count of a container. QDataStream writes big-endian by default, so 1
// becomes 00 00 00 01.
QByteArray uint32(quint32 value)
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream << value;
    return data;
}

} // namespace SettingDataTestForms

// The stored form of a setting: JSON text for plain values, Qt's data stream behind a marker for the
// others, the older unmarked stream, and stored bytes that must not be trusted.
class SettingDataTest : public QObject
{
    Q_OBJECT

private slots:
    // QVariant can stream a user type only once its operators are registered, so this has to come
    // before the row holding a Version is written.
    void initTestCase() { qRegisterMetaTypeStreamOperators<Version>("Version"); }

    void plainValuesAreJson_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QByteArray>("stored");
        QTest::newRow("bool") << QVariant(true) << QByteArray("true");
        QTest::newRow("int") << QVariant(42) << QByteArray("42");
        QTest::newRow("negative int") << QVariant(-7) << QByteArray("-7");
        QTest::newRow("unsigned") << QVariant(7u) << QByteArray("7");
        // 2 to the power of 40 does not fit into 32 bits, so a narrowed number would fail here.
        QTest::newRow("64-bit") << QVariant(qint64(1) << 40) << QByteArray("1099511627776");
        QTest::newRow("double") << QVariant(2.5) << QByteArray("2.5");
        QTest::newRow("string") << QVariant(QStringLiteral("a \"b\" grüße")) << QByteArray("\"a \\\"b\\\" grüße\"");
        QTest::newRow("empty string") << QVariant(QString()) << QByteArray("\"\"");
    }
    void plainValuesAreJson()
    {
        QFETCH(QVariant, value);
        QFETCH(QByteArray, stored);
        QCOMPARE(variantToSettingData(QStringLiteral("any/key"), value), stored);
        const QVariant back = settingDataToVariant(stored);
        QVERIFY(back.isValid());
        // Compared as text because JSON does not tell int, unsigned and double apart, so the
        // number may come back as another type.
        QCOMPARE(back.toString(), value.toString());
    }

    void otherValuesAreDataStreams_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("map") << QVariant(QVariantMap{{"a", 1}, {"b", QStringList{"x", "y"}}});
        QTest::newRow("string list") << QVariant(QStringList{"one", "two"});
        QTest::newRow("list") << QVariant(QVariantList{1, "two", 3.5});
        // The length is given because the data starts with a zero byte, at which the constructor
        // would otherwise stop.
        QTest::newRow("bytes") << QVariant(QByteArray("\0\1\2", 3));
        QTest::newRow("date-time") << QVariant(QDateTime(QDate(2023, 5, 1), QTime(8, 0), Qt::UTC));
        QTest::newRow("colour") << QVariant(QColor(10, 20, 30));
        QTest::newRow("char") << QVariant(QChar(0x263a));
        QTest::newRow("registered user type") << QVariant::fromValue(Version(5, 0, 10));
    }
    void otherValuesAreDataStreams()
    {
        QFETCH(QVariant, value);
        const QByteArray stored = variantToSettingData(QStringLiteral("any/key"), value);
        QVERIFY(stored.startsWith(SettingDataTestForms::marker()));
        QVERIFY(stored.startsWith(QByteArray("\0\0\0\x0a", 4))); // the length of "quarn" in UTF-16
        // Here the variants themselves are compared, since a stream records the type along with
        // the value.
        QCOMPARE(settingDataToVariant(stored), value);
        QCOMPARE(dataToQVariant(stored), value);
    }

    void olderUnmarkedStreamsRead_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("map") << QVariant(QVariantMap{{"width", 120}, {"names", QStringList{"a", "b"}}});
        QTest::newRow("string list") << QVariant(QStringList{"x"});
        // Written today this value would be the JSON text 3, but as an old stream it is a type id,
        // a null flag and four bytes of number. Both readers have to accept it.
        QTest::newRow("int") << QVariant(3);
    }
    void olderUnmarkedStreamsRead()
    {
        QFETCH(QVariant, value);
        QByteArray stored;
        QDataStream stream(&stored, QIODevice::WriteOnly);
        // Nothing in these bytes names the stream version, unlike the marked form.
        stream.setVersion(QDataStream::Qt_4_6);
        stream << value;
        QCOMPARE(dataToQVariant(stored), value);
        QCOMPARE(settingDataToVariant(stored), value);
    }

    // No bytes at all must give an invalid variant, which differs from a stored empty string.
    void emptyDataIsNoValue() { QVERIFY(!settingDataToVariant(QByteArray()).isValid()); }

    void untrustedStreams_data()
    {
        using namespace SettingDataTestForms;
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("warning");
        // 1024 is QMetaType::User, the first id for types outside Qt; after such an id the stream
        // carries the type's name.
        QByteArray unknown = marker() + header(1024);
        {
            // Append puts the name behind the header; without it writing would start at the first
            // byte, over the marker.
            QDataStream stream(&unknown, QIODevice::WriteOnly | QIODevice::Append);
            stream << "NoSuchType";
        }
        QTest::newRow("unregistered user type") << unknown << "dataToQVariant: type NoSuchType unknown to QVariant.";
        // The count claims 2147483647 elements, but the data ends right after it.
        QTest::newRow("list count beyond the data") << marker() + header(QMetaType::QVariantList) + uint32(0x7fffffff)
                                                    << "dataToQVariant: the value does not read";
        QTest::newRow("string list count beyond the data") << marker() + header(QMetaType::QStringList)
                + uint32(0x10000000) << "dataToQVariant: the value does not read";
        // A map with one entry, "inner", whose value is a list claiming 1073741824 elements. The
        // outer count is correct, so the fault is met only while reading the nested value.
        QByteArray nested = marker() + header(QMetaType::QVariantMap) + uint32(1);
        {
            QDataStream stream(&nested, QIODevice::WriteOnly | QIODevice::Append);
            stream << QStringLiteral("inner");
        }
        nested += header(QMetaType::QVariantList) + uint32(0x40000000);
        QTest::newRow("count beyond the data inside a map") << nested << "dataToQVariant: the value does not read";
        // The last string, "def", takes 6 bytes in UTF-16; cutting 3 leaves its stated length
        // longer than the rest of the data.
        QTest::newRow("truncated") << variantToSettingData(QString(), QStringList{"abc", "def"}).chopped(3)
                                   << "dataToQVariant: the value does not read";
    }
    void untrustedStreams()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QString, warning);
        // Has to exist before the read, or the warning would not be captured.
        DatabaseTest::LogCapture log;
        QVERIFY(!settingDataToVariant(stored).isValid());
        // An invalid result alone could have another cause; the exact text, logged once, shows
        // that the expected check rejected the data.
        QCOMPARE(log.count(QtWarningMsg, warning), 1);
    }
};

RIZIVE_TEST(SettingDataTest)
#include "SettingDataTest.moc"
