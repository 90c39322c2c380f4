/*
 * Checks how the stream descriptors turn into variant maps, how they store the two file offsets,
 * and what a StreamOrigin holds. The offsets go into the descriptor's data map, so data has to be
 * set first, and the order of the calls decides what is kept: the first value wins, and a known
 * data offset is subtracted from the frame index offset.
 */
#include "media/stream/DescriptorBase.h"
#include "media/stream/StreamOrigin.h"
#include "testing/TestRegistry.h"

#include <QtCore/QUrl>
#include <QtTest/QTest>

#include <limits>

class DescriptorTest : public QObject
{
    Q_OBJECT

private slots:
    void mapForm()
    {
        const Media::VideoDescriptor empty;
        const QVariantMap emptyMap = empty.toVariant().toMap();
        // The data key is present even without data, with a null value, while mob_ids is left out.
        QCOMPARE(emptyMap.keys(), QStringList({"mxf_descriptor_data"}));
        QVERIFY(emptyMap.value("mxf_descriptor_data").isNull());
        QVERIFY(!empty.hasData());

        Media::AudioDescriptor audio;
        audio.setFilePackageId(QString(""));
        audio.setData(QVariantMap{{"channels", 2}});
        const QVariantMap map = audio.toVariant().toMap();
        // The whole map is compared, so ids that were not set must have no entry.
        QCOMPARE(map.value("mob_ids").toMap(), (QVariantMap{{"file_mob_id", QString("")}}));
        QCOMPARE(map.value("mxf_descriptor_data").toMap().value("channels").toInt(), 2);

        Media::VideoDescriptor video;
        video.setMasterPackageId("urn:a");
        video.setSourcePackageId("urn:c");
        const Media::VideoDescriptor copy = video;
        QCOMPARE(copy.toVariant().toMap().value("mob_ids").toMap(),
                 (QVariantMap{{"master_mob_id", "urn:a"}, {"source_mob_id", "urn:c"}}));
        const Media::DescriptorBase& base = copy;
        QCOMPARE(base.toVariant(), copy.toVariant());
    }

    void offsets()
    {
        Media::VideoDescriptor descriptor;
        descriptor.setDataOffset(1000);
        // With no data map there is nowhere to put the offset, and the call must not create one.
        QVERIFY(!descriptor.hasData());

        descriptor.setData(QVariantMap{{"edit_rate", "25/1"}});
        descriptor.setDataOffset(1000);
        descriptor.setDataOffset(2000);
        QCOMPARE(descriptor.data().toMap().value("dataOffset").toLongLong(), qint64(1000));
        // Stored relative to the data offset: 5000 - 1000 = 4000. The later 9000 would give 8000
        // if it were not ignored.
        descriptor.setFrameIndexOffset(5000);
        QCOMPARE(descriptor.data().toMap().value("frameIndexOffset").toLongLong(), qint64(4000));
        descriptor.setFrameIndexOffset(9000);
        QCOMPARE(descriptor.data().toMap().value("frameIndexOffset").toLongLong(), qint64(4000));

        Media::VideoDescriptor withoutDataOffset;
        withoutDataOffset.setData(QVariantMap{{"edit_rate", "25/1"}});
        withoutDataOffset.setFrameIndexOffset(5000);
        const QVariantMap map = withoutDataOffset.data().toMap();
        QCOMPARE(map.value("frameIndexOffset").toLongLong(), qint64(5000));
        QVERIFY(map.contains("dataOffset"));
        QVERIFY(!map.value("dataOffset").isValid());
        // Setting the frame index offset first also wrote an invalid dataOffset entry. That entry
        // keeps 1000 out, so the 5000 is not paired with a data offset it was never reduced by.
        withoutDataOffset.setDataOffset(1000);
        QVERIFY(!withoutDataOffset.data().toMap().value("dataOffset").isValid());

        // A stored offset below zero counts as none.
        Media::VideoDescriptor stored;
        // Subtracting this minimum from 5000 would overflow qint64.
        stored.setData(QVariantMap{{"dataOffset", std::numeric_limits<qint64>::min()}});
        // Has to come before the call; Qt Test fails the function if the warning never appears.
        QTest::ignoreMessage(QtWarningMsg,
                             "VideoDescriptor::setFrameIndexOffset: out of range in the descriptor's "
                             "dataOffset: -9223372036854775808");
        stored.setFrameIndexOffset(5000);
        QCOMPARE(stored.data().toMap().value("frameIndexOffset").toLongLong(), qint64(5000));
    }

    void streamOrigin()
    {
        const Media::StreamOrigin none;
        QCOMPARE(none.index(), -1);
        QVERIFY(none.url().isEmpty());
        const Media::StreamOrigin origin(QUrl::fromLocalFile("/media/a.mov"), 2);
        QCOMPARE(origin.index(), 2);
        QCOMPARE(origin.url().toLocalFile(), QString("/media/a.mov"));
    }
};

RIZIVE_TEST(DescriptorTest)
#include "DescriptorTest.moc"
