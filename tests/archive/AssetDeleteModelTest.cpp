/*
 * Turns the deletion tree into lines of text and compares them with fixed expectations, then ticks
 * rows and checks which files and backups the model collects. The tests make their own demo clips
 * and build models on them; dump() renders a whole tree and find() fetches one row by its text.
 * Server, label and RAID names come from the peers the fixture has set. Two tests therefore set
 * altered peers while their models are built, and put m_peers back before the checks, since a
 * failed check leaves the test function at once.
 */
#include "archive/delete/AssetDeleteModel.h"

#include "ArchiveFixture.h"
#include "records/mediaspace/MediaSpaceData.h"
#include "records/storage/StorageKinds.h"
#include "testing/TestRegistry.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QLatin1Char>
#include <QtCore/QModelIndex>
#include <QtNetwork/QTcpServer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

// The deletion tree over the fixture's demo clips: what each arrangement shows and in which state,
// which candidates are offered, how ticks behave and what the ticked rows collect.
class AssetDeleteModelTest : public ArchiveTest::FixtureTest
{
    Q_OBJECT

    // One line per row, indented by depth: the text, the shown state ([x], [-] or [ ]) and "~" for a
    // greyed-out row. Clip names read "<clip>".
    static QStringList dump(const AssetDeleteModel& model, const QString& clipName,
                            const QModelIndex& parent = QModelIndex(), int depth = 0)
    {
        // Walks depth first through column 0. Rows below an unticked or greyed-out row are listed
        // too, so the dump shows the state they keep.
        QStringList lines;
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex index = model.index(row, 0, parent);
            // Qt::Checked is 2 and Qt::PartiallyChecked is 1. A row without state data would read
            // as 0 and print like an unticked one.
            const int state = index.data(Qt::CheckStateRole).toInt();
            // Two spaces per level, then the text, then a space before the state. A media space
            // with an empty name at depth 4 thus gives nine spaces and "[x]". The text "Vaulk
            // Tape: : " ends in a space of its own, so two spaces come before its state.
            QString line = QString(depth * 2, QLatin1Char(' '))
                + index.data().toString().replace(clipName, QStringLiteral("<clip>"))
                + (state == 2       ? " [x]"
                       : state == 1 ? " [-]"
                                    : " [ ]");
            if (!(model.flags(index) & Qt::ItemIsEnabled))
                line += QStringLiteral(" ~");
            lines << line << dump(model, clipName, index, depth + 1);
        }
        return lines;
    }

    static QModelIndex find(const AssetDeleteModel& model, const QString& text, const QModelIndex& parent = {})
    {
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex index = model.index(row, 0, parent);
            if (index.data().toString() == text)
                return index;
            const QModelIndex below = find(model, text, index);
            if (below.isValid())
                return below;
        }
        return QModelIndex();
    }

private slots:
    void arrangements_data()
    {
        // The kinds are bits handed to the model: 15 ticks all four groups, 1 the metadata alone
        // and 0 none. The clip in these cases has a proxy, so all four groups occur.
        QTest::addColumn<int>("viewType");
        QTest::addColumn<int>("kinds");
        QTest::addColumn<QStringList>("rows");
        // Indented for the clip view, where the groups sit one level below the clip. The path runs
        // from server to structure label, media space and clip.
        const QStringList online{
            "    Online Storage: 10.0.0.1 [x]", "      Managed [x]", "        News [x]",  "          <clip> [x]",
            "    Online Storage: 10.0.0.2 [x]", "      AvidMXF [x]", "        Sport [x]", "          <clip> [x]"};
        // Three of the four backups appear; the one of type 0 has no row. Their order is that of
        // the record, tag "b" before "a". The demo backups name no media space, hence the label
        // "Unknown" and the blank text below it.
        const QStringList backups{"    Vaulk Disk: : Raid B [x]",
                                  "      Unknown [x]",
                                  "         [x]",
                                  "          <clip> [x]",
                                  "    Vaulk Disk: vaulk1: Raid A [x]",
                                  "      Unknown [x]",
                                  "         [x]",
                                  "          <clip> [x]",
                                  "    Vaulk Tape: :  [x]",
                                  "      Unknown [x]",
                                  "         [x]",
                                  "          <clip> [x]"};
        QTest::newRow("by clip, all") << int(AssetDeleteModel::ClipView) << 15
                                      << (QStringList{"<clip> [x]", "  Quarn Proxy Files [x]", "  Quarn Metadata [x]",
                                                      "  Online Storage [x]"}
                                          + online + QStringList{"  Backups [x]"} + backups);
        // The clip is partly ticked because one of its four groups is ticked.
        QStringList metadataOnly{"<clip> [-]", "  Quarn Proxy Files [ ]", "  Quarn Metadata [x]",
                                 "  Online Storage [ ]"};
        // Derives the unticked lines from the ticked ones: "News [x]" becomes "News [ ] ~". The
        // "Backups" group stays clickable because the clip above it is partly ticked; the other
        // lines lie below an unticked group and get the "~".
        for (QString line : online + QStringList{"  Backups [x]"} + backups)
            metadataOnly << line.replace("[x]", "[ ]") + (line.startsWith("  Backups") ? "" : " ~");
        QTest::newRow("by clip, metadata") << int(AssetDeleteModel::ClipView) << 1 << metadataOnly;
        // A row is greyed out when a row above it is unticked, not when that row is partly ticked.
        // Here the four groups are unticked, so whatever lies beneath carries "~", while the path
        // rows still show their own "[-]".
        QTest::newRow("by type, none") << int(AssetDeleteModel::TypeView) << 0
                                       << QStringList{"Quarn Metadata [ ]",
                                                      "  <clip> [ ] ~",
                                                      "Quarn Proxy Files [ ]",
                                                      "  <clip> [ ] ~",
                                                      "Online Storage [ ]",
                                                      "  Online Storage: 10.0.0.1 [-] ~",
                                                      "    Managed [-] ~",
                                                      "      News [-] ~",
                                                      "        <clip> [ ] ~",
                                                      "  Online Storage: 10.0.0.2 [-] ~",
                                                      "    AvidMXF [-] ~",
                                                      "      Sport [-] ~",
                                                      "        <clip> [ ] ~",
                                                      "Backups [ ]",
                                                      "  Vaulk Disk: : Raid B [-] ~",
                                                      "    Unknown [-] ~",
                                                      "       [-] ~",
                                                      "        <clip> [ ] ~",
                                                      "  Vaulk Disk: vaulk1: Raid A [-] ~",
                                                      "    Unknown [-] ~",
                                                      "       [-] ~",
                                                      "        <clip> [ ] ~",
                                                      "  Vaulk Tape: :  [-] ~",
                                                      "    Unknown [-] ~",
                                                      "       [-] ~",
                                                      "        <clip> [ ] ~"};
        // Server paths stand at the top level here, with no group above them. The same "[-]" path
        // rows therefore stay enabled, and so do the clips below them; just the clips under the
        // unticked metadata and proxy groups are greyed out.
        QTest::newRow("by location, none") << int(AssetDeleteModel::LocationView) << 0
                                           << QStringList{"Online Storage: 10.0.0.1 [-]",
                                                          "  Managed [-]",
                                                          "    News [-]",
                                                          "      <clip> [ ]",
                                                          "Online Storage: 10.0.0.2 [-]",
                                                          "  AvidMXF [-]",
                                                          "    Sport [-]",
                                                          "      <clip> [ ]",
                                                          "Vaulk Disk: : Raid B [-]",
                                                          "  Unknown [-]",
                                                          "     [-]",
                                                          "      <clip> [ ]",
                                                          "Vaulk Disk: vaulk1: Raid A [-]",
                                                          "  Unknown [-]",
                                                          "     [-]",
                                                          "      <clip> [ ]",
                                                          "Vaulk Tape: :  [-]",
                                                          "  Unknown [-]",
                                                          "     [-]",
                                                          "      <clip> [ ]",
                                                          "Quarn Metadata [ ]",
                                                          "  <clip> [ ] ~",
                                                          "Quarn Proxy Files [ ]",
                                                          "  <clip> [ ] ~"};
        // Label and media space come first, with the four groups under each media space that holds
        // an online file. The proxy and metadata rows of the one clip therefore occur twice, below
        // "News" and below "Sport". The "Backups" rows are expected without children.
        QTest::newRow("by label, all") << int(AssetDeleteModel::NLEView) << 15
                                       << QStringList{"Managed [x]",
                                                      "  News [x]",
                                                      "    Quarn Proxy Files [x]",
                                                      "      <clip> [x]",
                                                      "    Quarn Metadata [x]",
                                                      "      <clip> [x]",
                                                      "    Online Storage [x]",
                                                      "      Online Storage: 10.0.0.1 [x]",
                                                      "        <clip> [x]",
                                                      "    Backups [x]",
                                                      "AvidMXF [x]",
                                                      "  Sport [x]",
                                                      "    Quarn Proxy Files [x]",
                                                      "      <clip> [x]",
                                                      "    Quarn Metadata [x]",
                                                      "      <clip> [x]",
                                                      "    Online Storage [x]",
                                                      "      Online Storage: 10.0.0.2 [x]",
                                                      "        <clip> [x]",
                                                      "    Backups [x]",
                                                      "Unknown [x]",
                                                      "   [x]"};
        // Another view type arranges by clip.
        QTest::newRow("unknown view") << 256 << 15
                                      << (QStringList{"<clip> [x]", "  Quarn Proxy Files [x]", "  Quarn Metadata [x]",
                                                      "  Online Storage [x]"}
                                          + online + QStringList{"  Backups [x]"} + backups);
    }

    void arrangements()
    {
        if (!ready())
            return;
        QFETCH(int, viewType);
        QFETCH(int, kinds);
        QFETCH(QStringList, rows);
        DemoClip demo = makeClip(true);
        // The announcement must come before the code that warns. Qt Test fails the test if an
        // announced message does not appear, so this also checks that the warning is given.
        if (viewType == 256)
            QTest::ignoreMessage(QtWarningMsg, "AssetDeleteModel: unsupported view type 256");
        AssetDeleteModel model({demo.entry}, viewType, uint(kinds));
        QCOMPARE(dump(model, demo.entry.name()), rows);
    }

    // Unticking greys out what is below and leaves it out of the records; ticking again brings it back as
    // it was. A partly ticked row unticks on a click. Everything ticked collects the clip whole.
    void ticksAndRecords()
    {
        if (!ready())
            return;
        DemoClip demo = makeClip(true);
        AssetDeleteModel model({demo.entry}, AssetDeleteModel::ClipView, DeleteAll);
        // These indexes are kept through the ticks below, which holds as long as ticking changes
        // states and not the row structure.
        const QModelIndex online = find(model, "Online Storage");
        const QModelIndex news = find(model, "News");
        QVERIFY(online.isValid() && news.isValid());

        // The starting point, with everything ticked: one record with both online files, two disk
        // backups and one tape backup. The backup of type 0 is in neither list.
        QList<ClipToDelete> records = model.clipsToDelete();
        QCOMPARE(records.size(), 1);
        QVERIFY(records[0].deleteMetadata && records[0].deleteProxy);
        QCOMPARE(records[0].onlineFiles.size(), 2);
        QStringList diskTags;
        for (const Quarn::BackupLocationData& backup : records[0].diskBackups)
            diskTags << backup.tag();
        QCOMPARE(diskTags, (QStringList{"b", "a"}));
        QCOMPARE(records[0].tapeBackups.size(), 1);

        // One signal is expected for the tick, although it also changes how the rows below are
        // shown.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QVERIFY(model.setData(online, Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(changed.size(), 1);
        QVERIFY(!(model.flags(news) & Qt::ItemIsEnabled));
        // The greyed-out row keeps its own tick, and so ticking "Online Storage" again brings back
        // both files.
        QCOMPARE(news.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        // On an empty list value(0) gives a default record, where indexing would be out of range.
        QVERIFY(model.clipsToDelete().value(0).onlineFiles.isEmpty());
        QVERIFY(model.setData(online, Qt::Checked, Qt::CheckStateRole));
        QVERIFY(model.flags(news) & Qt::ItemIsEnabled);
        QCOMPARE(model.clipsToDelete().value(0).onlineFiles.size(), 2);

        // One file row unticked: its group shows partly ticked, and a click on the group unticks it.
        const QModelIndex file = model.index(0, 0, news);
        // This is the clip's row below "News". With it unticked, the file on "Sport" is the one
        // still collected.
        QVERIFY(model.setData(file, Qt::Unchecked, Qt::CheckStateRole));
        QCOMPARE(online.data(Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));
        QCOMPARE(model.clipsToDelete().value(0).onlineFiles.size(), 1);
        // Qt's item delegate asks for Checked when a partly ticked box is clicked, so this is the
        // call a click makes. The model turns it into Unchecked and still returns true.
        QVERIFY(model.setData(online, Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(online.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        // The same value under a role other than the check state is refused.
        QVERIFY(!model.setData(online, Qt::Checked, Qt::DisplayRole));

        // The tree is in a mixed state here, with the group and one file below it unticked.
        // Finding no "[ ]" afterwards shows that rows deeper down are set too, not just the upper
        // ones.
        model.setAllChecked(true);
        QVERIFY(!dump(model, demo.entry.name()).join("\n").contains("[ ]"));
        model.setAllChecked(false);
        // A clip with nothing ticked gives no record at all, rather than an empty one.
        QVERIFY(model.clipsToDelete().isEmpty());

        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("# Clips"));
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Size"));
        QVERIFY(!model.headerData(3, Qt::Horizontal).isValid());
        // The clip, its proxy and metadata, two file rows, two disk rows and a tape row.
        QCOMPARE(model.index(0, 1).data().toInt(), 8);
        // The 8 was read with nothing ticked, so the column counts candidates and not ticks. A
        // single file row shows no count, and the size reads "-" for a clip whose files were given
        // no size by makeClip().
        QVERIFY(!file.siblingAtColumn(1).data().isValid());
        QCOMPARE(model.index(0, 2).data().toString(), QStringLiteral("-"));
    }

    // Two clips behind the same server, label and media space share the path rows; the type view's
    // group order follows the first clip's needs.
    void twoClipsSharePaths()
    {
        if (!ready())
            return;
        // The first clip has no proxy and the second has one; the group order checked at the end
        // depends on this.
        DemoClip first = makeClip(false);
        DemoClip second = makeClip(true);
        AssetDeleteModel byLocation({first.entry, second.entry}, AssetDeleteModel::LocationView, DeleteAll);
        const QModelIndex news = find(byLocation, "News");
        // Both clips hang under one "News" row, in the order in which they were given to the
        // model.
        QCOMPARE(byLocation.rowCount(news), 2);
        QCOMPARE(byLocation.index(0, 0, news).data().toString(), first.entry.name());
        QCOMPARE(byLocation.index(1, 0, news).data().toString(), second.entry.name());
        // Two online servers, two disk RAIDs, one tape server, the metadata and the proxy files
        // make 7. Path rows made separately for each clip would give more.
        QCOMPARE(byLocation.rowCount(), 7);

        AssetDeleteModel byType({first.entry, second.entry}, AssetDeleteModel::TypeView, DeleteAll);
        QStringList top;
        for (int row = 0; row < byType.rowCount(); ++row)
            top << byType.index(row, 0).data().toString();
        // The first clip brings metadata, online files and backups. The proxy group arrives with
        // the second clip and so stands last, whereas a single clip with a proxy has that group in
        // second place.
        QCOMPARE(top, (QStringList{"Quarn Metadata", "Online Storage", "Backups", "Quarn Proxy Files"}));
        // Sharing rows does not merge the records: there is still one for each clip.
        QCOMPARE(byType.clipsToDelete().size(), 2);
    }

    // A media space of any storage kind offers its files: the label a group is made under and the
    // labels the clip's rows are found by are the same kind name.
    void onlineFilesOfEveryStorageKind_data()
    {
        QTest::addColumn<int>("storageKind");
        QTest::newRow("Corvanel") << int(Records::StorageCorvanel);
        QTest::newRow("SMB") << int(Records::StorageSmb);
        QTest::newRow("local directory") << int(Records::StorageLocal);
    }

    void onlineFilesOfEveryStorageKind()
    {
        if (!ready())
            return;
        QFETCH(int, storageKind);
        DemoClip demo = makeClip(false);
        // The changes go into a copy, so m_peers stays as it was and can be put back below.
        AssetDelete::Peers peers = m_peers;
        // The fixture's callback is copied into the lambda, so the new callback can build on its
        // list without calling itself.
        peers.mediaSpaces = [storageKind, known = m_peers.mediaSpaces] {
            QList<Quarn::MediaSpaceData> spaces = known();
            // Entry 0 is "News", whose structure type 2 is used again for the expected label
            // below. "Sport" is left as it was.
            spaces[0].setStorageKind(storageKind);
            return spaces;
        };
        AssetDelete::setPeers(peers);
        // The expected label comes from the display function and not from a literal, so the test
        // holds whatever a storage kind is called.
        const QString label = Quarn::MediaSpaceData::spaceTypeDisplayName(storageKind, 2);
        const QString clip = demo.entry.name();
        AssetDeleteModel byType({demo.entry}, AssetDeleteModel::TypeView, DeleteOnlineFiles);
        AssetDeleteModel byLabel({demo.entry}, AssetDeleteModel::NLEView, DeleteOnlineFiles);
        // Both models are built by now. A failing check returns from the function, and without
        // this line before the checks the altered peers would stay set for the next test.
        AssetDelete::setPeers(m_peers);

        const QStringList typeRows = dump(byType, clip);
        // A missing group gives -1. The check then prints the whole tree instead of letting the
        // comparison start at the wrong row.
        const int online = typeRows.indexOf("Online Storage [x]");
        QVERIFY2(online >= 0, qPrintable(typeRows.join('\n')));
        // The four rows after the group must be one unbroken path of server, label, media space
        // and clip. If the clip were looked up under another label than the group was made with,
        // its row would be missing here.
        QCOMPARE(typeRows.mid(online + 1, 4),
                 (QStringList{"  Online Storage: 10.0.0.1 [x]", "    " + label + " [x]", "      News [x]",
                              "        <clip> [x]"}));
        // "Sport" is expected beside "News", so a changed kind on one media space must not cost
        // the other its file.
        QStringList offered;
        for (const Quarn::LocationData& location : byType.clipsToDelete().value(0).onlineFiles)
            offered << location.mediaSpaceName();
        QCOMPARE(offered, (QStringList{"News", "Sport"}));

        // Below its label and media space, the file under its server.
        const QStringList labelRows = dump(byLabel, clip);
        // The label is partly ticked because DeleteOnlineFiles leaves the metadata below it
        // unticked.
        const int labelRow = labelRows.indexOf(label + " [-]");
        QVERIFY2(labelRow >= 0, qPrintable(labelRows.join('\n')));
        QCOMPARE(labelRows.value(labelRow + 1), QStringLiteral("  News [-]"));
        // The search starts at the label's row, so a server listed under an earlier label cannot
        // be taken for this one.
        const int server = labelRows.indexOf("      Online Storage: 10.0.0.1 [x]", labelRow);
        QVERIFY2(server > labelRow, qPrintable(labelRows.join('\n')));
        QCOMPARE(labelRows.value(server + 1), QStringLiteral("        <clip> [x]"));
    }

    // Without the archive server the disk backups lose their RAID: both land on one unnamed server.
    void unreachableArchiveServer()
    {
        if (!ready())
            return;
        DemoClip demo = makeClip(false);
        QTcpServer closed;
        // Listening and closing again yields a port on which nothing listens any more, without
        // relying on a fixed number that might be in use.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        // The port must be set before the proxy is made, which again gets a host address but no
        // port.
        Settings::instance()->setValue(registerSettingsKey("admin-qrpc-port"), port, Settings::Level::Override);
        Vaulk::Server unreachable(QHostAddress(QHostAddress::LocalHost));
        AssetDelete::Peers peers = m_peers;
        // This points to a local object, so m_peers has to be set again before the function ends,
        // or the peers would refer to a destroyed proxy.
        peers.vaulk = &unreachable;
        AssetDelete::setPeers(peers);
        AssetDeleteModel model({demo.entry}, AssetDeleteModel::LocationView, DeleteAll);
        AssetDelete::setPeers(m_peers);
        // The running server's port is back in the settings before the checks, which may leave the
        // function early.
        Settings::instance()->setValue(registerSettingsKey("admin-qrpc-port"), m_vaulk.port(),
                                       Settings::Level::Override);
        QStringList top;
        for (int row = 0; row < model.rowCount(); ++row)
            top << model.index(row, 0).data().toString();
        // Without RAID names the backups tagged "b" and "a" share the row "Vaulk Disk: : ", where
        // the reachable server gave them a row each. The clip has no proxy, so no proxy group
        // follows the metadata.
        QCOMPARE(top,
                 (QStringList{"Online Storage: 10.0.0.1", "Online Storage: 10.0.0.2",
                              "Vaulk Disk: : ", "Vaulk Tape: : ", "Quarn Metadata"}));
        const QModelIndex disk = find(model, "Vaulk Disk: : ");
        // The shared server counts one candidate, yet the records must still hold both disk
        // backups: merging the rows may not drop a file.
        QCOMPARE(model.index(0, 1, disk).data().toInt(), 1);
        QCOMPARE(model.clipsToDelete().value(0).diskBackups.size(), 2);
    }
};

RIZIVE_TEST(AssetDeleteModelTest)
#include "AssetDeleteModelTest.moc"
