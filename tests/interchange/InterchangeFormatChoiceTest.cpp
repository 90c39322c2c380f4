/*
 * Checks how a kind number and a version number select the active interchange writer, and how
 * palettes, drag data and stored settings behave around that choice. Tests set shared state
 * through WriterScope, setPreferredNle() or applyInterchangeSettings(), then use dynamic_cast to
 * see which writer interchangeFormat() returns. Kind and writer are separate state: a new kind
 * reaches the writer when the version is next set.
 */
#include "interchange/InterchangeFormatChoice.h"

#include "InterchangeTestData.h"
#include "core/settings/IniSettingsStore.h"
#include "core/settings/Settings.h"
#include "interchange/DragSettings.h"
#include "interchange/NleLabelColours.h"
#include "interchange/fcpxml/InterchangeFormatX.h"
#include "interchange/xmeml/InterchangeFormat5to7.h"
#include "interchange/xmeml/InterchangeFormatPremiere.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDataStream>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>

using namespace InterchangeTest;

// The writer chosen by kind and version, the xmeml fallback, the drag settings and the palettes.
class InterchangeFormatChoiceTest : public QObject
{
    Q_OBJECT

private slots:
    // Kind 8 gets the Premiere writer at version 7 and at 10, so the kind outranks the version
    // there. The xmeml number follows the version instead: 5 gives 3, 6 gives 4, and 7, 9 and 10
    // give 5.
    void writerByKindAndVersion_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("writer");
        QTest::addColumn<int>("xmeml");
        QTest::newRow("premiere at 7") << 8 << 7 << "premiere" << 5;
        QTest::newRow("premiere at 10") << 8 << 10 << "premiere" << 5;
        QTest::newRow("fcp at 5") << 2 << 5 << "fcp" << 3;
        QTest::newRow("fcp at 6") << 2 << 6 << "fcp" << 4;
        QTest::newRow("none at 7") << 0 << 7 << "fcp" << 5;
        QTest::newRow("cutloom at 10") << 4 << 10 << "x" << 5;
        QTest::newRow("stored 9") << 2 << 9 << "none" << 5;
    }
    void writerByKindAndVersion()
    {
        QFETCH(int, kind);
        QFETCH(int, version);
        QFETCH(QString, writer);
        QFETCH(int, xmeml);
        // Qt Test fails a test when an expected message never comes, so these are registered for
        // the version 9 row alone, and before WriterScope and FCP::xmemlVersion() can log them.
        if (writer == QLatin1String("none")) {
            QTest::ignoreMessage(QtWarningMsg, "setInterchangeVersion: no interchange writer for version 9");
            QTest::ignoreMessage(QtWarningMsg, "FCP::xmemlVersion(): unknown version: 9");
        }
        WriterScope scope(kind, version);
        NLE::FCP::IInterchangeFormat* format = interchangeFormat();
        QCOMPARE(FCP::xmemlVersion(), xmeml);
        if (writer == QLatin1String("premiere"))
            QVERIFY(dynamic_cast<NLE::FCP::InterchangeFormatPremiere*>(format));
        else if (writer == QLatin1String("fcp"))
            QVERIFY(dynamic_cast<NLE::FCP::InterchangeFormat5to7*>(format));
        else if (writer == QLatin1String("x"))
            QVERIFY(dynamic_cast<NLE::FCP::InterchangeFormatX*>(format));
        else
            QVERIFY(!format); // no documents at all, rather than documents of another kind
    }

    void kindFollowsAtTheNextRebuild()
    {
        WriterScope scope(2, 7);
        QVERIFY(dynamic_cast<NLE::FCP::InterchangeFormat5to7*>(interchangeFormat()));
        // Changing the kind leaves the existing writer in place. Setting the version builds a new
        // one even though it is already 7, so an early return for an unchanged version would break
        // this.
        setPreferredNle(8);
        QVERIFY(dynamic_cast<NLE::FCP::InterchangeFormat5to7*>(interchangeFormat()));
        setInterchangeVersion(7);
        QVERIFY(dynamic_cast<NLE::FCP::InterchangeFormatPremiere*>(interchangeFormat()));
    }

    void fallbackToXmeml()
    {
        WriterScope scope(2, 10);
        FCPClipData premiereClip = masterClip(QStringLiteral("P"), 1, tc(1, 0, 0, 0), tc(1, 0, 1, 0));
        premiereClip.premiereStyle = true;
        {
            // The guard lowers version 10 to 7 while it lives, here for a Premiere-style clip with
            // media times. The inner guard starts at 7 and must leave it there; it is destroyed
            // before the outer one, after which version 10 and its writer have to be back.
            InterchangeVersionFallback guard(premiereClip);
            QCOMPARE(interchangeVersion(), 7);
            QVERIFY(dynamic_cast<NLE::FCP::InterchangeFormat5to7*>(interchangeFormat()));
            FCPMultiClipData multiClip;
            multiClip.angles = {premiereClip};
            InterchangeVersionFallback inner(multiClip);
            QCOMPARE(interchangeVersion(), 7);
        }
        QCOMPARE(interchangeVersion(), 10);
        QVERIFY(dynamic_cast<NLE::FCP::InterchangeFormatX*>(interchangeFormat()));

        // The flag alone doesn't trigger the fallback: with no times set, version 10 stays.
        FCPClipData withoutTimes;
        withoutTimes.premiereStyle = true;
        InterchangeVersionFallback guard(withoutTimes);
        QCOMPARE(interchangeVersion(), 10);
    }

    void needsXmemlForFolders()
    {
        FCPSequenceData sequence;
        sequence.clips = {masterClip(QStringLiteral("A"), 1, tc(1, 0, 0, 0), tc(1, 0, 1, 0))};
        sequence.premiereStyle = true;
        FCPFolderItemData item;
        item.sequence = sequence;
        FCPFolderData deep;
        deep.items = {item};
        FCPFolderData middle;
        middle.folders = {deep};
        FCPFolderData top;
        // The flagged sequence sits two folders down, behind an empty sibling, so the search has
        // to recurse and must not stop at the first folder.
        top.folders = {FCPFolderData(), middle};
        QVERIFY(needsXmeml(top));
        // The folders hold copies, so the flag is cleared along the path from top; changing the
        // local sequence would leave the tree as it was.
        top.folders[1].folders[0].items[0].sequence.premiereStyle = false;
        QVERIFY(!needsXmeml(top));
        FCPSequenceData emptyPremiere;
        emptyPremiere.premiereStyle = true;
        QVERIFY(!needsXmeml(emptyPremiere));
    }

    void palettes_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<QColor>>("colours");
        const QList<QColor> common{Qt::red, Qt::yellow, Qt::green, Qt::cyan, Qt::blue, Qt::magenta};
        QTest::newRow("none") << 0 << common;
        QTest::newRow("cutloom") << 4 << common;
        QTest::newRow("media composer") << 1 << QList<QColor>{Qt::white, Qt::red,  Qt::yellow,  Qt::green,
                                                              Qt::cyan,  Qt::blue, Qt::magenta, Qt::black};
        QTest::newRow("final cut") << 2 << QList<QColor>{Qt::red,  QColor("orange"), Qt::yellow,      Qt::green,
                                                         Qt::cyan, Qt::blue,         Qt::darkMagenta, Qt::magenta};
        QTest::newRow("premiere") << 8 << QList<QColor>{Qt::green,  Qt::red,   Qt::magenta, QColor("orange"),
                                                        Qt::yellow, Qt::white, Qt::blue,    Qt::cyan};
    }
    void palettes()
    {
        QFETCH(int, kind);
        QFETCH(QList<QColor>, colours);
        QCOMPARE(nleLabelColoursFor(kind), colours);
        const int previous = preferredNle();
        setPreferredNle(kind);
        // The palette follows the kind at once, without the version call that the writer needs.
        QCOMPARE(nleLabelColours(), colours);
        setPreferredNle(previous);
    }

    void allPalettes()
    {
        // The four palettes hold 30 entries but 10 different colours. The expected order is kind
        // 1's eight, then orange and dark magenta, which kind 2 adds; kind 8 brings nothing new.
        QCOMPARE(allNleLabelColours(),
                 (QList<QColor>{Qt::white, Qt::red, Qt::yellow, Qt::green, Qt::cyan, Qt::blue, Qt::magenta, Qt::black,
                                QColor("orange"), Qt::darkMagenta}));
    }

    void intListMimeData()
    {
        QMimeData data;
        // An empty list must leave the format unset, so that hasFormat() is false, and a null
        // target must be tolerated.
        setIntListMimeData(&data, QStringLiteral("application/sequence.id.list"), {});
        QVERIFY(!data.hasFormat(QStringLiteral("application/sequence.id.list")));
        setIntListMimeData(nullptr, QStringLiteral("x"), {1});
        setIntListMimeData(&data, QStringLiteral("application/sequence.id.list"), {7, -1, 300});
        QDataStream stream(data.data(QStringLiteral("application/sequence.id.list")));
        // The payload is bare integers with no count in front: three values make 12 bytes, read
        // until they run out. Streaming the QList itself would put its size first, and 3 would
        // turn up as the first value.
        QList<int> read;
        while (!stream.atEnd()) {
            int value = 0;
            stream >> value;
            read.append(value);
        }
        QCOMPARE(read, (QList<int>{7, -1, 300}));
    }

    void masterClipFileWithoutClip()
    {
        const int previous = preferredNle();
        setPreferredNle(1);
        QVERIFY(needsMasterClipFile(Quarn::ClipPtr()));
        setPreferredNle(previous);
    }

    void startUpAppliesTheStoredKeys()
    {
        QTemporaryDir folder;
        Settings* settings = Settings::instance();
        settings->installStore(Settings::Level::Local,
                               std::make_unique<Core::IniSettingsStore>(folder.filePath(QStringLiteral("s.ini"))));
        settings->setCurrentLevel(Settings::Level::Local);
        // The three flags are stored as the opposite of the defaults expected below, so a key that
        // was ignored would show.
        settings->setValue(preferredNleKey, 8);
        settings->setValue(fcpVersionNleKey, 6, Settings::Level::Local);
        settings->setValue(fcpDragAnamorphicKey, false);
        settings->setValue(dragGroupKey, true);
        settings->setValue(allowExternalDragsKey, false);
        applyInterchangeSettings();
        QCOMPARE(preferredNle(), 8);
        QCOMPARE(interchangeVersion(), 6);
        QVERIFY(dynamic_cast<NLE::FCP::InterchangeFormatPremiere*>(interchangeFormat()));
        QVERIFY(!fcpDragAnamorphic());
        QVERIFY(dragGroup());
        QVERIFY(!allowExternalDrags());
        // An empty QVariant stands for no stored value, so the second apply has to bring back the
        // defaults instead of keeping the earlier state.
        for (Key key : {preferredNleKey, fcpDragAnamorphicKey, dragGroupKey, allowExternalDragsKey})
            settings->setValue(key, QVariant());
        settings->setValue(fcpVersionNleKey, QVariant(), Settings::Level::Local);
        applyInterchangeSettings();
        QCOMPARE(preferredNle(), 0);
        QCOMPARE(interchangeVersion(), 10);
        QVERIFY(fcpDragAnamorphic() && !dragGroup() && allowExternalDrags());
        // Detaches the INI store before folder goes out of scope and deletes the directory meant
        // for its file.
        settings->installStore(Settings::Level::Local, nullptr);
    }
};

RIZIVE_TEST(InterchangeFormatChoiceTest)
#include "InterchangeFormatChoiceTest.moc"
