/*
 * Checks which device type claims a card and what the resulting structure reports. The order of
 * the registry is fixed first, because detection depends on it when a card fits several types;
 * then whole cards go through detectStructure and their type, format and asset counts are
 * compared. Other cases ask a single type directly, or build a small card whose first matching
 * layout holds no media. Two process-wide switches, for the folder type and the extra types,
 * change the registry, so the cases that touch them have to mind what they leave set.
 */
#include "devices/cards/avchd/AVCHDStructures.h"
#include "devices/cards/canon/CanonStructures.h"
#include "devices/cards/dcf/DCFStructures.h"
#include "devices/cards/fallback/FallbackStructures.h"
#include "devices/cards/gopro/GoProStructures.h"
#include "devices/cards/jvc/JVCStructure.h"
#include "devices/structure/StructureAsset.h"
#include "devices/types/DeviceType.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "tests/devices/CardTrees.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QIODevice>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

#include <typeinfo>

class DetectionTest : public QObject
{
    Q_OBJECT

private slots:
    // Makes the card trees before any other slot needs them; when the script fails, its output
    // becomes the failure message and the rest is skipped.
    void initTestCase()
    {
        QString error;
        QVERIFY2(!CardTrees::folder(&error).isEmpty(), qPrintable(error));
    }

    void registryOrder_data()
    {
        QTest::addColumn<bool>("extraTypes");
        QTest::addColumn<bool>("folderType");
        QTest::addColumn<QStringList>("types");

        // The layouts in the detection order; ARRIRAW and image sequences only with the extra types.
        const QStringList built{"P2DeviceType",         "SonyFS5DeviceType",        "XDCamEXDeviceType",
                                "XDCamDeviceType",      "CanonDeviceType",          "CanonXFDeviceType",
                                "GFCAMDeviceType",      "GoProDeviceType",          "JVCDeviceType",
                                "DriftDeviceType",      "AVCHDGRPDeviceType",       "AVCHDDeviceType",
                                "FlipDeviceType",       "SonyHVRDeviceType",        "R3DDeviceType",
                                "GenericDCFDeviceType", "IkegamiFieldPakDeviceType"};
        // In all three rows the unknown type closes the list. It accepts what no other type
        // wanted, so a type placed after it would never get its turn.
        QTest::newRow("steady state") << false << false << (built + QStringList{"UnknownDeviceType"});
        QTest::newRow("extra types")
            << true << false
            << (built + QStringList{"ArriRawDeviceType", "ImageSequenceDeviceType", "UnknownDeviceType"});
        QTest::newRow("folder flag") << false << true << (built + QStringList{"FolderDeviceType", "UnknownDeviceType"});
    }

    void registryOrder()
    {
        QFETCH(bool, extraTypes);
        QFETCH(bool, folderType);
        QFETCH(QStringList, types);
        // The folder type is governed by a process-wide switch, while the extra types are asked
        // for by argument. The switch has to be set before the list is fetched.
        setFolderDeviceTypeEnabled(folderType);
        QStringList names;
        for (DeviceType* type : deviceTypes(extraTypes)) {
            // Dereferencing gives the type of the actual object and not of the base class. With
            // GCC and Clang the name of a class outside any namespace is its length followed by
            // the name, as in "15CanonDeviceType", so the leading digits are cut off.
            QString name = QString::fromLatin1(typeid(*type).name());
            name.remove(QRegularExpression("^[0-9]+"));
            names << name;
        }
        // Reset before the comparison, since a failing QCOMPARE returns at once and would leave
        // the folder type switched on for the cases that follow.
        setFolderDeviceTypeEnabled(false);
        QCOMPARE(names, types);
    }

    // The two numbers in a row are clips and plain files, counted as in detect. Cards ending as
    // UnknownStructure can still have both: no layout was recognised, but their files are listed
    // all the same.
    void detect_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("clips");
        QTest::addColumn<int>("files");

        QTest::newRow("empty folder") << "empty"
                                      << "UnknownStructure"
                                      << "[unknown format]" << 0 << 0;
        QTest::newRow("loose files") << "plain"
                                     << "UnknownStructure"
                                     << "[unknown format]" << 1 << 1;
        // The navigation files (two IFO, two BUP) are plain files.
        QTest::newRow("a DVD's title set") << "dvd"
                                           << "UnknownStructure"
                                           << "[unknown format]" << 1 << 4;
        QTest::newRow("generic DCF, row 3") << "dcf-generic"
                                            << "GenericDCFStructure"
                                            << "Camera" << 2 << 2;
        QTest::newRow("phone: row 1 before row 2") << "dcf-phone"
                                                   << "GenericDCFStructure"
                                                   << "Camera" << 2 << 0;
        // The folder names fit a DCF layout apart from their case, which is enough to leave the
        // card unknown. Its one clip is still found.
        QTest::newRow("patterns are case-sensitive") << "dcf-lowercase"
                                                     << "UnknownStructure"
                                                     << "[unknown format]" << 1 << 0;
        QTest::newRow("flip") << "flip"
                              << "FlipStructure"
                              << "Flip Video" << 1 << 0;
        // The layout alone is not enough: without media the Flip type gives way, and as no later
        // type takes the card it ends as unknown.
        QTest::newRow("flip without media") << "flip-empty"
                                            << "UnknownStructure"
                                            << "[unknown format]" << 0 << 0;
        // Drift stands before Flip in the registry, and that decides a card that both would
        // accept. Moving either type changes this row.
        QTest::newRow("drift before flip") << "drift"
                                           << "DriftStructure"
                                           << "Drift HD" << 2 << 0;
        QTest::newRow("canon") << "canon"
                               << "CanonStructure"
                               << "Canon" << 1 << 1;
        QTest::newRow("canon 5D") << "canon-5d"
                                  << "CanonStructure"
                                  << "Canon 5D" << 1 << 0;
        QTest::newRow("canon, last row") << "canon-eosr"
                                         << "CanonStructure"
                                         << "Canon" << 1 << 0;
        QTest::newRow("canon XF") << "canonxf"
                                  << "CanonXFStructure"
                                  << "Canon XF" << 2 << 4;
        QTest::newRow("canon XF without media") << "canonxf-empty"
                                                << "UnknownStructure"
                                                << "[unknown format]" << 0 << 0;
        QTest::newRow("gopro") << "gopro"
                               << "GoProStructure"
                               << "GoPro HERO4 Silver" << 1 << 1;
        QTest::newRow("gopro HD2") << "gopro-hd2"
                                   << "GoProStructure"
                                   << "GoPro HD HERO2" << 1 << 1;
        // A version file that can't be read properly costs only the model name: the card stays a
        // GoPro, and the format falls back to the bare "GoPro".
        QTest::newRow("gopro, garbled version file") << "gopro-garbled"
                                                     << "GoProStructure"
                                                     << "GoPro" << 1 << 1;
        QTest::newRow("avchd at the root") << "avchd"
                                           << "AVCHDStructure"
                                           << "AVCHD" << 2 << 1;
        QTest::newRow("avchd in PRIVATE") << "avchd-private"
                                          << "AVCHDStructure"
                                          << "AVCHD" << 1 << 1;
        // PRIVATE has to be a folder to lead to an AVCHD layout. Here the name belongs to a file,
        // so the card is unknown.
        QTest::newRow("a file named PRIVATE") << "avchd-private-file"
                                              << "UnknownStructure"
                                              << "[unknown format]" << 1 << 1;
        QTest::newRow("avchd group") << "avchdgrp"
                                     << "AVCHDGRPStructure"
                                     << "AVCHDGRP" << 2 << 0;
        // Clips lying loose don't make a group; at least one has to be in a sub-folder. The same
        // card is refused by the type itself in createStructureRefuses.
        QTest::newRow("avchd group, loose clips only") << "avchdgrp-loose"
                                                       << "UnknownStructure"
                                                       << "[unknown format]" << 1 << 0;
        QTest::newRow("jvc") << "jvc"
                             << "JVCStructure"
                             << "JVC" << 2 << 1;
        QTest::newRow("jvc without clips folder") << "jvc-noclip"
                                                  << "UnknownStructure"
                                                  << "[unknown format]" << 0 << 0;
    }

    void detect()
    {
        QFETCH(QString, card);
        QFETCH(QString, typeName);
        QFETCH(QString, format);
        QFETCH(int, clips);
        QFETCH(int, files);
        const StructurePtr structure = detectStructure(QDir(CardTrees::path(card)));
        // A structure comes back for the empty and unrecognised cards too, so code using the
        // result of detection gets the unknown structure there and not null.
        QVERIFY(structure);
        QCOMPARE(structure->typeName(), typeName);
        QCOMPARE(structure->deviceInfo().format, format);
        QCOMPARE(structure->isUnknown(), typeName == QLatin1String("UnknownStructure"));
        // A card looked at by itself is number 1 of 1, and this holds for unknown structures as
        // well.
        QCOMPARE(structure->deviceInfo().cardIndex, 1);
        QCOMPARE(structure->deviceInfo().cardCount, 1);
        int clipCount = 0;
        int fileCount = 0;
        for (const StructureAssetPtr& asset : structure->assets()) {
            // Whatever is not a single file counts as a clip, so a spanned clip adds one however
            // many files it has. The canon XF card gives 2 clips and 4 files this way.
            if (asset.dynamicCast<SingleFileStructureAsset>())
                ++fileCount;
            else
                ++clipCount;
        }
        QCOMPARE(clipCount, clips);
        QCOMPARE(fileCount, files);
    }

    // Each row pairs a card with a type that must turn it down. The type is asked directly, so the
    // registry's order and the fallback to unknown play no part, and a refusal shows as a null
    // structure.
    void createStructureRefuses_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("type");
        QTest::newRow("flip without DCIM match") << "canon"
                                                 << "flip";
        QTest::newRow("canon XF needs CLIP folders") << "canon"
                                                     << "canonxf";
        QTest::newRow("avchd under a file PRIVATE") << "avchd-private-file"
                                                    << "avchd";
        QTest::newRow("jvc needs CLIP") << "jvc-noclip"
                                        << "jvc";
        QTest::newRow("avchd group needs a clip in a sub-folder") << "avchdgrp-loose"
                                                                  << "avchdgrp";
    }

    void createStructureRefuses()
    {
        QFETCH(QString, card);
        QFETCH(QString, type);
        const QHash<QString, DeviceType*> types{{"flip", FlipDeviceType::instance()},
                                                {"canonxf", CanonXFDeviceType::instance()},
                                                {"avchd", AVCHDDeviceType::instance()},
                                                {"jvc", JVCDeviceType::instance()},
                                                {"avchdgrp", AVCHDGRPDeviceType::instance()}};
        // A name missing from the table gives a null type, which is dereferenced here, so a new
        // row needs its type added above as well.
        QVERIFY(!types.value(type)->createStructure(QDir(CardTrees::path(card))));
    }

    // A layout that matched without media gives way to the first later type with media.
    void layoutWithoutMediaGivesWay()
    {
        Testing::TemporaryFolder folder;
        QDir root(folder.path());
        // Flip comes before the generic DCF type in the registry and matches this folder first.
        // Having no media there, it is passed over, and the clip in 100MSDCF lets the later type
        // win.
        QVERIFY(root.mkpath(QStringLiteral("DCIM/100VIDEO"))); // Flip, no media
        QVERIFY(root.mkpath(QStringLiteral("DCIM/100MSDCF")));
        QFile clip(root.filePath(QStringLiteral("DCIM/100MSDCF/C0001.MP4")));
        // The clip stays empty: its place and name are enough for it to count as media, and no
        // content is needed.
        QVERIFY(clip.open(QIODevice::WriteOnly));
        clip.close();
        const StructurePtr structure = detectStructure(root);
        QCOMPARE(structure->typeName(), QStringLiteral("GenericDCFStructure"));
    }

    void extraTypesGuardRestores()
    {
        // Switched on first so that the guard has something to restore. Starting from off, the
        // last check could not tell a guard that restores the old value from one that leaves the
        // switch alone.
        setExtraDeviceTypesEnabled(true);
        {
            // The guard works by scope: the extra types are off while it lives, and the earlier
            // setting returns when the block ends.
            ExtraDeviceTypesOff off;
            QVERIFY(!extraDeviceTypesEnabled());
        }
        QVERIFY(extraDeviceTypesEnabled());
    }
};

RIZIVE_TEST(DetectionTest)
#include "DetectionTest.moc"
