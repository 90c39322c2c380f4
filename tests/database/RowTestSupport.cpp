/*
 * Builds records with unique names and hashes for database tests, and checks the stored rows
 * through a second client rather than the connection under test. The record builders stack up: a
 * clip stores one file for each essence, and each stored file starts from a fresh record.
 * Fixture::open() has to succeed before scalar(), count() or exec(), because they use the client
 * it creates; withLostReply() needs only the address it recorded. FixtureTest opens the fixture
 * once per class and undoes process-wide changes after each test.
 */
#include "RowTestSupport.h"

#include "core/filetype/FileType.h"
#include "database/connection/Connection.h"
#include "database/file/FileRows.h"
#include "database/query/DatabaseUtil.h"
#include "media/time/Timecode.h"
#include "testing/relay/StatementRelay.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QThread>
#include <QtCore/QTime>
#include <QtCore/QUuid>
#include <QtTest/QTest>

#include <time.h>

namespace RowTest {

QString unique(const QString& prefix)
{
    // Atomic because tests also run code on other threads. Relaxed order is enough, as only the
    // number must differ: prefix "a" in process 42 gives "a-42-0", then "a-42-1".
    static QAtomicInt serial;
    return QStringLiteral("%1-%2-%3")
        .arg(prefix)
        .arg(QCoreApplication::applicationPid())
        .arg(serial.fetchAndAddRelaxed(1));
}

QByteArray newHash()
{
    return QUuid::createUuid().toRfc4122().toHex();
}

Quarn::FileData fileRecord()
{
    Quarn::FileData file;
    file.setHash(newHash());
    file.setOwner(QStringLiteral("editor"));
    file.setType(FileType::mov());
    // Too large for 32 bits, so a size narrowed on its way through the database shows up.
    file.setFileSize(123456789012LL);
    // Each part of this time differs from its counterpart in the modified time, so swapped columns
    // are noticed.
    file.setCreated(QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::UTC));
    file.setModified(QDateTime(QDate(2022, 8, 9), QTime(10, 11, 12), Qt::UTC));
    return file;
}

Quarn::FileData storedFile()
{
    Quarn::FileData file = fileRecord();
    const bool created = SQL::FileData::createFileData(file, true);
    // qFail() only records the failure and does not leave the function, so the caller still gets a
    // record.
    if (!created)
        QTest::qFail("a test file could not be stored", __FILE__, __LINE__);
    return file;
}

// The clip stays in memory but its files do not: one video and two audio essences write three
// files, so a working connection is needed.
Quarn::ClipData clipRecord(const QString& name, int videoCount, int audioCount)
{
    const Media::FrameRate rate(25, 1, false);
    Quarn::ClipData clip;
    for (int i = 0; i < videoCount; ++i) {
        Quarn::VideoEssenceData video;
        video.setFileLocation(Quarn::FileLocationData(storedFile()));
        // The ID is read back through the essence, so the file location has to be set first.
        video.setFileID(video.fileData().fileID());
        video.setTrack(i + 1);
        video.setSize(Media::FrameSize(1920, 1080));
        video.setFrameRate(rate);
        video.setTimecodeStart(Media::Timecode(10, 0, 0, 0, rate));
        video.setTimecodeEnd(Media::Timecode(10, 0, 10, 0, rate));
        video.setVideoCodec(QStringLiteral("h264"));
        clip.addVideoEssence(video);
    }
    QList<Quarn::AudioEssenceData> audio;
    for (int i = 0; i < audioCount; ++i) {
        Quarn::AudioEssenceData essence(1, i + 1, 24, 48000, QStringLiteral("pcm_s24le"));
        essence.setFileLocation(Quarn::FileLocationData(storedFile()));
        essence.setFileID(essence.fileData().fileID());
        // At 48000 samples a second this lasts 10 seconds, matching the video timecodes from
        // 10:00:00:00 to 10:00:10:00.
        essence.setSampleCount(480000);
        audio.append(essence);
    }
    clip.setAudioEssences(audio);
    clip.metadata().setClipName(name);
    clip.metadata().setScene(QStringLiteral("12"));
    clip.metadata().setTake(QStringLiteral("3"));
    clip.capture().setProject(name + QStringLiteral("-project"));
    clip.capture().setTape(name + QStringLiteral("-tape"));
    clip.capture().setSource(QStringLiteral("camera A"));
    clip.assetData().setComment(QStringLiteral("comment of ") + name);
    return clip;
}

int statementCount(const DatabaseTest::LogCapture& log)
{
    return statements(log).size();
}

QStringList statements(const DatabaseTest::LogCapture& log)
{
    QStringList result;
    for (const QString& line : log.debugs()) {
        // Other debug output in the capture is left out, so the count covers logged queries only.
        if (line.startsWith(QLatin1String("query:")))
            result.append(line);
    }
    return result;
}

// The caller blocks until the thread ends, which is why the function may use the caller's locals
// by reference.
bool onThread(std::function<void()> function)
{
    std::unique_ptr<QThread> thread(QThread::create(std::move(function)));
    thread->start();
    return thread->wait(120000);
}

bool Fixture::open()
{
    m_address = DatabaseTest::configureConnection();
    // Without an address nothing is failed here, and init() skips the tests; an address whose
    // client cannot connect is recorded as a failure.
    if (!m_address.isValid())
        return false;
    m_client = std::make_unique<DatabaseTest::SecondClient>(m_address);
    if (!m_client->isOpen()) {
        QTest::qFail(qPrintable(m_client->lastError()), __FILE__, __LINE__);
        return false;
    }
    return true;
}

QVariant Fixture::scalar(const QString& statement, const QList<QVariant>& values)
{
    return m_client->scalar(statement, values);
}

int Fixture::count(const QString& statement, const QList<QVariant>& values)
{
    // An invalid or null value becomes 0, so 0 does not by itself prove that the select ran.
    return m_client->scalar(statement, values).toInt();
}

bool Fixture::exec(const QString& statement, const QList<QVariant>& values)
{
    const bool ok = m_client->exec(statement, values);
    if (!ok)
        qWarning() << "RowTest::Fixture::exec:" << statement << m_client->lastError();
    return ok;
}

int Fixture::withLostReply(int statement, std::function<void()> work, int* statements)
{
    Testing::StatementRelay relay(m_address.host, m_address.port);
    if (!relay.listen())
        return -1;
    bool opened = false;
    const bool ended = onThread([&] {
        // The port goes to every later connection too: give the real one back before the thread ends.
        Database::Connection* connection = Database::Connection::keepAlive(QStringLiteral("corvanel"));
        connection->setPort(relay.port());
        opened = connection->open();
        if (opened) {
            // Taken after the connection is open, so statements sent while opening are not counted
            // as the work's.
            const int before = relay.statements();
            relay.dropReplyTo(statement);
            work();
            if (statements)
                *statements = relay.statements() - before;
        }
        connection->setPort(m_address.port);
    });
    // A result of 0 means the work ended without losing a reply, for example when statement 5 was
    // chosen and only 2 ran.
    return ended && opened ? relay.droppedReplies() : -1;
}

void Fixture::close()
{
    m_client.reset();
    // Asked first so that keepAlive() is called only where this thread already has a connection.
    if (Database::Connection::hasThreadConnection())
        Database::Connection::keepAlive(QStringLiteral("corvanel"))->close();
}

void FixtureTest::initTestCase()
{
    // qgetenv() gives a null array for an unset variable and an empty one for a variable set to
    // nothing; cleanup() relies on that difference.
    m_savedTimeZone = qgetenv("TZ");
    // The result can be ignored: a recorded failure here keeps Qt Test from running the test
    // functions, and a missing address is handled in init().
    m_db.open();
}

void FixtureTest::cleanupTestCase()
{
    m_db.close();
}

void FixtureTest::init()
{
    if (!m_db.isValid())
        QSKIP("no database peer");
}

void FixtureTest::cleanup()
{
    // Restored here and not in the tests, because a failed check returns from the test early.
    DatabaseUtil::setDebugQueries(false);
    if (m_savedTimeZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", m_savedTimeZone);
    // The C library keeps its own copy of the zone, which changes only when TZ is read again.
    tzset();
}

} // namespace RowTest

#include "moc_RowTestSupport.cpp"
