/*
 * Clicks through a collections panel and checks its child widgets, the rows left in the database
 * and the messages that follow. Both tests share the fixture made in initTestCase. Each builds its
 * live clips first, gives the panel the shown one and waits for the window before it clicks. The
 * first leans on collection rows that the test database already holds; the second clears and
 * writes its own. Both return early, and so count as passed, when a server they need is not there.
 */
#include "browser/metadata/view/AssetCollectionsPanel.h"

#include "MetaDataPanelsFixture.h"
#include "assets/asset/Asset.h"
#include "assets/clip/Clip.h"
#include "assets/file/File.h"
#include "database/collection/CollectionRows.h"
#include "database/connection/Connection.h"
#include "records/asset/AssetData.h"
#include "records/collection/AssetCollectionData.h"
#include "records/file/FileData.h"
#include "records/file/FileLocationData.h"
#include "services/messages/SystemMessage.h"
#include "services/messages/SystemMessageHandler.h"
#include "services/messages/SystemMessageHandlerInterface.h"
#include "testing/TestRegistry.h"
#include "testing/peers/Peers.h"

#include <QtTest/QTest>
#include <QtWidgets/QLabel>

using AssetCollections::AssetRemoveButton;
using AssetCollections::ClickableLabel;

namespace AssetCollectionsTesting {

// A clip row in the database for the asset, and its live clip.
Quarn::ClipPtr storedClip(int clipId, int assetId)
{
    // Inserts without looking for an old row, so a test that uses fixed ids deletes them first, as
    // removingMembers does.
    BrowserTest::mariadbRows(
        QStringLiteral("INSERT INTO corvanel.clips (clip_id, asset_id) VALUES (%1, %2)").arg(clipId).arg(assetId));
    BrowserTest::ClipShape shape;
    shape.assetId = assetId;
    return BrowserTest::metaDataTestClip(clipId, shape);
}

// The first label with exactly this text, or null, which the tests read as "not shown". Search
// again after each rebuild instead of keeping the pointer.
ClickableLabel* nameLabel(const AssetCollections::Panel& panel, const QString& name)
{
    for (ClickableLabel* label : panel.findChildren<ClickableLabel*>()) {
        if (label->text() == name)
            return label;
    }
    return nullptr;
}

// The first button for the asset in whatever collection it stands. This is unambiguous only for an
// asset in one collection, such as 910002 below; 910003 is in two, and its button has to be picked
// by collection id.
AssetRemoveButton* removeButtonFor(const AssetCollections::Panel& panel, int assetId)
{
    for (AssetRemoveButton* button : panel.findChildren<AssetRemoveButton*>()) {
        if (button->assetId() == assetId)
            return button;
    }
    return nullptr;
}

} // namespace AssetCollectionsTesting

using namespace AssetCollectionsTesting;
using BrowserTest::mariadbRows;

class AssetCollectionsPanelTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<BrowserTest::MetaDataPanelsFixture>();
        BrowserTest::useTestDatabase(QStringLiteral("admin"));
    }
    void cleanupTestCase() { m_fixture.reset(); }

    // The demo collection of the test database: the shown clip's partners, by name, under the
    // collection's name; a click on either picture or name activates the member once.
    void showsTheOtherMembers()
    {
        if (!Testing::Peers::mysql().isValid())
            return;
        BrowserTest::ClipShape shape;
        shape.assetId = 900001;
        const Quarn::ClipPtr shown = BrowserTest::metaDataTestClip(90001, shape);
        shape.assetId = 900002;
        // The live partner stays in a local pointer because the click further down has to hand
        // back this very object.
        const Quarn::ClipPtr partner = BrowserTest::metaDataTestClip(90002, shape);
        Quarn::FileData fileRecord;
        fileRecord.setFileID(90003);
        fileRecord.assetData().setAssetID(900003);
        const Quarn::FilePtr file = Quarn::File::fileFromData(Quarn::FileLocationData(fileRecord));

        AssetCollections::Panel panel;
        QList<AssetEntry> activated;
        connect(&panel, &AssetCollections::Panel::assetActivated, this,
                [&](const AssetEntry& entry) { activated.append(entry); });
        panel.setAsset(Quarn::AssetPtr(shown.data()));
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QVERIFY(panel.isVisible());
        QCOMPARE(panel.findChild<QLabel*>(QStringLiteral("group_header"))->text(), QStringLiteral("Demo selects"));
        QVERIFY(nameLabel(panel, QStringLiteral("clip90002")));
        // The shown clip is a member too, but is not listed among its own partners.
        QVERIFY(!nameLabel(panel, QStringLiteral("clip90001")));
        // One button for each member other than the shown clip.
        QCOMPARE(panel.findChildren<AssetRemoveButton*>().size(), 2);

        QTest::mouseClick(nameLabel(panel, QStringLiteral("clip90002")), Qt::RightButton);
        QCOMPARE(activated.count(), 0);
        QTest::mouseClick(nameLabel(panel, QStringLiteral("clip90002")), Qt::LeftButton);
        QCOMPARE(activated.count(), 1);
        // Compares pointers: the entry has to carry the live clip, not a second one with the same
        // id.
        QCOMPARE(activated.first().clip, partner);

        // Read-only: no remove buttons from the next rebuild on.
        panel.setReadOnly(true);
        panel.refresh();
        // Counted at once, without waiting, so refresh() has to take the old buttons out of the
        // panel before it returns. One merely queued for deletion would still be found.
        QCOMPARE(panel.findChildren<AssetRemoveButton*>().size(), 0);
        panel.setAsset(Quarn::AssetPtr());
        QVERIFY(!panel.isVisible());
    }

    // Removing a member of three writes the two left and tells the other clients; removing one of two
    // deletes the collection. Both are read back with the mariadb client.
    void removingMembers()
    {
        if (!Testing::Peers::mysql().isValid() || !Testing::Peers::amqp().isValid())
            return;
        // Listening starts before anything is written, so that no message of the clicks below is
        // missed.
        SystemMessageHandler receiving(QStringLiteral("quarn_system_messages"));
        BrowserTest::HeardMessages heard;
        QVERIFY(BrowserTest::hearSystemMessages(receiving, heard));

        // What an earlier run against the same database left goes first.
        mariadbRows(QStringLiteral("DELETE FROM corvanel.asset_collections WHERE collection_id IN (SELECT "
                                   "linked_collection_id FROM corvanel.asset_collection_links WHERE linked_asset_id "
                                   "BETWEEN 910001 AND 910003)"));
        mariadbRows(
            QStringLiteral("DELETE FROM corvanel.asset_collection_links WHERE linked_asset_id BETWEEN 910001 AND "
                           "910003"));
        mariadbRows(QStringLiteral("DELETE FROM corvanel.clips WHERE clip_id BETWEEN 91001 AND 91003"));
        const Quarn::ClipPtr shown = storedClip(91001, 910001);
        const Quarn::ClipPtr second = storedClip(91002, 910002);
        const Quarn::ClipPtr third = storedClip(91003, 910003);
        Quarn::AssetCollectionData trio;
        trio.setName(QStringLiteral("Trio"));
        trio.addMember({910001, 3, QStringLiteral("a")});
        trio.addMember({910002, 3, QStringLiteral("b")});
        trio.addMember({910003, 3, QStringLiteral("c")});
        QVERIFY(SQL::AssetCollection::createAssetCollection(trio));
        // Both members are in the trio as well, so the shown clip 910001 belongs to two
        // collections at once.
        Quarn::AssetCollectionData pair;
        pair.setName(QStringLiteral("Pair"));
        pair.addMember({910001, 3, QStringLiteral("a")});
        pair.addMember({910003, 3, QStringLiteral("c")});
        QVERIFY(SQL::AssetCollection::createAssetCollection(pair));

        AssetCollections::Panel panel;
        panel.setAsset(Quarn::AssetPtr(shown.data()));
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        // Two partners in the trio and one in the pair.
        QCOMPARE(panel.findChildren<AssetRemoveButton*>().size(), 3);

        QTest::mouseClick(removeButtonFor(panel, 910002), Qt::LeftButton);
        // Polled, as the write may come after the click returns. Ordering by link_id also checks
        // that the members left keep their order.
        QTRY_COMPARE(mariadbRows(QStringLiteral("SELECT linked_asset_id FROM corvanel.asset_collection_links WHERE "
                                                "linked_collection_id = %1 ORDER BY link_id")
                                     .arg(trio.id())),
                     (QStringList{QStringLiteral("910001"), QStringLiteral("910003")}));
        // The message comes by way of the broker, hence a longer wait than the macro's default.
        // Only once the subject is there can last() be read.
        QTRY_VERIFY_WITH_TIMEOUT(heard.subjects.contains(QStringLiteral("asset:collection:updated")), 10000);
        const QVariantMap updated = heard.last(QStringLiteral("asset:collection:updated"));
        QCOMPARE(updated.value(QStringLiteral("asset_collection_id")).toInt(), trio.id());
        QCOMPARE(updated.value(QStringLiteral("name")).toString(), QStringLiteral("Trio"));
        QCOMPARE(updated.value(QStringLiteral("members")).toList(), (QVariantList{910001, 910003}));
        // 32 hex digits and 4 hyphens: a UUID written without braces.
        QCOMPARE(updated.value(QStringLiteral("asset_collection_uuid")).toString().size(), 36);
        QTRY_COMPARE(panel.findChildren<AssetRemoveButton*>().size(), 2);

        // The pair keeps one member if its partner goes: it is deleted instead.
        AssetRemoveButton* inPair = nullptr;
        // Looks for the collection instead of the asset, since 910003 now has a button in the trio
        // and another in the pair. The pair has one partner, so at most one button matches.
        for (AssetRemoveButton* button : panel.findChildren<AssetRemoveButton*>()) {
            if (button->collectionId() == pair.id())
                inPair = button;
        }
        QVERIFY(inPair);
        QTest::mouseClick(inPair, Qt::LeftButton);
        QTRY_COMPARE(
            mariadbRows(QStringLiteral("SELECT COUNT(*) FROM corvanel.asset_collections WHERE collection_id = %1")
                            .arg(pair.id())),
            QStringList{QStringLiteral("0")});
        QTRY_VERIFY_WITH_TIMEOUT(heard.subjects.contains(QStringLiteral("asset:collection:deleted")), 10000);
        // A deleted collection is announced with an empty member list, not with the one member
        // that was left.
        QCOMPARE(heard.last(QStringLiteral("asset:collection:deleted")).value(QStringLiteral("members")).toList(),
                 QVariantList());
        QTRY_COMPARE(panel.findChildren<AssetRemoveButton*>().size(), 1);
        // heard is declared after receiving and so is destroyed before it; it has to be off the
        // handler by then.
        receiving.removeHandler(&heard);
    }

private:
    // Held by pointer so that it is built in initTestCase and not along with the test object.
    std::unique_ptr<BrowserTest::MetaDataPanelsFixture> m_fixture;
};

RIZIVE_TEST(AssetCollectionsPanelTest)
#include "AssetCollectionsPanelTest.moc"
