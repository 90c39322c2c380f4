/*
 * Checks Quarn::digest against an independent calculation with shell tools, then its behaviour on
 * short reads and on input it refuses. The expected digest comes from md5sumOfSamples, which
 * repeats the sampling rules of each hash version with head, dd and tail. Truncated input is
 * played by ShortReadDevice, whose reported size and real content differ. Each test function takes
 * its rows from the _data function of the same name.
 */
#include "services/digest/FileDigest.h"

#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QProcess>
#include <QtCore/QRandomGenerator>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

namespace {

// A device that reports more bytes than it can give, as a file cut short under a reader does: reads
// stop short at cutAt.
class ShortReadDevice : public QIODevice
{
public:
    ShortReadDevice(const QByteArray& bytes, qint64 reportedSize)
        : m_bytes(bytes)
        , m_reportedSize(reportedSize)
    {}

    qint64 size() const override { return m_reportedSize; }
    bool isSequential() const override { return false; }

protected:
    // Gives what is left from the current position and 0 once past the end, without an error. With
    // 3000 bytes held and 4000 reported, a request for 4000 at the start returns 3000.
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 left = qMax<qint64>(0, m_bytes.size() - pos());
        const qint64 count = qMin(maxSize, left);
        memcpy(data, m_bytes.constData() + pos(), size_t(count));
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_reportedSize;
};

// The fixed seed gives the same bytes on each run, so a failing row can be repeated.
QByteArray randomBytes(int size, quint32 seed)
{
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

// The digest of the file by the shell's own tools: the sampled blocks cut out with head, dd and tail,
// and md5sum over them.
QByteArray md5sumOfSamples(const QString& path, int version)
{
    // Files up to a limit are hashed whole: 4096 bytes for version 1, 24 units for the others,
    // which is 24576 with the 1024 unit of version 2 and 98304 with the 4096 unit. Above it
    // version 1 takes the first and last 2048 bytes.
    const qint64 size = QFileInfo(path).size();
    QString script;
    if (version == Quarn::Hash::Version1) {
        script = size <= 4096 ? QStringLiteral("cat \"$1\"")
                              : QStringLiteral("{ head -c 2048 \"$1\"; tail -c 2048 \"$1\"; }");
    } else {
        const qint64 unit = version == Quarn::Hash::Version2 ? 1024 : 4096;
        if (size <= 24 * unit) {
            script = QStringLiteral("cat \"$1\"");
        } else {
            // Samples 4 units from the start, 4 from the middle and 8 from the end, then appends
            // the size in decimal digits. For version 4 and 1000003 bytes that is 16384 from the
            // start, 16384 from offset (1000003 - 16384) / 2 = 491809, rounded down, 32768 from
            // the end and the text 1000003.
            script = QStringLiteral(
                         "{ head -c %1 \"$1\"; dd if=\"$1\" bs=4096 iflag=skip_bytes,count_bytes skip=%2 count=%1 "
                         "2>/dev/null; tail -c %3 \"$1\"; printf %4; }")
                         .arg(4 * unit)
                         .arg((size - 4 * unit) / 2)
                         .arg(8 * unit)
                         .arg(size);
        }
    }
    QProcess shell;
    // With bash -c the word after the script becomes $0 and the path $1, so the path needs no
    // escaping inside the script text.
    shell.start(QStringLiteral("bash"),
                {QStringLiteral("-c"), script + QStringLiteral(" | md5sum"), QStringLiteral("digest"), path});
    if (!shell.waitForFinished(10000) || shell.exitCode() != 0)
        return {};
    // md5sum prints the 32 hex digits first and then the input name, which is cut off here.
    return shell.readAllStandardOutput().left(32);
}

} // namespace

class FileDigestTest : public QObject
{
    Q_OBJECT

private slots:
    // Each generation on both sides of its whole-file limit, against md5sum over the same samples.
    void matchesMd5sum_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("prefix");

        // The sizes 4096 and 24576 are the last ones hashed whole in versions 1 and 2; one byte
        // more switches to sampling. The prefix is the version mark in the versioned string: none
        // for 1, "1:" for 2 and "2:" for 4.
        QTest::newRow("v1 empty") << 1 << 0 << QByteArray();
        QTest::newRow("v1 whole at limit") << 1 << 4096 << QByteArray();
        QTest::newRow("v1 sampled") << 1 << 4097 << QByteArray();
        QTest::newRow("v2 whole at limit") << 2 << 24576 << QByteArray("1:");
        QTest::newRow("v2 sampled") << 2 << 24577 << QByteArray("1:");
        QTest::newRow("v4 whole") << 4 << 5000 << QByteArray("2:");
        QTest::newRow("v4 sampled odd size") << 4 << 1000003 << QByteArray("2:");
    }

    void matchesMd5sum()
    {
        QFETCH(int, version);
        QFETCH(int, size);
        QFETCH(QByteArray, prefix);

        Testing::TemporaryFolder folder;
        const QString path = folder.filePath(QStringLiteral("media.bin"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(randomBytes(size, quint32(size)));
        file.close();

        const QByteArray expected = md5sumOfSamples(path, version);
        // An empty result from the helper means that the shell failed, which stops the test here
        // instead of looking like a wrong digest.
        QCOMPARE(expected.size(), 32);
        const Quarn::Hash hash = Quarn::digest(path, version);
        QVERIFY(hash.isValid());
        QCOMPARE(hash.version(), version);
        QCOMPARE(hash.hash(), expected);
        QCOMPARE(hash.toVersionedString(), prefix + expected);
        QCOMPARE(Quarn::Hash::fromVersionedString(hash.toVersionedString()), hash);

        // An open device is rewound and left open.
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Starts from the middle, so the hashes can agree only if digest goes back to the
        // beginning itself.
        file.seek(size / 2);
        QCOMPARE(Quarn::digest(&file, version), hash);
        QVERIFY(file.isOpen());
    }

    // A device that gives less than its size yields no hash at all, whichever read comes up short.
    void shortReadGivesInvalidHash_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("available");
        QTest::addColumn<int>("reported");

        // The reported size picks the branch, the available bytes decide which read fails. With
        // 9000 reported in version 1 the last block starts at 6952, past the 6000 there are. With
        // 200000 in version 4 the middle block ends at 108192 and can still be read, but the end
        // block starts at 167232, past 150000.
        QTest::newRow("v1 whole") << 1 << 3000 << 4000;
        QTest::newRow("v1 sampled, end missing") << 1 << 6000 << 9000;
        QTest::newRow("v2 whole") << 2 << 20000 << 24000;
        QTest::newRow("v4 whole") << 4 << 50000 << 90000;
        QTest::newRow("v4 sampled, end missing") << 4 << 150000 << 200000;
    }

    void shortReadGivesInvalidHash()
    {
        QFETCH(int, version);
        QFETCH(int, available);
        QFETCH(int, reported);

        ShortReadDevice device(randomBytes(available, 7), reported);
        // QtTest fails a test when an announced message does not come, so these lines also require
        // the headline and five detail warnings. The shared pattern leaves the order of the
        // details open.
        QTest::ignoreMessage(QtWarningMsg, "digest: i/o error - failed to read requested bytes");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("pos:|bytes:|size:|read:|error:")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("pos:|bytes:|size:|read:|error:")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("pos:|bytes:|size:|read:|error:")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("pos:|bytes:|size:|read:|error:")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("pos:|bytes:|size:|read:|error:")));
        const Quarn::Hash hash = Quarn::digest(&device, version);
        QVERIFY(!hash.isValid());
        QVERIFY(hash.toVersionedString().isEmpty());
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("warning");

        QTest::newRow("missing file") << QStringLiteral("missing.bin") << 4
                                      << QStringLiteral("digest: file does not exist:");
        QTest::newRow("version 3") << QStringLiteral("media.bin") << 3
                                   << QStringLiteral("digest: unsupported hash version:");
        QTest::newRow("version 0") << QStringLiteral("media.bin") << 0
                                   << QStringLiteral("digest: unsupported hash version:");
    }

    void refusals()
    {
        QFETCH(QString, name);
        QFETCH(int, version);
        QFETCH(QString, warning);

        Testing::TemporaryFolder folder;
        QFile file(folder.filePath(QStringLiteral("media.bin")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file exists in each row, so the version rows can be refused for their version alone.
        file.write(randomBytes(100, 1));
        file.close();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        QVERIFY(!Quarn::digest(folder.filePath(name), version).isValid());
    }
};

RIZIVE_TEST(FileDigestTest)
#include "FileDigestTest.moc"
