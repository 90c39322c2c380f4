#include "testing/cluster/ClusterJournal.h"

#include "testing/TestRegistry.h"
#include "testing/standin/StandInService.h"

#include <QtCore/QDir>
#include <QtCore/QEventLoop>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>
#include <QtNetwork/QNetworkAccessManager>
#include <QtNetwork/QNetworkReply>
#include <QtNetwork/QNetworkRequest>
#include <QtTest/QTest>

namespace ClusterJournalTesting {

// A service whose state is a list of notes: POST adds the body, DELETE empties the list, PUT refuses with
// 409 (a refusal is part of the history, as the first time), GET reads it. Each note keeps the user header.
class NoteService
{
public:
    NoteService()
    {
        service.route("POST", "/notes").handle([this](const Testing::StandInRequest& request) {
            QMutexLocker locker(&lock);
            notes.append(QString::fromUtf8(request.header("X-Quarn-User") + ':' + request.body));
            return Testing::StandInReply(201);
        });
        service.route("DELETE", "/notes").handle([this](const Testing::StandInRequest&) {
            QMutexLocker locker(&lock);
            notes.clear();
            return Testing::StandInReply(204);
        });
        service.route("PUT", "/notes").reply(409, "refused");
        service.route("GET", "/notes").reply(200, "the notes");
    }

    QStringList stored() const
    {
        QMutexLocker locker(&lock);
        return notes;
    }

    // Sends one request as a client of the service does and waits for its answer.
    void send(const QByteArray& method, const QByteArray& body = QByteArray())
    {
        QNetworkRequest request(service.url(QStringLiteral("/notes")));
        request.setRawHeader("X-Quarn-User", "demo");
        request.setRawHeader("Content-Type", "text/plain");
        QNetworkReply* reply = network.sendCustomRequest(request, method, body);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        reply->deleteLater();
    }

    Testing::StandInService service;

private:
    mutable QMutex lock;
    QStringList notes;
    QNetworkAccessManager network;
};

} // namespace ClusterJournalTesting

// The journal of a stand-in's changes brings its state back on a fresh service through the same routes, in
// order, leaving out the reads; a damaged line is passed over and a missing journal is an empty one.
class ClusterJournalTest : public QObject
{
    Q_OBJECT

private:
    using NoteService = ClusterJournalTesting::NoteService;

    QTemporaryDir m_folder;

    QString journalPath() const { return m_folder.filePath(QStringLiteral("journal.jsonl")); }

private slots:
    void changesComeBackInOrder()
    {
        QString error;
        {
            NoteService first;
            first.send("POST", "one");
            first.send("GET");
            first.send("DELETE");
            first.send("POST", "two\n\"quoted\"");
            first.send("PUT", "refused");
            first.send("POST", QByteArray());
            QCOMPARE(first.stored(), (QStringList{QStringLiteral("demo:two\n\"quoted\""), QStringLiteral("demo:")}));
            QVERIFY2(Testing::ClusterJournal::write(journalPath(), first.service.requests(), &error),
                     qPrintable(error));
        }
        QFile written(journalPath());
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll().count('\n'), 5);

        NoteService next;
        QVERIFY2(Testing::ClusterJournal::replay(journalPath(), next.service, &error), qPrintable(error));
        QCOMPARE(next.stored(), (QStringList{QStringLiteral("demo:two\n\"quoted\""), QStringLiteral("demo:")}));
        // What the replay sent is in the new service's record, so that the next journal holds it again.
        QCOMPARE(next.service.requestCount(), 5);
    }

    void damagedLinesArePassedOver()
    {
        QFile file(journalPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not json at all\n"
                   "{\"method\":\"POST\",\"target\":\"no-slash\",\"body\":\"\"}\n"
                   "\n"
                   "{\"method\":\"POST\",\"target\":\"/notes\",\"headers\":[[\"X-Quarn-User\",\"kept\"]],"
                   "\"body\":\"a2VwdA==\"}\n"
                   "{\"method\":\"POST\",\"target\":\"/notes\",\"bo");
        file.close();
        NoteService service;
        QString error;
        QVERIFY2(Testing::ClusterJournal::replay(journalPath(), service.service, &error), qPrintable(error));
        QCOMPARE(service.stored(), QStringList{QStringLiteral("kept:kept")});
    }

    void missingJournalIsEmpty()
    {
        NoteService service;
        QString error;
        QVERIFY(
            Testing::ClusterJournal::replay(m_folder.filePath(QStringLiteral("none.jsonl")), service.service, &error));
        QCOMPARE(service.service.requestCount(), 0);
    }
};

RIZIVE_TEST(ClusterJournalTest)
#include "ClusterJournalTest.moc"
