/*
 * Checks the binary stream form of the archive records byte for byte. The helpers in the namespace
 * build the expected bytes by hand, `streamed` produces the actual ones through the record's
 * `operator<<`, and the two are compared as hex so that a mismatch is readable. Some tests also
 * read bytes back, to pin down which fields survive the trip and how the reader copes with
 * truncated data or a time zone it doesn't know.
 */
#include "RecordTestHelpers.h"
#include "records/archive/VaulkTypes.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDataStream>
#include <QtCore/QDateTime>
#include <QtCore/QIODevice>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

namespace ArchiveStreamTestBytes {

// Golden pieces of the stream forms, written out by hand (big-endian, Qt 5.15 stream version).
QByteArray int32(qint32 value)
{
    // Puts the highest byte first: 7 becomes 00 00 00 07, and -1 becomes ff ff ff ff.
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((quint32(value) >> (24 - 8 * i)) & 0xFF);
    return bytes;
}

// A QString: its byte count, then UTF-16 big-endian.
QByteArray text(const char* ascii)
{
    // The count is in bytes, not characters: "bc" gives 00000004 0062 0063. Only ASCII works here,
    // since the high byte of each UTF-16 unit is written as zero.
    QByteArray bytes = int32(int(qstrlen(ascii)) * 2);
    for (const char* c = ascii; *c; ++c)
        bytes += QByteArray(1, '\0') + QByteArray(1, *c);
    return bytes;
}

// The null QString.
QByteArray nullText()
{
    // A null QString has this marker in place of its length, while an empty one has length 0, so
    // the two differ on the stream.
    return QByteArray::fromHex("ffffffff");
}

// The null timecode: four zero numbers, then the null rate (-1, -1, not drop-frame).
QByteArray nullTimecode()
{
    return int32(0) + int32(0) + int32(0) + int32(0) + int32(-1) + int32(-1) + QByteArray(1, '\0');
}

QByteArray nullUuid()
{
    return QByteArray(16, '\0');
}

template <typename T> QByteArray streamed(const T& value)
{
    // No stream version is set, so the default of the Qt in use applies; a different default could
    // change the bytes of Qt's own types.
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << value;
    return bytes;
}

} // namespace ArchiveStreamTestBytes

class ArchiveStreamTest : public QObject
{
    Q_OBJECT

private slots:
    void backupAndDetails()
    {
        using namespace ArchiveStreamTestBytes;
        Vaulk::Backup backup{"a", "bc"};
        QCOMPARE(streamed(backup).toHex(), QByteArray(text("a") + text("bc")).toHex());
        Vaulk::BackupDetail detail{"tag", {Vaulk::FileDetail{"12", "p"}}};
        // The first member of a file detail is a byte array, not a text: length 2, then the raw
        // bytes of "12" with no UTF-16 widening.
        QCOMPARE(streamed(detail).toHex(),
                 QByteArray(text("tag") + int32(1) + int32(2) + QByteArray("12") + text("p")).toHex());
    }

    void restoreJobGolden()
    {
        using namespace ArchiveStreamTestBytes;
        Vaulk::RestoreItem item;
        item.clipId = 7;
        item.name = "f";
        item.state = JobConfiguring;
        // Set to true on purpose: the expected bytes have no place for it, and the record read
        // back must show false.
        item.reservedFlag1 = true;
        item.reservedList = QStringList{"t"};
        Vaulk::RestoreJob job;
        job.id = 3;
        job.name = "n";
        job.userName = "user";
        job.password = "pw";
        job.items = {item};
        job.linkToMaster = true;
        job.state = JobPending;

        // Members that the test leaves unset still take up their place, as -1, null or zero. The
        // closing 1 and "t" are `reservedList` with its count.
        const QByteArray expectedItem = nullUuid() + int32(7) + int32(-1) + int32(-1) + int32(-1) + text("f")
            + nullTimecode() + nullTimecode() + nullText() + int32(1) + nullUuid() + nullUuid() + int32(-1) + int32(0)
            + int32(1) + text("t");
        // The password stands before the user name; the date-time is the null QDateTime.
        const QByteArray expected = int32(3) + int32(-1) + nullText() + nullText() + text("n") + text("pw")
            + text("user") + int32(1) + expectedItem + nullText() + nullText() + streamed(QDateTime())
            + QByteArray(1, '\1') + int32(4) + int32(0);
        const QByteArray bytes = streamed(job);
        QCOMPARE(bytes.toHex(), expected.toHex());

        QDataStream in(bytes);
        Vaulk::RestoreJob back;
        in >> back;
        QCOMPARE(in.status(), QDataStream::Ok);
        QCOMPARE(back.userName, QStringLiteral("user"));
        QCOMPARE(back.password, QStringLiteral("pw"));
        QCOMPARE(back.items.size(), 1);
        QCOMPARE(back.items.first().clipId, 7);
        QCOMPARE(back.items.first().reservedList, QStringList{"t"});
        QVERIFY(!back.items.first().reservedFlag1); // not on the stream
        QCOMPARE(back.state, JobPending);
    }

    void hostileCountsCostNothing()
    {
        using namespace ArchiveStreamTestBytes;
        const QByteArray bytes = text("tag") + int32(-1); // 4294967295 file details follow, none present
        QDataStream in(bytes);
        Vaulk::BackupDetail detail;
        in >> detail;
        // The reader must report the failure and also leave the list empty, rather than filled
        // with default entries up to the announced count.
        QVERIFY(in.status() != QDataStream::Ok);
        QVERIFY(detail.files.isEmpty());
    }

    void unknownTimeZoneIsReset()
    {
        Vaulk::RestoreJob job;
        job.name = "n";
        job.restoreTime = RecordTest::parisTime();
        // This list follows the time on the stream, so it reads back intact only if the reader
        // consumes exactly the bytes of the rejected time.
        job.errorMessages = QStringList{"after"};
        const QByteArray bytes = RecordTest::withUnknownTimeZone(job);
        QDataStream in(bytes);
        Vaulk::RestoreJob back;
        // Must be registered before the read; Qt Test fails the function if the announced message
        // never arrives.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Vaulk::RestoreJob >> restoreTime: unknown time zone"));
        in >> back;
        QCOMPARE(in.status(), QDataStream::Ok);
        QVERIFY(back.restoreTime.isNull());
        QCOMPARE(back.errorMessages, QStringList{"after"});
        // Writing it again must not crash.
        QVERIFY(ArchiveStreamTestBytes::streamed(back).size() > 0);
    }

    void addressesFirst()
    {
        using namespace ArchiveStreamTestBytes;
        Vaulk::BackupRaid raid{QHostAddress("10.0.0.1"), "a", "b"};
        QCOMPARE(streamed(raid).toHex(),
                 QByteArray(streamed(QHostAddress("10.0.0.1")) + text("a") + text("b")).toHex());
        // `QMetaType::type` gives 0 for a name that isn't registered.
        QVERIFY(QMetaType::type("Vaulk::RestoreJob") != 0);
    }
};

RIZIVE_TEST(ArchiveStreamTest)
#include "ArchiveStreamTest.moc"
