/*
 * Checks how search hits, pages of hits and sort orders are read from JSON and written back. An id
 * of -1 stands for "absent" throughout, and which ids a hit has decides what is read from "data",
 * which time keys are written and whether a page keeps the hit. Most tests build a map, read it
 * and look at the fields; hitTexts goes the other way first and then reads its own output back.
 */
#include "records/base/ResourceLocation.h"
#include "records/search/SearchFields.h"
#include "search/results/ResultPage.h"
#include "testing/TestRegistry.h"

#include <QtCore/QUuid>
#include <QtTest/QTest>

namespace SearchResultsTestData {

const Media::FrameRate rate25(25, 1, false);

Search::ResultWithData readHit(const QVariantMap& map)
{
    Search::ResultWithData hit;
    hit.fromJSON(map);
    return hit;
}

} // namespace SearchResultsTestData

using namespace SearchResultsTestData;

class SearchResultsTest : public QObject
{
    Q_OBJECT

private slots:
    void resultIds()
    {
        Search::Result result;
        QVERIFY(result.fromJSON(QVariantMap{{"clip_id", 12}}));
        QCOMPARE(result.clipID, 12);
        QCOMPARE(result.fileID, -1);
        QVERIFY(result.isValid());
        // The whole map is compared, so ids that are still -1 must not be written.
        QCOMPARE(result.toJSON().toMap(), QVariantMap({{"clip_id", 12}}));

        Search::Result project;
        // A project id alone does not make a valid hit, which is why pages() expects such an entry
        // to be dropped.
        project.fromJSON(QVariantMap{{"project_id", 5}});
        QVERIFY(!project.isValid());

        // With both ids set only the marker's survives the trip, so the sequence marker's id is
        // lost when markerID is there too.
        Search::Result marker;
        marker.sequenceMarkerID = 7;
        marker.markerID = 2;
        Search::Result back;
        back.fromJSON(marker.toJSON());
        QCOMPARE(back.markerID, 2);
        QCOMPARE(back.sequenceMarkerID, -1);

        // Text that is no number turns into 0 and not into -1, so validity cannot rest on a
        // comparison with -1 alone.
        Search::Result text;
        text.fromJSON(QVariantMap{{"clip_id", "abc"}});
        QCOMPARE(text.clipID, 0);
        QVERIFY(!text.isValid());
    }

    void hitRecords()
    {
        Quarn::ClipData clip;
        clip.setClipID(12);
        clip.metadata().setClipName(QStringLiteral("A001"));
        const Search::ResultWithData hit = readHit(QVariantMap{{"clip_id", 12}, {"data", clip.toJSON()}});
        QCOMPARE(hit.clip.clipID(), 12);
        QCOMPARE(hit.clip.metadata().clipName(), QStringLiteral("A001"));
        // Filling the clip from JSON must not leave its fields marked as set, although the id and
        // the name now have values.
        QVERIFY(!hit.clip.hasSetFields());
        // Kinds whose id is absent are not read from "data".
        QCOMPARE(hit.sequence.sequenceID(), -1);

        // All kinds share the one "data" key; with a clip and a sequence both present, the
        // sequence's record has to be found there.
        Search::ResultWithData both;
        both.clipID = 1;
        both.sequenceID = 2;
        both.clip.setClipID(1);
        both.sequence.setSequenceID(2);
        QCOMPARE(both.toJSON().toMap().value("data").toMap().value("sequence_id").toInt(), 2);
    }

    void hitTexts_data()
    {
        QTest::addColumn<int>("markerId");
        QTest::addColumn<int>("logEntryId");
        // The keys are listed in alphabetical order, because QVariantMap::keys() returns them
        // sorted and the lists are compared item by item.
        QTest::addColumn<QStringList>("timeKeys");
        QTest::newRow("marker") << 3 << -1 << QStringList{"in", "out", "time"};
        QTest::newRow("log entry") << -1 << 4 << QStringList{"in", "in_time", "out", "out_time"};
        QTest::newRow("clip") << -1 << -1 << QStringList{"in", "out"};
    }
    void hitTexts()
    {
        QFETCH(int, markerId);
        QFETCH(int, logEntryId);
        QFETCH(QStringList, timeKeys);
        Search::ResultWithData hit;
        // The clip id is set in every row, so a marker or log entry id must decide the keys even
        // next to it.
        hit.clipID = 9;
        hit.markerID = markerId;
        hit.logEntryID = logEntryId;
        hit.in = Media::Timecode(10, 0, 0, 1, rate25);
        hit.out = Media::Timecode(10, 0, 1, 0, rate25);
        // 0 is a real rating and has to be written; -1, set at the end, means no rating and leaves
        // the key out.
        hit.rating = 0;
        hit.color = QColor(Qt::red);
        hit.thumbnail = QStringLiteral("abcdef.jpg");
        const QVariantMap map = hit.toJSON().toMap();
        QStringList keys;
        for (const QString& key : map.keys())
            if (key.contains(QLatin1String("time")) || key == QLatin1String("in") || key == QLatin1String("out"))
                keys.append(key);
        QCOMPARE(keys, timeKeys);
        // Apart from the two "out" keys, each key repeats the in point, so a marker's "time" is
        // its in point too.
        const QString in = hit.in.toString(Media::Timecode::FormatWithRate);
        for (const QString& key : timeKeys)
            if (key != QLatin1String("out") && key != QLatin1String("out_time"))
                QCOMPARE(map.value(key).toString(), in);
        QCOMPARE(map.value("rating"), QVariant(0));
        QCOMPARE(map.value("color").toString(), QStringLiteral("#ff0000"));
        QCOMPARE(map.value("thumbnail_path").toString(),
                 ResourceLocation::filePath(ResourceLocation::Images, QStringLiteral("abcdef.jpg")));

        const Search::ResultWithData back = readHit(map);
        QCOMPARE(back.in, hit.in);
        QCOMPARE(back.out, hit.out);
        QCOMPARE(back.rating, 0);
        QCOMPARE(back.color, hit.color);
        // Only the file name is kept in the hit. Writing turns it into a full path under the
        // images folder, and reading must cut it back to the name.
        QCOMPARE(back.thumbnail, hit.thumbnail);

        hit.rating = -1;
        QVERIFY(!hit.toJSON().toMap().contains("rating"));
    }

    void commentsKey()
    {
        QCOMPARE(readHit({{"clip_id", 1}, {"comment", "one"}}).comment, QStringLiteral("one"));
        // "comments" wins over "comment" when both are there, at the price of this warning, which
        // must be announced before the read.
        QTest::ignoreMessage(QtWarningMsg, "SearchResult::fromJSON: use 'comment' rather than 'comments'");
        QCOMPARE(readHit({{"clip_id", 1}, {"comment", "one"}, {"comments", "two"}}).comment, QStringLiteral("two"));
        // A text that is no timecode gives the null timecode.
        QVERIFY(readHit({{"clip_id", 1}, {"in", "soon"}}).in.isNull());
    }

    void pages()
    {
        Search::ResultPage empty;
        // An empty map is accepted: the call succeeds and the page keeps its defaults.
        QVERIFY(empty.fromJSON(QVariantMap{}));
        QVERIFY(empty.results.isEmpty());
        QCOMPARE(empty.total, 0);
        QVERIFY(empty.cacheId.isNull());

        const QUuid cache = QUuid::createUuid();
        Search::ResultPage page;
        page.fromJSON(QVariantMap{{"cache_id", cache.toString(QUuid::WithoutBraces)},
                                  {"complete", true},
                                  {"total", 40},
                                  {"start", 20},
                                  {"range", 3},
                                  {"results",
                                   QVariantList{QVariantMap{{"clip_id", 3}}, QVariantMap{{"project_id", 5}},
                                                QVariantMap{{"file_id", 4}}, QVariant("junk")}}});
        QCOMPARE(page.cacheId, cache);
        QVERIFY(page.complete);
        QCOMPARE(page.total, 40);
        QCOMPARE(page.start, 20);
        QCOMPARE(page.range, 3);
        // Two of the four entries stay: the project has no id that makes a valid hit, and "junk"
        // is no map. The range of 3 is taken from the JSON and not counted from the results.
        QCOMPARE(page.results.size(), 2);
        QCOMPARE(page.results.at(0).clipID, 3);
        QCOMPARE(page.results.at(1).fileID, 4);
        QVERIFY(page.message.isEmpty());
    }

    void sorts_data()
    {
        QTest::addColumn<QVariantMap>("json");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("custom");
        QTest::addColumn<int>("order");
        QTest::newRow("descending") << QVariantMap{{"fixed_field", "CLIPNAME"}, {"sort_order", "descending"}} << 10
                                    << QString() << 1;
        // The order is matched by case, so capitals fall back to 0, which is ascending.
        QTest::newRow("capitals") << QVariantMap{{"fixed_field", "CLIPNAME"}, {"sort_order", "DESCENDING"}} << 10
                                  << QString() << 0;
        // Without a "sort_order" the order is 0, and a custom field leaves the fixed field at 0.
        QTest::newRow("custom") << QVariantMap{{"custom_field", "cf_text"}} << 0 << "cf_text" << 0;
    }
    void sorts()
    {
        QFETCH(QVariantMap, json);
        QFETCH(int, field);
        QFETCH(QString, custom);
        QFETCH(int, order);
        Search::Sort sort;
        QVERIFY(sort.fromJSON(json));
        QCOMPARE(int(sort.fixedField), field);
        QCOMPARE(sort.customFieldName, custom);
        QCOMPARE(sort.order, order);
        QVERIFY(sort.isValid());
        // A default sort names no field but still writes its order.
        QCOMPARE(Search::Sort().toJSON(), QVariantMap({{"sort_order", "ascending"}}));
    }
};

RIZIVE_TEST(SearchResultsTest)
#include "SearchResultsTest.moc"
