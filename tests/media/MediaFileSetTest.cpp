/*
 * Checks how MediaFileSet is written to a variant map and read back, how reading a partial map
 * treats values already held, and how the set handles its flag and relative paths. Qt Test runs
 * mapForm once for every row added by mapForm_data; the other slots run once on sets they build
 * themselves.
 */
#include "media/stream/MediaFileSet.h"

#include "testing/TestRegistry.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QUrl>
#include <QtTest/QTest>

class MediaFileSetTest : public QObject
{
    Q_OBJECT

private slots:
    void mapForm_data()
    {
        QTest::addColumn<MediaFileSet>("set");
        QTest::addColumn<QVariantMap>("map");
        QTest::newRow("default") << MediaFileSet() << QVariantMap();
        MediaFileSet primaryOnly;
        primaryOnly.setPrimary(QString("/media/clip.mov"));
        QTest::newRow("primary only") << primaryOnly << QVariantMap{{"primary", "file:///media/clip.mov"}};
        MediaFileSet full = primaryOnly;
        full.setAudio(QStringList{"/media/a1.wav", "/media/a2.wav"});
        full.setData(QList<QUrl>{QUrl("http://files:8080/cc.scc")});
        full.setContainerType(FileType::mov());
        // The negative offset is written in its 32-bit unsigned form, 4294967293, and reading must
        // turn that back into -3.
        full.setAudioOffset(-3);
        QTest::newRow("full") << full
                              << QVariantMap{{"primary", "file:///media/clip.mov"},
                                             {"audio", QVariantList{"file:///media/a1.wav", "file:///media/a2.wav"}},
                                             {"data", QVariantList{"http://files:8080/cc.scc"}},
                                             {"container", "mov"},
                                             {"audio_offset", uint(-3)}};
    }
    void mapForm()
    {
        QFETCH(MediaFileSet, set);
        QFETCH(QVariantMap, map);
        const QVariantMap written = set.toVariant().toMap();
        // QVariantMap keeps its keys sorted, so this compares which fields were written, whatever
        // the order. The default row expects no keys at all.
        QCOMPARE(written.keys(), map.keys());
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            QCOMPARE(written.value(it.key()).toString(), it.value().toString());
        MediaFileSet read;
        QVERIFY(read.fromVariant(written));
        QCOMPARE(read.primary(), set.primary());
        QCOMPARE(read.audio(), set.audio());
        QCOMPARE(read.data(), set.data());
        QCOMPARE(read.containerType(), set.containerType());
        QCOMPARE(read.audioOffset(), set.audioOffset());
    }

    // A key missing from the map leaves its field as it was, while a key that is present replaces
    // the value.
    void readingKeepsAbsentFields()
    {
        MediaFileSet set;
        set.setAudio(QStringList{"/media/a1.wav"});
        set.setAudioOffset(12);
        QVERIFY(set.fromVariant(QVariantMap{{"primary", "file:///media/other.mxf"}}));
        QCOMPARE(set.audio(), QList<QUrl>{QUrl::fromLocalFile("/media/a1.wav")});
        QCOMPARE(set.audioOffset(), 12);
        QCOMPARE(set.primary(), QUrl::fromLocalFile("/media/other.mxf"));

        // An empty list still counts as present, so it clears the audio rather than keeping
        // a1.wav.
        QVERIFY(set.fromVariant(QVariantMap{{"audio", QVariantList()}}));
        QVERIFY(set.audio().isEmpty());
    }

    void flagAndPaths()
    {
        MediaFileSet set;
        QVERIFY(set.flag());
        set.setFlag(false);
        // Copying carries the flag along, but the map form leaves it out.
        const MediaFileSet copy = set;
        QVERIFY(!copy.flag());
        QVERIFY(!copy.toVariant().toMap().contains("flag"));

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The current directory belongs to the whole process, so it is put back before the
        // comparison, which returns on failure. The path must become absolute while the temporary
        // directory is still current, as the expected URL names that directory.
        const QString previous = QDir::currentPath();
        QDir::setCurrent(dir.path());
        set.setPrimary(QFileInfo("relative.mov"));
        QDir::setCurrent(previous);
        QCOMPARE(set.primary(), QUrl::fromLocalFile(dir.path() + "/relative.mov"));
    }
};

RIZIVE_TEST(MediaFileSetTest)
#include "MediaFileSetTest.moc"
