/*
 * Checks the plain descriptions of a media file and its streams: what they report before anything
 * is set, what they give back once filled, and that a copy can change without touching its source.
 * The stream infos take their values at construction together with a StreamOrigin, while
 * FileMetadata is filled by setters. Unset is kept apart from empty or zero throughout, by -1,
 * null values and empty optionals.
 */
#include "media/stream/FileMetadata.h"
#include "testing/TestRegistry.h"

#include <QtCore/QUrl>
#include <QtTest/QTest>

class StreamDescriptionTest : public QObject
{
    Q_OBJECT

private slots:
    void defaults()
    {
        const Media::FileMetadata metadata;
        // -1 means unset, since 0 is a start that can be set, as copiesAreIndependent does.
        QCOMPARE(metadata.start(), -1);
        QCOMPARE(metadata.duration(), -1);
        QVERIFY(metadata.frameRate().isNull());
        QVERIFY(metadata.thumbnail().isNull());
        QVERIFY(!metadata.hasStreams());
        // The walk relies on the Text values running without gaps from ClipName to TapeName; one
        // placed outside that range is not checked.
        for (int text = Media::FileMetadata::ClipName; text <= Media::FileMetadata::TapeName; ++text) {
            QVERIFY(!metadata.hasText(Media::FileMetadata::Text(text)));
            // An absent text is a null string, which is stricter than empty.
            QVERIFY(metadata.text(Media::FileMetadata::Text(text)).isNull());
        }
        QVERIFY(!metadata.creationTime().isValid());
        QVERIFY(metadata.values().isEmpty());

        const Media::VideoInfo video;
        QVERIFY(video.encoding().isNull());
        QCOMPARE(video.origin().index(), -1);
        QVERIFY(!video.descriptor().hasData());
    }

    void streams()
    {
        const Media::StreamOrigin origin(QUrl::fromLocalFile("/media/clip.wav"), 1);
        Media::AudioDescriptor descriptor;
        descriptor.setFilePackageId("urn:file");
        const Media::AudioStreamInfo audio(origin, 2, 48000, qint64(480000), Media::AudioEncoding::pcm24le(),
                                           descriptor);
        QCOMPARE(audio.channelCount(), 2);
        QCOMPARE(audio.frequency(), 48000);
        QCOMPARE(audio.sampleCount(), std::optional<qint64>(480000));
        QCOMPARE(audio.audioEncoding(), Media::AudioEncoding::pcm24le());
        QCOMPARE(audio.descriptor().filePackageId(), QString("urn:file"));
        QCOMPARE(audio.origin(), origin);
        // A length that is not known is given as nullopt and stays so, not turned into 0.
        const Media::AudioStreamInfo unknownLength(origin, 2, 48000, std::nullopt, Media::AudioEncoding::aac(),
                                                   Media::AudioDescriptor());
        QVERIFY(!unknownLength.sampleCount().has_value());

        const Media::DataInfo captions(origin, 101);
        QCOMPARE(captions.dataKind().name(), QString("qtCcCEA608"));
        // An id without a registered kind falls back to the kind named "null".
        QCOMPARE(Media::DataInfo(origin, 7).dataKind().name(), QString("null"));

        Media::FileMetadata metadata;
        metadata.setDataStreams({captions});
        // Data streams alone do not count as streams here; adding audio makes the answer true.
        QVERIFY(!metadata.hasStreams());
        metadata.setAudioStreams({audio});
        QVERIFY(metadata.hasStreams());
    }

    void copiesAreIndependent()
    {
        Media::FileMetadata original;
        original.setText(Media::FileMetadata::Scene, "12A");
        // QString("") is empty but not null, which is what lets the last checks tell a set text
        // from a missing one.
        original.setText(Media::FileMetadata::Take, QString(""));
        original.setStart(90000);
        Media::FileMetadata copy = original;
        copy.clearText(Media::FileMetadata::Scene);
        copy.setStart(0);
        QCOMPARE(original.text(Media::FileMetadata::Scene), QString("12A"));
        QCOMPARE(original.start(), 90000);
        QVERIFY(!copy.hasText(Media::FileMetadata::Scene));
        // An empty text is set, not absent.
        QVERIFY(copy.hasText(Media::FileMetadata::Take));
        QVERIFY(copy.text(Media::FileMetadata::Take).isEmpty());
    }
};

RIZIVE_TEST(StreamDescriptionTest)
#include "StreamDescriptionTest.moc"
