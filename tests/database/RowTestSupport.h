#pragma once

#include "DatabaseTestSupport.h"
#include "database/query/Conversions.h"
#include "records/clip/ClipData.h"
#include "records/file/FileData.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <functional>

// Records and checks shared by the tests of the table families.
namespace RowTest {

// A text that no other test, thread or run has used: the prefix, the process id and a serial number.
QString unique(const QString& prefix);
// The versioned text of a new version-1 content hash (32 hexadecimal digits).
QByteArray newHash();

// A file record with a new hash, owner, times (to the second, UTC), size and the file type "mov".
Quarn::FileData fileRecord();
// fileRecord() stored with an asset of its own; the test fails when that does not work.
Quarn::FileData storedFile();

// A clip of the given numbers of video and audio essences, each in a stored file of its own, with
// metadata named after the clip and a capture of its own project, tape and source.
Quarn::ClipData clipRecord(const QString& name, int videoCount, int audioCount);

// The statements logged while query logging is on.
int statementCount(const DatabaseTest::LogCapture& log);
QStringList statements(const DatabaseTest::LogCapture& log);

// Runs the function on a new thread and waits for it; false when it did not end within two minutes.
bool onThread(std::function<void()> function);

// The peer and a second client, opened by open(); every test class that reads or writes rows has one.
class Fixture
{
public:
    // Gives this thread's connection the test server; the test is skipped (or fails under CI) without one.
    bool open();
    bool isValid() const { return m_address.isValid(); }
    const Testing::PeerAddress& address() const { return m_address; }
    DatabaseTest::SecondClient& client() { return *m_client; }
    // One value of a select run by the second client.
    QVariant scalar(const QString& statement, const QList<QVariant>& values = {});
    int count(const QString& statement, const QList<QVariant>& values = {});
    bool exec(const QString& statement, const QList<QVariant>& values = {});
    // Runs the work on a thread of its own whose connection goes through a relay that loses the server's
    // reply to the given statement of the work (1: the first) and closes that connection. Returns the
    // number of replies lost, -1 when the relay or the connection could not be made; the number of
    // statements the work ran goes to *statements when given.
    int withLostReply(int statement, std::function<void()> work, int* statements = nullptr);
    void close();

private:
    Testing::PeerAddress m_address;
    std::unique_ptr<DatabaseTest::SecondClient> m_client;
};

// The base of every test class that reads or writes rows: opens the fixture before the first test,
// skips each test without a peer, turns query logging off and gives back the time zone (TZ) after
// each, and closes the fixture at the end. A class that needs more set-up overrides a slot and calls
// the base's.
class FixtureTest : public QObject
{
    Q_OBJECT

protected:
    Fixture m_db;

private:
    QByteArray m_savedTimeZone;

protected slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
};

} // namespace RowTest
