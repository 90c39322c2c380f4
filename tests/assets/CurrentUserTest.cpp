/*
 * Checks that the user name and password are read as one unit while another thread replaces them,
 * and that a project's items are counted from the database. The threads only count mismatches, and
 * the test thread judges the total once they have finished.
 */
#include "assets/user/CurrentUser.h"

#include "AssetsFixture.h"
#include "assets/project/ProjectHelpers.h"
#include "database/query/Queries.h"
#include "records/project/ProjectData.h"
#include "testing/TestRegistry.h"

#include <QtCore/QPair>
#include <QtCore/QThread>
#include <QtTest/QTest>

#include <atomic>
#include <memory>
#include <vector>

// The current user's record read and written from several threads at once, and the project
// helpers that ask it.
class CurrentUserTest : public QObject
{
    Q_OBJECT

private slots:
    void credentialsStayPaired()
    {
        // One thread logs in again and again while others read: every pair read belongs to one login.
        Assets::CurrentUser::setCredentials(QStringLiteral("ann"), QStringLiteral("ann-secret"));
        std::atomic<bool> stop{false};
        std::atomic<int> torn{0};
        std::unique_ptr<QThread> writer(QThread::create([&] {
            // Even rounds log in as ann and odd ones as bob, so the pair keeps changing under the
            // readers.
            for (int i = 0; !stop; ++i) {
                if (i % 2)
                    Assets::CurrentUser::setCredentials(QStringLiteral("bob"), QStringLiteral("bob-secret"));
                else
                    Assets::CurrentUser::setCredentials(QStringLiteral("ann"), QStringLiteral("ann-secret"));
            }
        }));
        writer->start();
        std::vector<std::unique_ptr<QThread>> readers;
        for (int t = 0; t < 4; ++t) {
            readers.emplace_back(QThread::create([&] {
                for (int i = 0; i < 20000; ++i) {
                    const QPair<QString, QString> pair = Assets::CurrentUser::credentials();
                    // Each password is the name plus "-secret", so ann with bob-secret shows a
                    // pair mixed from two logins.
                    if (pair.second != pair.first + QStringLiteral("-secret"))
                        ++torn;
                }
            }));
            readers.back()->start();
        }
        for (auto& reader : readers)
            QVERIFY(reader->wait(60000));
        // Set only after the readers are done, so that writing goes on during all their reads.
        stop = true;
        QVERIFY(writer->wait(10000));
        QCOMPARE(torn.load(), 0);
    }

    void projectItemCount()
    {
        AssetsTest::Fixture f;
        Quarn::ProjectData project;
        // A project without an id gives -1, which keeps it apart from a stored project with no
        // items, counted as 0.
        QCOMPARE(Assets::projectItemCount(project), -1);
        if (!f.useDatabase())
            return;
        project.setProjectID(4711);
        // Clears rows left by an earlier run, since the inserted links are not removed afterwards.
        QVERIFY(executeQuery(QStringLiteral("DELETE FROM quarn_bins.link_project_items WHERE project_id = 4711"),
                             QStringLiteral("quarn_bins")));
        QCOMPARE(Assets::projectItemCount(project), 0);
        QVERIFY(executeQuery(
            QStringLiteral(
                "INSERT INTO quarn_bins.link_project_items (project_id, item_id) VALUES (4711, 1), (4711, 2)"),
            QStringLiteral("quarn_bins")));
        QCOMPARE(Assets::projectItemCount(project), 2);
    }
};

RIZIVE_TEST(CurrentUserTest)
#include "CurrentUserTest.moc"
