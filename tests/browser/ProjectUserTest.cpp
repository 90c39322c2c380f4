#include "browser/projects/ProjectUser.h"

#include "ProjectModelFixture.h"
#include "assets/user/CurrentUser.h"
#include "core/util/Retry.h"
#include "database/connection/Connection.h"
#include "testing/TestRegistry.h"

#include <QtTest/QTest>

using namespace ProjectModelTests;

// The current user's database id is asked once per login name: painting asks for it on every sequence
// row. Once the database is out of reach, a remembered id still answers; a new login name, or
// forgetting, asks again.
class ProjectUserTest : public QObject
{
    Q_OBJECT

private slots:
    void idPerLogin_data()
    {
        // Steps: a login name, "cut" (the database goes out of reach) or "forget"; the id read after
        // each login name.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("same login: remembered") << QStringList{"ann", "cut", "ann"} << QList<int>{61001, 61001};
        QTest::newRow("another login: asked") << QStringList{"ann", "cut", "bob"} << QList<int>{61001, -1};
        QTest::newRow("back to the first login: asked")
            << QStringList{"ann", "bob", "cut", "ann"} << QList<int>{61001, 61002, -1};
        QTest::newRow("forgotten: asked") << QStringList{"ann", "cut", "forget", "ann"} << QList<int>{61001, -1};
        QTest::newRow("unknown user") << QStringList{"nobody"} << QList<int>{-1};
    }

    void idPerLogin()
    {
        QFETCH(QStringList, steps);
        QFETCH(QList<int>, ids);
        ProjectFixture f;
        if (!f.ready(false))
            return;
        // A database out of reach is retried; without the pauses in between.
        const auto previousSleep = Core::setSleepFunction([](int) {});
        QList<int> read;
        for (const QString& step : qAsConst(steps)) {
            if (step == QLatin1String("cut")) {
                Database::Connection* connection = Database::Connection::keepAlive(QStringLiteral("admin"));
                connection->close();
                connection->setPort(1);
            } else if (step == QLatin1String("forget")) {
                Browser::ProjectUser::forgetCurrentId();
            } else {
                Assets::CurrentUser::setCredentials(step, QStringLiteral("pw"));
                read << Browser::ProjectUser::currentId();
                QCOMPARE(Browser::ProjectUser::currentOwner().name(), step);
                QCOMPARE(Browser::ProjectUser::currentOwner().id(), read.last());
            }
        }
        Core::setSleepFunction(previousSleep);
        Assets::CurrentUser::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
        QCOMPARE(read, ids);
    }
};

RIZIVE_TEST(ProjectUserTest)
#include "ProjectUserTest.moc"
