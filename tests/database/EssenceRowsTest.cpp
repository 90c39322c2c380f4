/*
 * Stores video, audio and data essences through the SQL functions and reads the raw columns back
 * with plain SELECTs, so an error in writing cannot be hidden by a matching error in reading. A
 * create call puts the new row's id into the essence passed to it, and the tests use that id to
 * find the row. Fields left unset matter as much as set ones, because some become NULL and others
 * a fixed text. One test closes the shared connection on purpose and depends on the order of its
 * calls to get it back.
 */
#include "database/essence/EssenceRows.h"

#include "RowTestSupport.h"
#include "database/connection/Connection.h"
#include "database/query/DatabaseUtil.h"
#include "testing/TestRegistry.h"

#include <QtTest/QTest>

// Essence rows against the test MariaDB server: the texts and NULLs written for each field, the lookup
// tables of codec and compression names, and deletion.
class EssenceRowsTest : public RowTest::FixtureTest
{
    Q_OBJECT

private:
    // Ids far above those the server hands out, so that no other test meets these essences.
    static constexpr int fakeFileID = 1900000011;
    static constexpr int fakeClipID = 1900000022;

    // Column names cannot be bound, so they are pasted into the statement, and the caller's order
    // decides the index of each value. A missing row gives an empty list, on which at() would
    // assert; callers therefore verify the creation first or read with value().
    QList<QVariant> videoRow(int id, const char* columns)
    {
        const auto rows = m_db.client().rows(
            QStringLiteral("SELECT %1 FROM corvanel.video_essence WHERE video_essence_id = ?").arg(columns), {id});
        return rows.isEmpty() ? QList<QVariant>() : rows.first();
    }

private slots:

    // The start text is the timecode followed by the text of its frame rate, so each rate shows up
    // in two columns.
    void videoTexts_data()
    {
        QTest::addColumn<Media::FrameRate>("rate");
        QTest::addColumn<int>("dominance");
        QTest::addColumn<QString>("rateText");
        QTest::addColumn<QString>("startText");
        QTest::addColumn<QString>("polarity");
        QTest::newRow("25 progressive") << Media::FrameRate(25, 1, false) << 1 << "25/1"
                                        << "01:00:00:00:25/1"
                                        << "progressive";
        // With the third argument false the rate gets the suffix nd at 30000/1001, but none at
        // 25/1 or 50/1 in the other rows.
        QTest::newRow("29.97 non-drop") << Media::FrameRate(30000, 1001, false) << 3 << "30000/1001 nd"
                                        << "01:00:00:00:30000/1001 nd"
                                        << "top_field_first";
        // Drop frame is the form without a suffix, so the two 29.97 rates differ in the stored
        // text by nd alone.
        QTest::newRow("29.97 drop frame") << Media::FrameRate(30000, 1001, true) << 4 << "30000/1001"
                                          << "01:00:00:00:30000/1001"
                                          << "bottom_field_first";
        QTest::newRow("undefined dominance") << Media::FrameRate(50, 1, false) << 0 << "50/1"
                                             << "01:00:00:00:50/1"
                                             << "default";
        // 2 has no text of its own and falls back to default, as 0 does.
        QTest::newRow("dominance 2") << Media::FrameRate(50, 1, false) << 2 << "50/1"
                                     << "01:00:00:00:50/1"
                                     << "default";
    }

    // Fills an essence, stores it and compares the row column by column.
    void videoTexts()
    {
        QFETCH(Media::FrameRate, rate);
        QFETCH(int, dominance);
        QFETCH(QString, rateText);
        QFETCH(QString, startText);
        QFETCH(QString, polarity);
        Quarn::VideoEssenceData essence;
        essence.setFileID(fakeFileID);
        essence.setClipID(fakeClipID);
        essence.setTrack(1);
        essence.setSize(Media::FrameSize(1920, 1080));
        essence.setFrameRate(rate);
        // The timecode carries a rate of its own. It has to be the essence's rate here, or the
        // start text would end differently from the rate column.
        essence.setTimecodeStart(Media::Timecode(1, 0, 0, 0, rate));
        essence.setDominance(Media::Dominance(dominance));
        essence.setAspectRatio(Media::AspectRatio(16, 9, true));
        essence.setDataRate(50000);
        // Checks the text function by itself first, so that a failure here can be told from one in
        // the writing of the row.
        QVERIFY(Quarn::VideoEssenceData::dominanceText(essence.dominance()) == polarity);
        QVERIFY(SQL::VideoEssence::createVideoEssence(essence));
        // The id is set by the creation; without it the row below could not be found.
        QVERIFY(isPositiveID(essence.essenceID()));
        const QList<QVariant> row
            = videoRow(essence.essenceID(),
                       "video_frame_rate, timecode_start, timecode_end, polarity, aspect_ratio, datarate, "
                       "file_id, clip_id, video_track, width, height");
        QCOMPARE(row.at(0).toString(), rateText);
        QCOMPARE(row.at(1).toString(), startText);
        // No end timecode was set. It is stored as a text of dashes and not as NULL.
        QCOMPARE(row.at(2).toString(), QStringLiteral("--:--:--:--:--"));
        QCOMPARE(row.at(3).toString(), polarity);
        QCOMPARE(row.at(4).toString(), QStringLiteral("16:9"));
        QCOMPARE(row.at(5).toInt(), 50000);
        QCOMPARE(row.at(6).toInt(), fakeFileID);
        QCOMPARE(row.at(7).toInt(), fakeClipID);
        QCOMPARE(row.at(8).toInt(), 1);
        QCOMPARE(row.at(9).toInt(), 1920);
        QCOMPARE(row.at(10).toInt(), 1080);
    }

    // An essence with nothing but a file id can be stored. Rate, aspect ratio and timecodes then
    // hold texts that stand for no value, while the numeric fields checked in the loop hold NULL.
    void videoWithoutValuesWritesItsNullForms()
    {
        Quarn::VideoEssenceData essence;
        essence.setFileID(fakeFileID);
        DatabaseTest::LogCapture log;
        QVERIFY(SQL::VideoEssence::createVideoEssence(essence));
        const QList<QVariant> row
            = videoRow(essence.essenceID(),
                       "video_frame_rate, aspect_ratio, timecode_start, timecode_end, "
                       "video_codec_id, video_track, datarate, gop_length, encoding_id, video_fcc");
        // Unset numbers are -1 and are written into the text like any others, which gives -1/-1
        // and -1:-1.
        QCOMPARE(row.at(0).toString(), QStringLiteral("-1/-1"));
        QCOMPARE(row.at(1).toString(), QStringLiteral("-1:-1"));
        QCOMPARE(row.at(2).toString(), QStringLiteral("--:--:--:--:--"));
        QCOMPARE(row.at(3).toString(), QStringLiteral("--:--:--:--:--"));
        // Indexes 4 to 7 are the codec id, track, data rate and GOP length. The index is printed
        // on failure, since all four share one check.
        for (int i = 4; i < 8; ++i)
            QVERIFY2(row.at(i).isNull(), qPrintable(QString::number(i)));
        // These two comparisons accept NULL as well, because toInt then gives 0 and toString an
        // empty text.
        QCOMPARE(row.at(8).toInt(), 0);
        QCOMPARE(row.at(9).toString(), QString());
    }

    // A codec name is stored once in its lookup table, and essences refer to it by id. The first
    // creation adds the name and the second has to find it.
    void codecNamesJoinTheirLookupTable()
    {
        // The name must be new to the table; a name left from another run would let the count pass
        // without the first creation adding anything.
        const QString codec = RowTest::unique(QStringLiteral("codec"));
        Quarn::VideoEssenceData first;
        first.setFileID(fakeFileID);
        first.setVideoCodec(codec);
        QVERIFY(SQL::VideoEssence::createVideoEssence(first));
        Quarn::VideoEssenceData second = first;
        // The copy carries the id of the first row. Resetting it to -1 makes the second essence a
        // new one.
        second.setEssenceID(-1);
        QVERIFY(SQL::VideoEssence::createVideoEssence(second));
        QCOMPARE(m_db.count("SELECT COUNT(*) FROM corvanel.video_codecs WHERE name = ?", {codec}), 1);
        const QVariant codecID
            = m_db.scalar("SELECT video_codec_id FROM corvanel.video_codecs WHERE name = ?", {codec});
        // value(0) turns a missing row into an invalid QVariant, which fails the comparison
        // instead of asserting.
        QCOMPARE(videoRow(first.essenceID(), "video_codec_id").value(0), codecID);
        QCOMPARE(videoRow(second.essenceID(), "video_codec_id").value(0), codecID);
    }

    // Stores one essence with every value and one with as many gaps as possible, then reads both
    // in one select.
    void audioRows()
    {
        const QString compression = RowTest::unique(QStringLiteral("compression"));
        // The arguments are track 2, channel 3, bit depth 24 and rate 48000, as the columns read
        // below confirm.
        Quarn::AudioEssenceData counted(2, 3, 24, 48000, compression);
        counted.setFileID(fakeFileID);
        // Five billion does not fit in 32 bits, whose unsigned maximum is 4294967295, so a
        // narrower type anywhere on the way would change it.
        counted.setSampleCount(5000000000LL);
        QVERIFY(SQL::AudioEssence::createAudioEssence(counted));
        // Track -1, the empty compression name and the sample count never set all have to end up
        // as NULL.
        Quarn::AudioEssenceData uncounted(-1, 1, 16, 44100, QString());
        uncounted.setFileID(fakeFileID);
        QVERIFY(SQL::AudioEssence::createAudioEssence(uncounted));

        // Ids rise in the order of creation, so sorting by id puts the counted essence first.
        const auto rows = m_db.client().rows(
            "SELECT sample_count, track, channel, bit_depth, rate, compression_id FROM corvanel.audio_essence WHERE "
            "audio_essence_id IN (?, ?) ORDER BY audio_essence_id",
            {counted.essenceID(), uncounted.essenceID()});
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).at(0).toLongLong(), 5000000000LL);
        QCOMPARE(rows.at(0).at(1).toInt(), 2);
        QCOMPARE(rows.at(0).at(2).toInt(), 3);
        QCOMPARE(rows.at(0).at(3).toUInt(), 24u);
        QCOMPARE(rows.at(0).at(4).toUInt(), 48000u);
        // The row holds the id of the compression name and not the name itself, so the id is
        // looked up for the comparison.
        QCOMPARE(rows.at(0).at(5),
                 m_db.scalar("SELECT audio_compression_id FROM corvanel.audio_compression_types WHERE name = ?",
                             {compression}));
        QVERIFY(rows.at(1).at(0).isNull());
        QVERIFY(rows.at(1).at(1).isNull());
        QVERIFY(rows.at(1).at(5).isNull());
    }

    // Audio creation gives up on a closed connection, while data creation opens it again. The
    // order matters: the data essence in the middle is what lets the second audio attempt succeed.
    void audioNeedsAnOpenConnectionOthersReconnect()
    {
        Database::Connection::keepAlive("corvanel")->close();
        DatabaseTest::LogCapture log;
        DatabaseUtil::setDebugQueries(true);
        Quarn::AudioEssenceData audio(1, 1, 24, 48000, QStringLiteral("pcm"));
        audio.setFileID(fakeFileID);
        // The refusal comes before any statement is sent, and the essence keeps its unset id, so
        // the same object can be stored later.
        QVERIFY(!SQL::AudioEssence::createAudioEssence(audio));
        QCOMPARE(audio.essenceID(), -1);
        QCOMPARE(RowTest::statementCount(log), 0);

        Quarn::DataEssenceData data(1, 1);
        data.setFileID(fakeFileID);
        QVERIFY(SQL::DataEssence::createDataEssence(data));
        QVERIFY(Database::Connection::keepAlive("corvanel")->isOpen());
        QVERIFY(SQL::AudioEssence::createAudioEssence(audio));
    }

    // Caption types 1 to 3 have a text of their own; 0 and a number outside the range, here 9, are
    // both stored as none.
    void dataRows_data()
    {
        QTest::addColumn<int>("captionType");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << 0 << "none";
        QTest::newRow("line 21") << 1 << "cea608_line21";
        QTest::newRow("digital 608") << 2 << "cea608_digital";
        QTest::newRow("708") << 3 << "cea708";
        QTest::newRow("unknown") << 9 << "none";
    }

    void dataRows()
    {
        QFETCH(int, captionType);
        QFETCH(QString, text);
        // Track -1 is written as NULL and channel 2 as it is.
        Quarn::DataEssenceData essence(-1, 2);
        essence.setFileID(fakeFileID);
        essence.setCaptionType(captionType);
        QVERIFY(SQL::DataEssence::createDataEssence(essence));
        const auto row = m_db.client().rows(
            "SELECT closed_caption_type, track, channel FROM corvanel.data_essence WHERE data_essence_id = ?",
            {essence.essenceID()});
        // The chained value() calls yield an invalid QVariant when the row is missing, so the test
        // fails in the comparison and does not assert.
        QCOMPARE(row.value(0).value(0).toString(), text);
        QVERIFY(row.value(0).value(1).isNull());
        QCOMPARE(row.value(0).value(2).toInt(), 2);
    }

    // Video and data essences are deleted by object, audio by id. All three are created first, so
    // that each deletion has a row to remove.
    void deletion()
    {
        Quarn::VideoEssenceData video;
        video.setFileID(fakeFileID);
        Quarn::AudioEssenceData audio(1, 1, 24, 48000, QString());
        audio.setFileID(fakeFileID);
        Quarn::DataEssenceData data(1, 1);
        data.setFileID(fakeFileID);
        QVERIFY(SQL::VideoEssence::createVideoEssence(video));
        QVERIFY(SQL::AudioEssence::createAudioEssence(audio));
        QVERIFY(SQL::DataEssence::createDataEssence(data));
        QVERIFY(SQL::VideoEssence::deleteVideoEssence(video));
        QVERIFY(SQL::AudioEssence::deleteAudioEssence(audio.essenceID()));
        QVERIFY(SQL::DataEssence::deleteDataEssence(data));
        // Counts by essence id, because other tests leave rows under the same file id.
        QCOMPARE(
            m_db.count("SELECT COUNT(*) FROM corvanel.video_essence WHERE video_essence_id = ?", {video.essenceID()}),
            0);
        QCOMPARE(
            m_db.count("SELECT COUNT(*) FROM corvanel.audio_essence WHERE audio_essence_id = ?", {audio.essenceID()}),
            0);
        QCOMPARE(m_db.count("SELECT COUNT(*) FROM corvanel.data_essence WHERE data_essence_id = ?", {data.essenceID()}),
                 0);
        // Deleting an essence that was never stored counts as success.
        QVERIFY(SQL::VideoEssence::deleteVideoEssence(-1));
    }
};

RIZIVE_TEST(EssenceRowsTest)
#include "EssenceRowsTest.moc"
