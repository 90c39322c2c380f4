#include "widgets/metadata/UsersModel.h"

#include "records/base/ResourceLocation.h"
#include "services/metadata/FailedFetches.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/TestRegistry.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInMetadataService.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QBuffer>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QModelIndex>
#include <QtCore/QSize>
#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace UsersModelTestData {

// A picture or path that was not given is left unset in the record, so a test can present a user
// who has none.
Quarn::UserData user(const QString& name, const QImage& picture = QImage(), const QString& path = QString())
{
    Quarn::UserData record;
    record.setUsername(name);
    if (!picture.isNull())
        record.setThumbnailImage(picture);
    if (!path.isEmpty())
        record.setThumbnail(path);
    return record;
}

QList<Quarn::UserData> abc()
{
    return {user("A"), user("B"), user("C")};
}

// Reads column 0 in its default role, the display role; a row without a name appears as an empty
// string instead of being dropped.
QStringList shownNames(const UsersModel& model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names.append(model.data(model.index(row, 0)).toString());
    return names;
}

// Cells the model itself never hands out, as a careless view or delegate could make them.
class CellsUsersModel : public UsersModel
{
public:
    // createIndex() is protected and checks no range, so it takes a subclass to make an index that
    // names this model but lies outside it.
    QModelIndex cell(int row, int column) const { return createIndex(row, column); }
};

QImage solidPicture(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

} // namespace UsersModelTestData

using namespace UsersModelTestData;

// The users model in its two modes, under Qt's model tester, with pictures held and fetched.
class UsersModelTest : public QObject
{
    Q_OBJECT

private slots:
    void viewing()
    {
        CellsUsersModel model;
        // The tester checks the model's consistency as its signals arrive, and in this mode a
        // breach fails the running test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setUsers(abc());
        model.setSelectedUserNames({"C", "A"});
        // In the order of the users, not of the names.
        QCOMPARE(shownNames(model), (QStringList{"A", "C"}));
        QVERIFY(!model.data(model.index(0, 0), Qt::CheckStateRole).isValid());
        QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable));
        // A name that matches no user still makes a row, empty and with the default picture.
        model.setSelectedUserNames({"A", "Nobody"});
        QCOMPARE(shownNames(model), (QStringList{"A", ""}));
        QCOMPARE(model.data(model.index(1, 0), Qt::DecorationRole).value<QImage>().size(), QSize(20, 18));
        // An invalid index yields false, but a column that does not exist yields an invalid
        // QVariant: two different answers.
        QCOMPARE(model.data(QModelIndex()), QVariant(false));
        QVERIFY(!model.data(model.cell(0, 1)).isValid());
    }

    void choosing()
    {
        CellsUsersModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setUsers(abc());
        model.setSelectedUserNames({"B"});
        // Made after the first users and names are set, so it counts the switch to checkable mode
        // alone; the repeated setCheckable(true) must not reset again.
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.setCheckable(true);
        model.setCheckable(true);
        QCOMPARE(resets.count(), 1);
        QCOMPARE(shownNames(model), (QStringList{"A", "B", "C"}));
        QCOMPARE(model.data(model.index(1, 0), Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(model.data(model.index(0, 0), Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);

        QVERIFY(model.setData(model.index(2, 0), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(model.selectedUserNames(), (QStringList{"B", "C"}));
        // B stands twice in the selection. Unchecking its row has to take out both entries, which
        // leaves A alone.
        model.setSelectedUserNames({"B", "A", "B"});
        QVERIFY(model.setData(model.index(1, 0), Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(model.selectedUserNames(), QStringList{"A"});

        // Another role of a cell changes nothing but is announced; a cell outside the model neither.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QVERIFY(model.setData(model.index(0, 0), QStringLiteral("X"), Qt::EditRole));
        QCOMPARE(changed.count(), 1);
        QVERIFY(!model.setData(model.cell(0, 1), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(model.selectedUserNames(), QStringList{"A"});
        QVERIFY(!model.setData(QModelIndex(), true, Qt::CheckStateRole));

        // A second list of users is ignored, without a reset.
        resets.clear();
        model.setUsers({user("Z")});
        QCOMPARE(resets.count(), 0);
        QCOMPARE(model.rowCount(), 3);
    }

    void heldPictures_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("shown");
        // The smaller of the two ratios decides: for 40 x 40 it is 18/40, giving 18 x 18, and for
        // 80 x 20 it is 20/80, giving 20 x 5.
        QTest::newRow("larger: scaled into 20 x 18") << QSize(40, 40) << QSize(18, 18);
        QTest::newRow("wide: scaled keeping its shape") << QSize(80, 20) << QSize(20, 5);
        QTest::newRow("smaller: as it is") << QSize(16, 16) << QSize(16, 16);
        // QSize() is not valid, which makes heldPictures() pass a null image.
        QTest::newRow("none: the default picture") << QSize() << QSize(20, 18);
    }
    void heldPictures()
    {
        QFETCH(QSize, picture);
        UsersModel model;
        model.setUsers({user("A", picture.isValid() ? solidPicture(picture) : QImage())});
        model.setCheckable(true);
        QTEST(model.data(model.index(0, 0), Qt::DecorationRole).value<QImage>().size(), "shown");
    }

    // Pictures fetched from the files service: kept once fetched; a refusal is asked again only after
    // 30 s; a missing picture is asked again at once.
    void fetchedPictures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QSize>("shown");
        QTest::addColumn<int>("requestsAfterTwoReads");
        QTest::addColumn<int>("requestsAfter30s");
        QTest::newRow("stored") << 200 << QSize(18, 18) << 1 << 1;
        // Every read asks again: two requests after two reads, a third at the later read.
        QTest::newRow("missing") << 404 << QSize(20, 18) << 2 << 3;
        // The second read falls within the 30 s and sends nothing; the read after them sends the
        // second request.
        QTest::newRow("refused") << 403 << QSize(20, 18) << 1 << 2;
    }
    void fetchedPictures()
    {
        QFETCH(int, status);
        QFETCH(QSize, shown);
        qint64 nowMs = 5000000;
        // The clock reads nowMs by reference, so adding to the variable moves the time without
        // waiting.
        Services::FailedFetches::pictures().setClock([&nowMs] { return nowMs; });
        Services::FailedFetches::pictures().noteSuccess(QStringLiteral("user-a.png"));
        Testing::StandInMetadataService standIn;
        Testing::ServicePlacement files(Quarn::Service::FilesHttp, standIn.address(), standIn.port());
        QuarnAPI::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
        QBuffer png;
        // The buffer has to be open for writing before save() can encode into it.
        png.open(QIODevice::WriteOnly);
        solidPicture(QSize(36, 36)).save(&png, "PNG");
        standIn.answerBytes("GET",
                            QLatin1Char('/')
                                + ResourceLocation::filePath(ResourceLocation::Images, QStringLiteral("user-a.png")),
                            status, status == 200 ? png.data() : QByteArray(), "application/octet-stream");
        UsersModel model;
        model.setUsers({user("A", QImage(), QStringLiteral("user-a.png"))});
        model.setCheckable(true);
        const QModelIndex row = model.index(0, 0);
        QCOMPARE(model.data(row, Qt::DecorationRole).value<QImage>().size(), shown);
        QCOMPARE(model.data(row, Qt::DecorationRole).value<QImage>().size(), shown);
        QTEST(standIn.requestCount(), "requestsAfterTwoReads");
        // Exactly 30 s on, which already has to be enough for a refused picture to be asked for
        // again.
        nowMs += 30000;
        model.data(row, Qt::DecorationRole);
        QTEST(standIn.requestCount(), "requestsAfter30s");
        Services::FailedFetches::pictures().setClock({});
    }
};

RIZIVE_TEST(UsersModelTest)
#include "UsersModelTest.moc"
