#include "records/archive/VaulkTypes.h"
#include "records/ingest/IngestWireTypes.h"
#include "records/mediaspace/MountPoint.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDataStream>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QIODevice>
#include <QtCore/QTime>
#include <QtCore/QTimeZone>
#include <QtNetwork/QHostAddress>
#include <QtTest/QTest>

#include <functional>

namespace StreamLengthsTestBytes {

template <typename T> QByteArray streamed(const T& value, QDataStream::ByteOrder order = QDataStream::BigEndian)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(order);
    out << value;
    return bytes;
}

QByteArray uint32(quint32 value, QDataStream::ByteOrder order = QDataStream::BigEndian)
{
    return streamed(value, order);
}

// A length far beyond the two bytes that follow it.
QByteArray hostileLength(QDataStream::ByteOrder order = QDataStream::BigEndian)
{
    return uint32(0x7ffffffe, order) + "ab";
}

// A date-time in a time zone: the day, the milliseconds, the spec Qt::TimeZone; the zone follows.
QByteArray zonedDateTimeHead()
{
    return streamed(qint64(2460437)) + uint32(3600000) + QByteArray(1, char(Qt::TimeZone));
}

// The text and number of an automation message and its four ids, up to its date-time.
QByteArray automationMessageHead()
{
    return streamed(QString("m")) + uint32(2) + QByteArray(64, '\0');
}

// Reads the stream as the named record; rewrites it into written when the read succeeded.
using Reader = std::function<void(QDataStream&, QByteArray& written)>;

template <typename T> Reader readerOf()
{
    return [](QDataStream& in, QByteArray& written) {
        T value;
        in >> value;
        if (in.status() == QDataStream::Ok)
            written = streamed(value, in.byteOrder());
    };
}

Reader reader(const QString& record)
{
    static const QHash<QString, Reader> readers{
        {"Vaulk::Backup", readerOf<Vaulk::Backup>()},         {"Vaulk::FileDetail", readerOf<Vaulk::FileDetail>()},
        {"Vaulk::BackupRaid", readerOf<Vaulk::BackupRaid>()}, {"CaptureDescription", readerOf<CaptureDescription>()},
        {"AutomationMessage", readerOf<AutomationMessage>()}, {"Util::MountPoint", readerOf<Util::MountPoint>()},
    };
    return readers.value(record);
}

} // namespace StreamLengthsTestBytes

// Lengths of texts and byte arrays in the stream forms are checked against the bytes the stream still
// holds before Qt's readers would grow a value towards them.
class StreamLengthsTest : public QObject
{
    Q_OBJECT

private slots:
    void lengthBeyondTheDataFails_data()
    {
        using namespace StreamLengthsTestBytes;
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("littleEndian");
        QTest::addColumn<QString>("warning");

        QTest::newRow("text") << "Vaulk::Backup" << hostileLength() << false
                              << "Vaulk::Backup >>: a length of 2147483646 at offset 0 with 2 bytes left";
        QTest::newRow("text, little-endian")
            << "Vaulk::Backup" << hostileLength(QDataStream::LittleEndian) << true
            << "Vaulk::Backup >>: a length of 2147483646 at offset 0 with 2 bytes left";
        QTest::newRow("text after a text") << "Vaulk::Backup" << streamed(QString("a")) + hostileLength() << false
                                           << "Vaulk::Backup >>: a length of 2147483646 at offset 6 with 2 bytes left";
        QTest::newRow("byte array") << "Vaulk::FileDetail" << uint32(0x40000000) + "abcd" << false
                                    << "Vaulk::FileDetail >>: a length of 1073741824 at offset 0 with 4 bytes left";
        QTest::newRow("text in a list")
            << "CaptureDescription" << uint32(1) + hostileLength() << false
            << "CaptureDescription >>: a length of 2147483646 at offset 4 with 2 bytes left";
        QTest::newRow("scope of an IPv6 address")
            << "Vaulk::BackupRaid"
            << QByteArray(1, char(QAbstractSocket::IPv6Protocol)) + QByteArray(16, '\1') + hostileLength() << false
            << "Vaulk::BackupRaid >>: a length of 2147483646 at offset 17 with 2 bytes left";
        QTest::newRow("time zone id")
            << "AutomationMessage" << automationMessageHead() + zonedDateTimeHead() + hostileLength() << false
            << "AutomationMessage >> time: a length of 2147483646 at offset 87 with 2 bytes left";
        const QByteArray offsetZone
            = streamed(QString("OffsetFromUtc")) + streamed(QString("UTC+01:00")) + uint32(3600);
        QTest::newRow("name of an offset zone")
            << "AutomationMessage" << automationMessageHead() + zonedDateTimeHead() + offsetZone + hostileLength()
            << false << "AutomationMessage >> time: a length of 2147483646 at offset 143 with 2 bytes left";
        // The stream form 14, a map (type 8, not null) of one entry.
        const QByteArray mapHead = uint32(14) + uint32(8) + QByteArray(1, '\0') + uint32(1);
        QTest::newRow("JSON map key") << "Util::MountPoint" << mapHead + hostileLength() + QByteArray(16, '\0') << false
                                      << "Util::MountPoint >>: a length of 2147483646 at offset 13 with 18 bytes left";
        QTest::newRow("JSON text") << "Util::MountPoint"
                                   << mapHead + streamed(QString("k")) + uint32(10) + QByteArray(1, '\0')
                + hostileLength() << false
                                   << "Util::MountPoint >>: a length of 2147483646 at offset 24 with 2 bytes left";
    }

    void lengthBeyondTheDataFails()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, littleEndian);
        QFETCH(QString, warning);
        QDataStream in(bytes);
        in.setByteOrder(littleEndian ? QDataStream::LittleEndian : QDataStream::BigEndian);
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        QByteArray written;
        StreamLengthsTestBytes::reader(record)(in, written);
        QCOMPARE(in.status(), QDataStream::ReadPastEnd);
    }

    void validStreamStillReads_data()
    {
        using namespace StreamLengthsTestBytes;
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("littleEndian");

        QTest::newRow("texts") << "Vaulk::Backup" << streamed(Vaulk::Backup{"first", QString()}) << false;
        QTest::newRow("texts, little-endian")
            << "Vaulk::Backup" << streamed(Vaulk::Backup{"first", ""}, QDataStream::LittleEndian) << true;
        QTest::newRow("byte array and empty text")
            << "Vaulk::FileDetail" << streamed(Vaulk::FileDetail{"\1\2", ""}) << false;
        QTest::newRow("IPv6 address with a scope")
            << "Vaulk::BackupRaid" << streamed(Vaulk::BackupRaid{QHostAddress("fe80::1%lo"), "a", "b"}) << false;
        CaptureDescription capture;
        capture.texts = QStringList{"x", QString(), "z"};
        capture.text = "t";
        QTest::newRow("texts in a list") << "CaptureDescription" << streamed(capture) << false;
        AutomationMessage paris;
        paris.time = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), QTimeZone("Europe/Paris"));
        QTest::newRow("time zone") << "AutomationMessage" << streamed(paris) << false;
        AutomationMessage offset;
        offset.time = QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), QTimeZone(3600));
        offset.secondText = "after";
        QTest::newRow("offset zone") << "AutomationMessage" << streamed(offset) << false;
        QTest::newRow("offset zone, little-endian")
            << "AutomationMessage" << streamed(offset, QDataStream::LittleEndian) << true;
    }

    void validStreamStillReads()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, littleEndian);
        QDataStream in(bytes);
        in.setByteOrder(littleEndian ? QDataStream::LittleEndian : QDataStream::BigEndian);
        QByteArray written;
        StreamLengthsTestBytes::reader(record)(in, written);
        QCOMPARE(in.status(), QDataStream::Ok);
        QVERIFY(in.atEnd());
        QCOMPARE(written.toHex(), bytes.toHex());
    }
};

RIZIVE_TEST(StreamLengthsTest)
#include "StreamLengthsTest.moc"
