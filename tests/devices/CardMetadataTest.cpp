/*
 * Runs the metadata readers on prepared card trees and compares the path of a clip's XML, or a
 * value read from it, with the expected one. Each case detects the card's structure from its root
 * folder and then asks that structure, so detection has to work before any of these checks mean
 * something. Two cases cover XML that is a link leading off the card: one builds such a card by
 * hand, the other puts the same questions to several cards twice and counts the warnings.
 */
#include "devices/cards/canon/CanonStructures.h"
#include "devices/cards/jvc/JVCStructure.h"
#include "devices/structure/StructureAsset.h"
#include "devices/types/DeviceType.h"
#include "testing/TemporaryFolder.h"
#include "testing/TestRegistry.h"
#include "tests/devices/CardTrees.h"
#include "tests/devices/CardWarnings.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QPair>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

// Where a card keeps a clip's XML, and the values read from it.
class CardMetadataTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before the other slots and skips them all when it fails. It has to come
    // first because CardTrees::path only joins names and makes no trees.
    void initTestCase()
    {
        QString error;
        QVERIFY2(!CardTrees::folder(&error).isEmpty(), qPrintable(error));
    }

    void metaDataFile_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QString>("expected"); // relative to the card; empty: none
        QTest::addColumn<QString>("warning");

        QTest::newRow("jvc clip") << "jvc"
                                  << "private/JVC/CQAV/CLIP/A001.MOV"
                                  << "private/JVC/CQAV/INFO/A001.XML"
                                  << "";
        // The path is worked out from the clip's name and returned even though no such file
        // exists; the absence shows only when a value is read, as in missingXmlGivesInvalidValue.
        QTest::newRow("jvc clip without its xml") << "jvc"
                                                  << "private/JVC/CQAV/CLIP/A002.MOV"
                                                  << "private/JVC/CQAV/INFO/A002.XML"
                                                  << "";
        QTest::newRow("jvc card without INFO") << "jvc-noinfo"
                                               << "private/JVC/CQAV/CLIP/A001.MOV"
                                               << ""
                                               << "JVCStructure: didn't find info dir";
        // The card does have an INFO folder. The file asked about lies outside CLIP, and that
        // gives the same warning as a card without INFO.
        QTest::newRow("jvc file not in CLIP") << "jvc"
                                              << "private/JVC/CQAV/INFO/A001.XML"
                                              << ""
                                              << "JVCStructure: didn't find info dir";
        // The XML is named after the clip's folder and not after the clip, so AA000102.MXF leads
        // to AA0001.XML, as any other clip in that folder would.
        QTest::newRow("canon XF clip") << "canonxf"
                                       << "CONTENTS/CLIPS001/AA0001/AA000102.MXF"
                                       << "CONTENTS/CLIPS001/AA0001/AA0001.XML"
                                       << "";
        // With two candidates none is picked, not even AA0002.XML, which bears the folder's name.
        // The warning lists both files in this order, and the row matches it word for word.
        QTest::newRow("canon XF folder with two xml files")
            << "canonxf"
            << "CONTENTS/CLIPS001/AA0002/AA000201.MXF"
            << ""
            << "CanonXFStructure: unexpected number of XML files: (\"AA0002.XML\", \"EXTRA.XML\")";
    }

    void metaDataFile()
    {
        QFETCH(QString, card);
        QFETCH(QString, clip);
        QFETCH(QString, expected);
        QFETCH(QString, warning);
        const QDir root(CardTrees::path(card));
        const StructurePtr structure = detectStructure(root);
        // The expectation has to be set before the call that logs. Qt Test also fails the case if
        // the message never comes, so a row with a warning checks that it is really given.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, warning.toUtf8().constData());
        const QString file = structure->metaDataFile(root.absoluteFilePath(clip));
        // An empty expectation is kept away from absoluteFilePath, which would turn it into the
        // card's root folder instead of "none".
        QCOMPARE(file, expected.isEmpty() ? QString() : root.absoluteFilePath(expected));
    }

    void metaDataValue_data()
    {
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("clip");
        QTest::addColumn<QString>("expression");
        // The wanted type belongs to the question: the duration is asked for as an int and has to
        // come back as the number 5, where the other rows ask for text.
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("expected");

        QTest::newRow("jvc serial") << "jvc"
                                    << "private/JVC/CQAV/CLIP/A001.MOV"
                                    << "Device:serialNo" << int(QMetaType::QString)
                                    << QVariant(QStringLiteral("JVC123"));
        QTest::newRow("jvc duration") << "jvc"
                                      << "private/JVC/CQAV/CLIP/A001.MOV"
                                      << "Duration" << int(QMetaType::Int) << QVariant(5);
        QTest::newRow("canon XF model by match")
            << "canonxf"
            << "CONTENTS/CLIPS001/AA0001/AA000101.MXF"
            << "Meta name=Model content" << int(QMetaType::QString) << QVariant(QStringLiteral("XF305"));
        QTest::newRow("canon XF title") << "canonxf"
                                        << "CONTENTS/CLIPS001/AA0001/AA000103.MXF"
                                        << "Title" << int(QMetaType::QString) << QVariant(QStringLiteral("Harbour"));
    }

    void metaDataValue()
    {
        QFETCH(QString, card);
        QFETCH(QString, clip);
        QFETCH(QString, expression);
        QFETCH(int, type);
        QFETCH(QVariant, expected);
        const QDir root(CardTrees::path(card));
        const StructurePtr structure = detectStructure(root);
        QCOMPARE(structure->metaDataValue(root.absoluteFilePath(clip), expression, type), expected);
    }

    void missingXmlGivesInvalidValue()
    {
        const QDir root(CardTrees::path(QStringLiteral("jvc")));
        const StructurePtr structure = detectStructure(root);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("DeviceXML: didn't find clips xml file:.*A002.XML"));
        // An invalid QVariant, and not an empty string, is how a caller tells a missing XML from a
        // value that is there but empty.
        QVERIFY(!structure
                     ->metaDataValue(root.absoluteFilePath("private/JVC/CQAV/CLIP/A002.MOV"),
                                     QStringLiteral("Device:serialNo"), QMetaType::QString)
                     .isValid());
    }

    // A clip XML that is a link off the card is not read.
    void metadataOffCardIsMissing()
    {
        Testing::TemporaryFolder folder;
        QDir root(folder.filePath(QStringLiteral("card")));
        QVERIFY(root.mkpath(QStringLiteral("private/JVC/CQAV/CLIP")));
        QVERIFY(root.mkpath(QStringLiteral("private/JVC/CQAV/INFO")));
        QFile outside(folder.filePath(QStringLiteral("secret.xml")));
        QVERIFY(outside.open(QIODevice::WriteOnly));
        // The link's target exists and holds the very attribute asked for below. If the link were
        // followed, the value would be "leaked", so an invalid result can only come from refusing
        // it.
        outside.write("<Clip><Device serialNo=\"leaked\"/></Clip>");
        outside.close();
        QVERIFY(
            QFile::link(outside.fileName(), root.absoluteFilePath(QStringLiteral("private/JVC/CQAV/INFO/A001.XML"))));
        // Built directly instead of through detectStructure, because the CLIP folder holds no clip
        // and a layout without media is passed over in detection. The clip's path serves only to
        // find its XML.
        const StructurePtr structure(new JVCStructure(root));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("links off the card"));
        QVERIFY(!structure
                     ->metaDataValue(root.absoluteFilePath(QStringLiteral("private/JVC/CQAV/CLIP/A001.MOV")),
                                     QStringLiteral("Device:serialNo"), QMetaType::QString)
                     .isValid());
    }

    // Card XML that links off the card is never read, whichever reader asks (its clip is listed without
    // it); the log says so once for each such file however often the cards are looked at.
    void linkedOffCardIsNotRead()
    {
        // One reader put to one card: kind selects the branch in ask, and answer is the text
        // expected when the linked file is left unread.
        struct Question
        {
            const char* card;
            const char* kind;
            QString answer;
        };
        // Four questions go to the same P2 card and so meet the same linked file. Six questions
        // over two looks make twelve passes, yet three files may give only three warnings.
        const QList<Question> questions = {{"p2-link-off", "title", ""},
                                           {"p2-link-off", "name", ""},
                                           {"p2-link-off", "value", ""},
                                           {"p2-link-off", "clips", "1"},
                                           {"xdcam-link-off", "camera", "PDW-700/"},
                                           {"gopro-link-off", "format", "GoPro"}};
        // Detects the structure anew for each question, so a memory of past warnings kept inside
        // one structure object would not be enough to pass the count below.
        const auto ask = [](const Question& question) -> QString {
            const QString root = CardTrees::path(question.card);
            const QString picture = root + "/CONTENTS/VIDEO/0001LK.MXF";
            const StructurePtr structure = detectStructure(QDir(root));
            const QString kind = question.kind;
            if (kind == "title")
                return structure->clipTitle(picture);
            if (kind == "name")
                return structure->clipMetaData(picture).text(Media::FileMetadata::ClipName);
            if (kind == "value")
                return structure->metaDataValue(picture, "UserClipName", QMetaType::QString).toString();
            if (kind == "clips") {
                int clips = 0;
                // Counts single clips only, which shows that the clip stays listed although its
                // XML is refused.
                for (const StructureAssetPtr& asset : structure->assets())
                    clips += dynamic_cast<SingleClipStructureAsset*>(asset.data()) ? 1 : 0;
                return QString::number(clips);
            }
            // Reached by the kinds "camera" and "format". The camera answer joins model and serial
            // number, so "PDW-700/" means that the model is known and the serial number is empty.
            const DeviceInfo info = structure->deviceInfo();
            return kind == "format" ? info.format : info.model + '/' + info.serialNumber;
        };
        QStringList warnings;
        {
            // The block bounds the time in which warnings are caught: the previous message handler
            // returns at its end, also when a failed check leaves the function early. The texts
            // are copied out before that.
            DevicesTestSupport::CardWarnings log;
            // Two looks, as a device monitor looks again and again.
            for (int look = 0; look < 2; ++look) {
                for (const Question& question : questions)
                    QVERIFY2(ask(question) == question.answer, question.kind);
            }
            warnings = DevicesTestSupport::CardWarnings::texts.filter("links off the card");
        }
        QCOMPARE(warnings.size(), 3);
        QCOMPARE(warnings.filter("0001LK.XML").size(), 1);
        QCOMPARE(warnings.filter("SYSPRO.XML").size(), 1);
        QCOMPARE(warnings.filter("version.txt").size(), 1);
    }

    void formatCodes()
    {
        QCOMPARE(detectStructure(QDir(CardTrees::path(QStringLiteral("canonxf"))))->formatCode(), qMakePair(true, 17));
        QCOMPARE(detectStructure(QDir(CardTrees::path(QStringLiteral("jvc"))))->formatCode(), qMakePair(false, 0));
    }
};

RIZIVE_TEST(CardMetadataTest)
#include "CardMetadataTest.moc"
