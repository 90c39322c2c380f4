/*
 * Checks that structures survive being written as a variant form or JSON text and read back, and
 * that unusable forms are refused. The full path is toVariant, variantToJson, jsonToVariant and
 * structureFromJson, which picks the class by type_name; several tests enter midway with a
 * handwritten form. A refusal is a null pointer or a false result, mostly with a warning, so
 * expected warnings are registered before the call that causes them.
 */
#include "devices/cards/canon/CanonStructures.h"
#include "devices/cards/dcf/DCFStructures.h"
#include "devices/cards/fallback/FallbackStructures.h"
#include "devices/cards/jvc/JVCStructure.h"
#include "devices/structure/BranchStructure.h"
#include "devices/types/DeviceType.h"
#include "records/json/JsonText.h"
#include "testing/TestRegistry.h"
#include "tests/devices/CardTrees.h"

#include <QtCore/QDir>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

class StructureJsonTest : public QObject
{
    Q_OBJECT

private:
    // toMap gives an empty map for JSON that isn't an object, so a slip in a literal shows up as
    // missing fields.
    static QVariantMap map(const QByteArray& json) { return jsonToVariant(json).toMap(); }

private slots:
    // Just roundTrip reads these folders, but a failure here skips the other tests too.
    void initTestCase()
    {
        QString error;
        QVERIFY2(!CardTrees::folder(&error).isEmpty(), qPrintable(error));
    }

    // Detected, written as JSON text, read back: the same class, root, device information and assets.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("card");
        for (const char* card :
             {"plain", "dcf-generic", "flip", "drift", "canon-5d", "canonxf", "gopro", "avchd", "avchdgrp", "jvc"})
            QTest::newRow(card) << QString::fromLatin1(card);
    }

    void roundTrip()
    {
        QFETCH(QString, card);
        const StructurePtr detected = detectStructure(QDir(CardTrees::path(card)));
        // Unset lists are left out of the form, so all three are filled here to make them take
        // part in the comparison of forms below.
        detected->setFilters({QStringLiteral("*.*")}, {QStringLiteral("*.tmp")}, {QStringLiteral("Thumbs")});
        const QByteArray text = variantToJson(detected->toVariant());
        const StructurePtr restored = structureFromJson(jsonToVariant(text));
        // Must come before restored is used, and prints the JSON that could not be read.
        QVERIFY2(restored, text.constData());
        QCOMPARE(restored->typeName(), detected->typeName());
        QCOMPARE(restored->rootDir(), detected->rootDir());
        QCOMPARE(restored->deviceInfo().format, detected->deviceInfo().format);
        QCOMPARE(restored->hasMedia(), detected->hasMedia());
        // Covers what the single comparisons leave out, such as the filters. Those come first
        // because they name the differing property; assets are compared by number alone.
        QCOMPARE(restored->toVariant(), detected->toVariant());
        QCOMPARE(restored->assets().size(), detected->assets().size());
    }

    void leafFormWritesOnlyWhatIsSet()
    {
        const StructurePtr structure(new UnknownStructure(QDir(QStringLiteral("relative/card"))));
        const QVariantMap form = structure->toVariant().toMap();
        // QVariantMap keeps its keys sorted, so the expected names are in alphabetical order. The
        // extra parentheses keep the comma in the braces from splitting the macro's arguments.
        QCOMPARE(form.keys(), (QStringList{"root_dir", "type_name"}));
        // The root is written absolute, so a relative root reads back as that absolute path.
        QCOMPARE(form.value("root_dir").toString(), QDir(QStringLiteral("relative/card")).absolutePath());

        // A default match still writes is_reg_exp, while dir_name and model_name are left out.
        // Readers therefore have to accept a form without those two.
        const StructurePtr dcf(new GenericDCFStructure(DCFMatch{}, QDir(QStringLiteral("/cards/a"))));
        const QVariantMap dcfForm = dcf->toVariant().toMap();
        QVERIFY(dcfForm.contains("is_reg_exp"));
        QVERIFY(!dcfForm.contains("dir_name"));
        QVERIFY(!dcfForm.contains("model_name"));
    }

    // The phone card comes back: the generic DCF layout restores its form like Flip's.
    void genericDCFRestores()
    {
        const StructurePtr restored
            = structureFromJson(map(R"({"type_name":"GenericDCFStructure","root_dir":"/cards/phone","dir_name":"Camera",
                    "model_name":"Camera","is_reg_exp":true})"));
        QVERIFY(restored);
        QCOMPARE(restored->deviceInfo().format, QStringLiteral("Camera"));
        // The match fields are optional: without them the form still restores, finds no media and
        // falls back to the format DCF.
        const StructurePtr withoutDir
            = structureFromJson(map(R"({"type_name":"GenericDCFStructure","root_dir":"/cards/phone"})"));
        QVERIFY(withoutDir);
        QVERIFY(!withoutDir->hasMedia());
        QCOMPARE(withoutDir->deviceInfo().format, QStringLiteral("DCF"));
    }

    // The warning column has two kinds of text. Forms without a restorable type name end in
    // "shouldn't get here"; forms with a known type but a bad root name the root_dir problem.
    // refusals() tells them apart by how the text starts.
    void refusals_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("warning");

        QTest::newRow("no type name") << QByteArray(R"({"root_dir":"/a"})") << "shouldn't get here";
        QTest::newRow("type no layout restores")
            << QByteArray(R"({"type_name":"LeafStructure","root_dir":"/a"})") << "shouldn't get here";
        // structureFromJson refuses this name, although BranchStructure::fromVariant reads such a
        // form when called directly, as branchForm does.
        QTest::newRow("branch is not restored alone")
            << QByteArray(R"({"type_name":"BranchStructure","root_dir":"/a"})") << "shouldn't get here";
        QTest::newRow("no root") << QByteArray(R"({"type_name":"FlipStructure"})") << "JSON has no root_dir field";
        QTest::newRow("root of the wrong type")
            << QByteArray(R"({"type_name":"JVCStructure","root_dir":["/a"]})") << "JSON root_dir is not a folder path";
        QTest::newRow("empty root") << QByteArray(R"({"type_name":"JVCStructure","root_dir":""})")
                                    << "JSON root_dir is not a folder path";
        // Refused with the same warning as a missing type name, unlike a root_dir of the wrong
        // type, which has a message of its own.
        QTest::newRow("type name of the wrong type")
            << QByteArray(R"({"type_name":{"x":1},"root_dir":"/a"})") << "shouldn't get here";
        QTest::newRow("not an object") << QByteArray(R"([1,2,3])") << "shouldn't get here";
        QTest::newRow("a number") << QByteArray("17") << "shouldn't get here";
    }

    void refusals()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, warning);
        // Escaped so that the text is matched literally. The pattern isn't anchored, so it may
        // stand anywhere in the warning.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
        // A bad root causes a second, general warning after the specific one: "no root" expects
        // two messages, "no type name" one. It can't be registered for every row, because an
        // expected message that doesn't come fails the test.
        if (!warning.startsWith(QLatin1String("shouldn't")))
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("shouldn't get here|Failed to import JSON for"));
        QVERIFY(!structureFromJson(jsonToVariant(json)));
    }

    // An object that already exists accepts a form of its own type only. restoreStructure gives
    // nothing for a form without type_name, and needs no registered message.
    void typeMismatchFailsRead()
    {
        JVCStructure structure;
        QTest::ignoreMessage(QtWarningMsg,
                             "JSON type: \"LeafStructure\" doesn't match type of object: \"JVCStructure\"");
        QVERIFY(!structure.fromVariant(map(R"({"type_name":"LeafStructure","root_dir":"/a"})")));
        QVERIFY(!restoreStructure<JVCStructure>(map(R"({"root_dir":"/a"})"))); // silent
    }

    // A filter list of the wrong type doesn't refuse the form, unlike a bad root_dir. It reads as
    // empty, and an empty list is not written again, so its key is gone from the new form.
    void wrongListTypesReadAsEmpty()
    {
        const StructurePtr restored = structureFromJson(
            map(R"({"type_name":"UnknownStructure","root_dir":"/a","file_white_list":{"x":1},"file_black_list":7})"));
        QVERIFY(restored);
        const QVariantMap form = restored->toVariant().toMap();
        QVERIFY(!form.contains("file_white_list"));
        QVERIFY(!form.contains("file_black_list"));
    }

    // Branches nest their sides through structureFromJson; a hostile form could nest them without end.
    void nestingIsCapped()
    {
        const QVariantMap leaf{{"type_name", "UnknownStructure"}, {"root_dir", "/cards/a"}};
        // Each StructureNesting takes up one level while it lives. The pointers let the vector
        // grow without copying or destroying the guards, and an early return from a failed check
        // still releases them.
        std::vector<std::unique_ptr<StructureNesting>> levels;
        // With the limit of 16 this holds 15 levels, and the call below takes the 16th. One more
        // guard makes that same call the 17th level, which is refused.
        for (int i = 0; i < maxStructureNesting - 1; ++i)
            levels.emplace_back(new StructureNesting);
        QVERIFY(structureFromJson(leaf)); // the deepest level allowed
        levels.emplace_back(new StructureNesting);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("structureFromJson: structures nested deeper than 16"));
        QVERIFY(!structureFromJson(leaf));
        // Gives the levels back, so the last check shows that a refusal leaves nothing counted.
        levels.clear();
        QVERIFY(structureFromJson(leaf));
    }

    void branchForm()
    {
        const QVariantMap leaf{{"type_name", "UnknownStructure"}, {"root_dir", "/cards/a"}};
        BranchStructure shallow;
        // The expected form as well as the input: writing the branch must give these keys and no
        // others. QVariant(two) below is needed because QCOMPARE wants both sides of one type.
        QVariantMap two{{"type_name", "BranchStructure"}, {"root_dir", "/cards/a"}, {"left", leaf}, {"right", leaf}};
        QVERIFY(shallow.fromVariant(two));
        QCOMPARE(shallow.leaves().size(), 2);
        QCOMPARE(shallow.toVariant(), QVariant(two));

        BranchStructure noRight;
        // A missing side is no error: reading succeeds and right() stays null, so callers have to
        // check it before use.
        QVERIFY(noRight.fromVariant(QVariantMap{{"type_name", "BranchStructure"}, {"root_dir", "/a"}, {"left", leaf}}));
        QVERIFY(!noRight.right());
    }
};

RIZIVE_TEST(StructureJsonTest)
#include "StructureJsonTest.moc"
