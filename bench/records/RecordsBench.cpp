// Clip records from JSON text and back to text, and through fromJSON and toJSON alone, each against
// Qt's JSON document parsing and writing the same text alone. The whole text road should cost no
// more than one and a half times the document's work, the records' own map work no more than twice.

#include "../SecondsReporter.h"
#include "records/clip/ClipData.h"
#include "records/json/JsonText.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonDocument>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int clipCount = 100000;
// Distinct texts, cycled to reach the clip count without holding a gigabyte of text.
constexpr int distinctClips = 1000;

Quarn::FileLocationData fileLocation(int id, const QString& path)
{
    Quarn::FileData file;
    file.setFileID(id);
    file.setFileSize(1000000 + id);
    file.setHash(QByteArrayLiteral("1:0123456789abcdef0123456789abcdef"));
    file.setCreated(QDateTime(QDate(2023, 1, 1), QTime(10, 0), Qt::UTC).addSecs(id));
    Quarn::FileLocationData location(file);
    location.setLocations(
        {Quarn::LocationData(id, id + 1, false, QStringLiteral("news"), QUuid::createUuid(), QString(), path)});
    return location;
}

Quarn::ClipData makeClip(int n)
{
    const Media::FrameRate rate(25, 1, false);
    Quarn::ClipData clip;
    clip.setClipID(n + 1);
    clip.assetData().setAssetID(n + 5000);
    clip.assetData().setAsClip(n + 1);
    clip.assetData().setComment(QStringLiteral("clip number %1").arg(n));
    clip.assetData().setUuid(QUuid::createUuid());
    clip.assetData().setCustomValue(QStringLiteral("cf_genre"), QStringLiteral("News"));
    clip.metadata().setClipName(QStringLiteral("A%1C001").arg(n, 3, 10, QLatin1Char('0')));
    clip.metadata().setScene(QString::number(n % 40));
    clip.metadata().setTimecodeIn(Media::Timecode(10, 0, 0, 0, rate));
    clip.capture().setCaptureID(n + 3);
    clip.capture().setTape(QStringLiteral("T%1").arg(n));
    Quarn::VideoEssenceData video;
    video.setEssenceID(n * 4);
    video.setFileID(n * 2 + 1);
    video.setSize(Media::FrameSize(1920, 1080));
    video.setFrameRate(rate);
    video.setAspectRatio(Media::AspectRatio(16, 9, true));
    video.setTimecodeStart(Media::Timecode(10, 0, 0, 0, rate));
    video.setTimecodeEnd(Media::Timecode(10, 1, 0, 0, rate));
    video.setVideoCodec(QStringLiteral("prores"));
    video.setFileLocation(fileLocation(n * 2 + 1, QStringLiteral("cam/%1.mov").arg(n)));
    clip.setVideoEssences({video});
    QList<Quarn::AudioEssenceData> audio;
    for (int channel = 0; channel < 2; ++channel) {
        Quarn::AudioEssenceData essence(1, channel, 24, 48000, QStringLiteral("pcm24le"));
        essence.setFileID(n * 2 + 1);
        essence.setSampleCount(2880000);
        essence.setFileLocation(fileLocation(n * 2 + 1, QStringLiteral("cam/%1.mov").arg(n)));
        audio.append(essence);
    }
    clip.setAudioEssences(audio);
    clip.setProxy(n + 7, QStringLiteral("%1.mp4").arg(QUuid::createUuid().toString()));
    clip.markFieldSet(Quarn::ClipData::FieldProxy);
    return clip;
}

struct Inputs
{
    QList<QByteArray> texts;
    QList<QVariantMap> maps;
    qint64 bytes = 0;
};

const Inputs& inputs()
{
    static const Inputs data = [] {
        Inputs inputs;
        for (int n = 0; n < distinctClips; ++n) {
            const QByteArray text = variantToJson(makeClip(n).toJSON(0));
            inputs.texts.append(text);
            inputs.maps.append(jsonToVariant(text).toMap());
            inputs.bytes += text.size();
        }
        return inputs;
    }();
    return data;
}

void jsonDocumentAlone(benchmark::State& state)
{
    const Inputs& data = inputs();
    for (auto _ : state) {
        for (int i = 0; i < clipCount; ++i) {
            const QJsonDocument document = QJsonDocument::fromJson(data.texts.at(i % distinctClips));
            QByteArray written = document.toJson(QJsonDocument::Compact);
            benchmark::DoNotOptimize(written);
        }
    }
    state.SetItemsProcessed(state.iterations() * clipCount);
}

void clipRecords(benchmark::State& state)
{
    const Inputs& data = inputs();
    for (auto _ : state) {
        for (int i = 0; i < clipCount; ++i) {
            Quarn::ClipData clip;
            clip.fromJSON(data.maps.at(i % distinctClips));
            QVariant written = clip.toJSON(0);
            benchmark::DoNotOptimize(written);
        }
    }
    state.SetItemsProcessed(state.iterations() * clipCount);
}

// The whole road of a reply and a request body: text to variant to record to variant to text.
void textToRecordToText(benchmark::State& state)
{
    const Inputs& data = inputs();
    for (auto _ : state) {
        for (int i = 0; i < clipCount; ++i) {
            Quarn::ClipData clip;
            clip.fromJSON(jsonToVariant(data.texts.at(i % distinctClips)));
            QByteArray written = variantToJson(clip.toJSON(0));
            benchmark::DoNotOptimize(written);
        }
    }
    state.SetItemsProcessed(state.iterations() * clipCount);
}

} // namespace

BENCHMARK(jsonDocumentAlone)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(clipRecords)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(textToRecordToText)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::printf("%d clip records, %lld bytes of JSON per %d distinct clips\n", clipCount,
                static_cast<long long>(inputs().bytes), distinctClips);
    Bench::SecondsReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double json = reporter.seconds["jsonDocumentAlone/iterations:1"];
    const double records = reporter.seconds["clipRecords/iterations:1"];
    const double text = reporter.seconds["textToRecordToText/iterations:1"];
    if (json > 0 && text > 0)
        std::printf("JSON text -> records -> JSON text / QJsonDocument parse+write: %.2f (target at most 1.5); in "
                    "processor time %.2f\n",
                    text / json,
                    reporter.cpuSeconds["textToRecordToText/iterations:1"]
                        / reporter.cpuSeconds["jsonDocumentAlone/iterations:1"]);
    if (json > 0 && records > 0)
        std::printf("records fromJSON+toJSON / QJsonDocument parse+write: %.2f (target at most 2)\n", records / json);
    benchmark::Shutdown();
    return 0;
}
