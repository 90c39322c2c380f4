/*
 * Checks how a sidecar is loaded from disk, merged into target clips and turned into scan records,
 * in slots that QtTest runs one by one. The load slots go through loadError, which turns a thrown
 * text into a returned one. One slot then runs importMetaData on a written document, and the
 * others call single steps of an importer or record on values built by hand. The class has no
 * fields, so slots can run alone and in any order. A slot whose name ends in _data fills the table
 * that its namesake fetches row by row.
 */
#include "SidecarFixtures.h"
#include "assetio/sidecar/MetaDataImport.h"
#include "assetio/sidecar/MetaDataImporters.h"
#include "records/essence/VideoEssenceData.h"
#include "testing/TestRegistry.h"

#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QLatin1Char>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

#include <sys/stat.h>

using namespace SidecarFixtures;

namespace {

// Throws what loadSidecarFile throws, as a text; empty on success.
QString loadError(const QString& path, qint64 limit = AssetIO::maximumSidecarBytes, QByteArray* data = nullptr)
{
    // Only a QString counts as a refusal here; an exception of another type passes through and
    // fails the slot that called.
    try {
        const QByteArray bytes = AssetIO::loadSidecarFile(path, limit);
        // Reached only when the load returned, so after a refusal the caller's buffer keeps what
        // it held before.
        if (data)
            *data = bytes;
        return QString();
    } catch (const QString& error) {
        return error;
    }
}

} // namespace

class SidecarImportTest : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives a file name, the bytes to write and a part of the refusal. The name also
    // decides whether a file is created at all, see loadRefusals.
    void loadRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        // An empty name stays an empty path, so this refusal is the one that has no path to quote.
        QTest::newRow("no name") << QString() << QByteArray() << "No import file specified.";
        QTest::newRow("missing") << "missing.xml" << QByteArray() << "does not exist.";
        // The capital suffix shows that the check of the suffix ignores case. The bytes are not
        // empty, so the refusal of empty files cannot answer in its place.
        QTest::newRow("upper-case pdf") << "notes.PDF" << QByteArray("%PDF") << "looks like a document.";
        QTest::newRow("upper-case xlsx") << "sheet.XLSX" << QByteArray("PK") << "looks like a spreadsheet.";
        QTest::newRow("empty") << "empty.xml" << QByteArray("") << "was empty.";
    }
    void loadRefusals()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QString path = name;
        // Three cases: the empty name is passed on as it is, missing.xml becomes a path in the
        // folder with no file behind it, and other names are written first. For example notes.PDF
        // exists with its four bytes before loadError sees it.
        if (!name.isEmpty() && name != QLatin1String("missing.xml"))
            path = writeFile(dir, name, bytes);
        else if (!name.isEmpty())
            path = dir.filePath(name);
        const QString error = loadError(path);
        QVERIFY2(error.contains(expected), qPrintable(error));
        // The user must be able to tell which file was refused, so the message has to quote the
        // full path whenever there is one.
        if (!path.isEmpty())
            QVERIFY2(error.contains(path), qPrintable(error));
    }

    // Tests both sides of the boundary: a file of exactly the limit loads whole, and one more byte
    // is refused.
    void loadSizeLimit()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.xml"));
        {
            // The inner block closes the file before it is loaded. Setting the length with resize
            // avoids building and writing 250000000 bytes by hand.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QVERIFY(file.resize(AssetIO::maximumSidecarBytes));
        }
        QByteArray data;
        QCOMPARE(loadError(path, AssetIO::maximumSidecarBytes, &data), QString());
        // An empty error alone would not show a short read, so the count of bytes is compared too.
        QCOMPARE(data.size(), int(AssetIO::maximumSidecarBytes));
        // Gives up the first load's 250000000 bytes before the next step.
        data.clear();
        {
            QFile file(path);
            // ReadWrite keeps the existing content, where WriteOnly alone would truncate it; the
            // file then grows by a single byte.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.resize(AssetIO::maximumSidecarBytes + 1));
        }
        const QString error = loadError(path);
        // The message quotes the limit itself, not the size of the file, which is 250000001 here.
        QVERIFY2(error.contains(QLatin1String("is too large to be a sidecar (max=250000000).")), qPrintable(error));
        QVERIFY(error.endsWith(QLatin1String("\n\nTry splitting the content.")));
    }

    // The process's memory map reports a size of 0 on Linux but holds far more than 16 bytes. The
    // answer must therefore come from counting what was read: trusting the reported size would
    // give the refusal for empty files instead.
    void loadReadsAtMostTheLimit()
    {
        // A file that says it is empty but yields more (as one that grows after the size check).
        const QString error = loadError(QStringLiteral("/proc/self/maps"), 16);
        QVERIFY2(error.contains(QLatin1String("is too large")), qPrintable(error));
    }

    void loadRefusesFifo()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pipe.xml"));
        // The mode lets the same user read and write the pipe, so the refusal comes from the kind
        // of file and not from missing permission. The name is encoded because mkfifo takes the
        // bytes of the file system, not a QString.
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        // Opening a FIFO with no writer would block this test for ever.
        const QString error = loadError(path);
        QVERIFY2(error.contains(QLatin1String("is not a regular file")), qPrintable(error));
    }

    void severalAssetsMerge()
    {
        QTemporaryDir dir;
        // Two clips named like the selected asset, one unknown.
        const QString path = writeFile(dir, QStringLiteral("cat.xml"), catDVDocument({"A", "A", "Stray"}));
        // The target's name is a full media path while the document just says A, so sameAssetName
        // has to match on less than the whole path.
        QList<AssetIO::ImportedMetaData> targets{clipTarget(QStringLiteral("/media/A.mov"))};
        QList<Quarn::CustomMetaDataFieldData> fields{field(QStringLiteral("Location"), QStringLiteral("field_7"))};
        QList<Quarn::MetadataMapping> mappings;
        QCOMPARE(AssetIO::importMetaData(path, targets, fields, mappings, AssetIO::sameAssetName), QString());
        // Both records named A go into the one target, and Stray, which matches none, is appended
        // as an entry of its own: 1 + 1 = 2.
        QCOMPARE(targets.size(), 2);
        QCOMPARE(targets[0].name, QStringLiteral("/media/A.mov"));
        // The second clip of that name wins.
        QCOMPARE(targets[0].clip.metadata().scene(), QStringLiteral("11"));
        QCOMPARE(targets[0].asset.customValue(QStringLiteral("field_7")).toString(), QStringLiteral("Rome 2"));
        // The custom values are held twice, in the asset and in the clip's own asset data, and an
        // import has to update both.
        QCOMPARE(targets[0].clip.assetData().customValue(QStringLiteral("field_7")).toString(),
                 QStringLiteral("Rome 2"));
        QVERIFY(targets[1].messages.contains(QStringLiteral("Unexpected asset Stray.mov in imported XML.")));
        // The clips' index is no metadata: it is neither kept nor reported.
        QVERIFY(!targets[0].asset.custom().contains(QStringLiteral("CLIPINDEX")));
        QVERIFY(!targets[0].messages.join(QLatin1Char('\n')).contains(QLatin1String("CLIPINDEX")));
        // No mapping was offered, so none may be listed as used after the call.
        QVERIFY(mappings.isEmpty());
    }

    void frameRateCheck_data()
    {
        QTest::addColumn<Media::FrameRate>("existing");
        QTest::addColumn<Media::FrameRate>("imported");
        QTest::addColumn<QStringList>("messages");
        // The target's rate is the expected one and the sidecar's the actual one. 30000 / 1001 is
        // 29.97003, which the message shows with two decimals.
        QTest::newRow("mismatch") << Media::FrameRate(25, 1, false) << Media::FrameRate(30000, 1001, false)
                                  << QStringList{"Frame rates do not match - expected:25 fps actual:29.97 fps"};
        QTest::newRow("equal") << Media::FrameRate(25, 1, false) << Media::FrameRate(25, 1, false) << QStringList();
        // A default rate is not valid, so clipTarget adds no video essence and the clip has
        // nothing to compare with.
        QTest::newRow("existing without rate") << Media::FrameRate() << Media::FrameRate(25, 1, false)
                                               << QStringList{"Existing clip has no frame rate set"};
        // A sidecar that brings no rate makes no claim about it, so this is no mismatch and stays
        // silent.
        QTest::newRow("imported without rate") << Media::FrameRate(25, 1, false) << Media::FrameRate() << QStringList();
    }
    void frameRateCheck()
    {
        QFETCH(Media::FrameRate, existing);
        QFETCH(Media::FrameRate, imported);
        QFETCH(QStringList, messages);
        // The calls go through the base type, which is also what the factory create returns to its
        // callers.
        AssetIO::MetaDataImportBase* base = nullptr;
        AssetIO::MetaDataCatDVXML<AssetIO::MetaDataImportBase> importer;
        base = &importer;
        // The targets have to be set before the check, since checkImported compares the entry with
        // them and not with a clip passed in.
        base->setTargets({clipTarget(QStringLiteral("/m/A.mov"), existing)});
        AssetIO::ImportedMetaData merged = clipTarget(QStringLiteral("/m/A.mov"), imported);
        base->checkImported(merged);
        QCOMPARE(merged.messages, messages);
    }

    // Among many targets the check takes the clips of the merged entry's name, in target order: one
    // without a rate is reported and the next is looked at; other names and other kinds are passed by;
    // targets set again are looked up afresh.
    void frameRateCheckAmongTargets()
    {
        const Media::FrameRate pal(25, 1, false);
        const Media::FrameRate ntsc(30000, 1001, false);
        QList<AssetIO::ImportedMetaData> targets;
        // These carry the same rate as the merged entry, so taking one of them by mistake would
        // look like a match and lose the expected messages.
        for (int i = 0; i < 50; ++i)
            targets.append(clipTarget(QStringLiteral("/m/other%1.mov").arg(i), ntsc));
        AssetIO::ImportedMetaData notAClip = clipTarget(QStringLiteral("/m/A.mov"), ntsc);
        // Same name and same rate as the merged entry, but another asset type. If it were accepted
        // as a clip, the check could end here without a message.
        notAClip.asset.setAssetType(1);
        targets.append(notAClip);
        targets.append(clipTarget(QStringLiteral("/m/A.mov")));
        targets.append(clipTarget(QStringLiteral("/m/A.mov"), pal));
        // This one agrees with the entry, yet the mismatch with the target before it must still be
        // reported.
        targets.append(clipTarget(QStringLiteral("/m/A.mov"), ntsc));
        AssetIO::MetaDataCatDVXML<AssetIO::MetaDataImportBase> importer;
        importer.setTargets(targets);
        AssetIO::ImportedMetaData merged = clipTarget(QStringLiteral("/m/A.mov"), ntsc);
        importer.checkImported(merged);
        QCOMPARE(merged.messages,
                 (QStringList{"Existing clip has no frame rate set",
                              "Frame rates do not match - expected:25 fps actual:29.97 fps"}));
        AssetIO::ImportedMetaData stranger = clipTarget(QStringLiteral("/m/B.mov"), pal);
        importer.checkImported(stranger);
        QCOMPARE(stranger.messages, QStringList());

        // The same stranger now has a target of its name, so a lookup kept from the first list
        // would wrongly stay silent. Its message list was still empty, so exactly one text is
        // expected.
        importer.setTargets({clipTarget(QStringLiteral("/m/B.mov"), ntsc)});
        importer.checkImported(stranger);
        QCOMPARE(stranger.messages, QStringList{"Frame rates do not match - expected:29.97 fps actual:25 fps"});
    }

    void remapAssetAndLogValues()
    {
        AssetIO::MetaDataCatDVXML<AssetIO::MetaDataImportBase> importer;
        // The last argument 1 makes the two Lens fields log entry fields. They share a name but
        // not a key, so one imported Lens value has to reach both keys.
        importer.setFields({field(QStringLiteral("Location"), QStringLiteral("field_7")),
                            field(QStringLiteral("Approved"), QStringLiteral("field_8"), QMetaType::Bool),
                            field(QStringLiteral("Lens"), QStringLiteral("field_20"), QMetaType::QString, 1),
                            field(QStringLiteral("Lens"), QStringLiteral("field_21"), QMetaType::QString, 1)});
        AssetIO::ImportedMetaData entry;
        // Covers four cases: a name with a text field, a name with a Bool field whose text "1"
        // must become true, a name without a definition, and a raw key.
        entry.asset.setCustom({{"Location", "Rome"}, {"Approved", "1"}, {"Mood", "calm"}, {"field_9", "x"}});
        Quarn::LogEntryData logEntry;
        logEntry.setCustom({{"Lens", "50mm"}, {"Filter", "ND"}, {"field_20", "dropped"}});
        entry.logEntries = {logEntry, logEntry, logEntry};
        importer.remapAssetCustomFields(entry);
        importer.remapLogEntryCustomFields(entry);
        const QVariantMap asset = entry.asset.custom();
        QCOMPARE(asset.value("field_7"), QVariant("Rome"));
        QCOMPARE(asset.value("field_8"), QVariant(true));
        QCOMPARE(asset.value("Mood"), QVariant("calm"));
        // A key that already looks like a database key is no name: it stays and is reported.
        QCOMPARE(asset.value("field_9"), QVariant("x"));
        QCOMPARE(entry.clip.assetData().custom(), asset);
        const QVariantMap log = entry.logEntries.first().custom();
        // Unlike the asset, a log entry keeps nothing that has no field: Filter is gone, and the
        // raw field_20 value gives way to the one from Lens.
        QCOMPARE(log, (QVariantMap{{"field_20", "50mm"}, {"field_21", "50mm"}}));
        // The message is repeated for each of the three entries and not merged into one.
        QCOMPARE(entry.messages.count(
                     QStringLiteral("No import mapping for field 'Filter' to QUARN custom log entry metadata field.")),
                 3);
        QVERIFY(entry.messages.contains("No import mapping for field 'Mood' to QUARN custom metadata field."));
        QVERIFY(entry.messages.contains("No import mapping for field 'field_9' to QUARN custom metadata field."));
    }

    void customKeysToNames()
    {
        AssetIO::MetaDataCatDVXML<AssetIO::MetaDataImportBase> importer;
        importer.setFields({field(QStringLiteral("Location"), QStringLiteral("field_7"))});
        AssetIO::ImportedMetaData entry;
        entry.asset.setCustom({{"field_7", "Rome"}, {"field_99", "x"}});
        entry.clip.assetData().setCustom(entry.asset.custom());
        // The way back from keys to names. field_7 becomes Location, while field_99 has no
        // definition to take a name from and is dropped.
        importer.customKeysToNames(entry);
        QCOMPARE(entry.asset.custom(), (QVariantMap{{"Location", "Rome"}}));
        // Just the asset's map is translated; the clip's copy still holds both keys.
        QCOMPARE(entry.clip.assetData().custom().size(), 2);
    }

    void emptiness()
    {
        AssetIO::ImportedMetaData entry;
        entry.name = QStringLiteral("/m/a.mov");
        entry.messages << QStringLiteral("a warning");
        // A name and messages are no metadata, so an entry that only carries warnings counts as
        // empty; a single tape value changes that.
        QVERIFY(entry.isEmpty());
        entry.clip.capture().setTape(QStringLiteral("T1"));
        QVERIFY(!entry.isEmpty());
    }

    void suppliedValues()
    {
        ScanAssetMetaData supplied;
        supplied.clipName = QStringLiteral("Shot 4");
        supplied.tape = QStringLiteral("T9");
        supplied.custom = {{"field_7", "Rome"}, {"Location", "Paris"}, {"field_66", "not in template"}};
        Quarn::ClipData clip;
        clip.metadata().setScene(QStringLiteral("kept"));
        // Supplied values overwrite the clip, but the scene was not supplied and must not be
        // blanked.
        supplied.applySuppliedValues(clip);
        QCOMPARE(clip.metadata().clipName(), QStringLiteral("Shot 4"));
        QCOMPARE(clip.metadata().scene(), QStringLiteral("kept"));
        QCOMPARE(clip.capture().tape(), QStringLiteral("T9"));
        Quarn::AssetData asset;
        // The list names the keys that may be taken over. Of the three supplied values just
        // field_7 is on it; Location is a name and not a key, and field_8 is allowed but has no
        // value, so it is not created.
        supplied.addSuppliedCustomMetaData(asset, {QStringLiteral("field_7"), QStringLiteral("field_8")});
        QCOMPARE(asset.custom(), (QVariantMap{{"field_7", "Rome"}}));
    }

    void toScanAssetMetaData()
    {
        AssetIO::ImportedMetaData entry = clipTarget(QStringLiteral("/m/a.mov"));
        entry.clip.metadata().setClipName(QStringLiteral("a"));
        entry.clip.capture().setProject(QStringLiteral("P"));
        entry.asset.setComment(QStringLiteral("c"));
        entry.asset.setCustom({{"field_7", "Rome"}});
        entry.markers.append(Quarn::OldCaptureMarker());
        const ScanAssetMetaData scan = AssetIO::toScanAssetMetaData(entry);
        QCOMPARE(scan.clipName, QStringLiteral("a"));
        QCOMPARE(scan.project, QStringLiteral("P"));
        QCOMPARE(scan.comment, QStringLiteral("c"));
        QCOMPARE(scan.custom, entry.asset.custom());
        QCOMPARE(scan.markers.size(), 1);
        // The entry carries the project as a text, and that text must not be turned into an
        // identifier: it stays at -1.
        QCOMPARE(scan.projectID, -1);
    }
};

// The moc include below has to come after the class, because Q_OBJECT is used in a .cpp file here.
RIZIVE_TEST(SidecarImportTest)
#include "SidecarImportTest.moc"
