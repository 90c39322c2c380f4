// Ingest job replies and source lists: JSON read into one kind of ingest record, written back and read
// again; binary RPC bytes read as a list of ingest sources, written and read again; or a job reply
// taken by the client's job mirror, then the capture job's signals with values from the input.
#include "FuzzSupport.h"
#include "ingest/config/RequiredField.h"
#include "ingest/jobs/JobPrivate.h"
#include "records/ingest/IngestSource.h"
#include "records/ingest/JobRecord.h"
#include "records/ingest/Property.h"
#include "records/ingest/SourceProperty.h"
#include "records/json/JsonText.h"

#include <QtCore/QDataStream>

#include <iterator>
#include <type_traits>

namespace {

template <typename Record> QVariant writeIngestRecord(const Record& record)
{
    if constexpr (std::is_base_of_v<Quarn::Property, Record> || std::is_base_of_v<Quarn::SystemData, Record>)
        return record.toJSON(0);
    else
        return record.toJSON();
}

template <typename Record> void readIngestRecord(const QVariant& value)
{
    Record record;
    record.fromJSON(value);
    Record again;
    again.fromJSON(jsonToVariant(variantToJson(writeIngestRecord(record))));
}

void readSources(const QByteArray& bytes)
{
    QList<Ingest::Source> sources;
    QDataStream in(bytes);
    in >> sources;
    QByteArray written;
    {
        QDataStream out(&written, QIODevice::WriteOnly);
        out << sources;
    }
    QDataStream again(written);
    again >> sources;
}

// The job's private part, where a fetched record and the server's signals arrive.
class FuzzedJob : public Ingest::Job
{
public:
    Ingest::JobPrivate* part() const { return implementation(); }
};

void readIntoJob(Fuzz::Input& input)
{
    const int state = qint32(input.byte()) << 8 | input.byte();
    const int progress = qint8(input.byte()) * 3;
    const QString text = QString::fromUtf8(input.field());
    Ingest::JobRecord record;
    record.fromJSON(jsonToVariant(input.rest()));
    FuzzedJob job;
    job.part()->setData(record);
    job.outputCount();
    job.outputData(job.outputCount() - 1);
    job.clipName();
    job.deviceName();
    job.sourceIds();
    job.routerInputs();
    job.errorMessages();
    job.type();
    job.hasRequiredFields({{text, text, false}, {text, QStringLiteral("take"), true}});
    job.setChunkLength(progress, job.outputCount() - 1);
    job.setCropCoordinates(QRect(progress, progress, state, state), 0);
    job.setAudioChannels(QBitArray(qBound(0, state, 64), true), 0);
    Ingest::JobPrivate* part = job.part();
    part->onJobProgressChanged(progress);
    part->onJobStateChanged(JobState(state));
    part->onRecordingStarted(text, Media::Timecode());
    part->onJobProgressChanged(progress);
    part->onDiskFilledUp(text, Media::Timecode());
    part->onRecordingFailed(text, text);
    part->onRecordingTerminated(state, text);
    part->onPollTimeout();
    job.errorMessages();
}

using IngestReader = void (*)(const QVariant&);

const IngestReader ingestReaders[] = {
    readIngestRecord<Quarn::Property>,
    readIngestRecord<Ingest::SourceProperty>,
    readIngestRecord<Ingest::JobOutputData>,
    readIngestRecord<Ingest::UploadDestination>,
    readIngestRecord<Ingest::ChannelSourceRecord>,
    readIngestRecord<Ingest::JobChannelRecord>,
    readIngestRecord<Ingest::JobRecord>,
};

} // namespace

FUZZ_TARGET(ingestjob)(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const int count = int(std::size(ingestReaders));
    const int kind = input.choice(count + 2);
    if (kind == count)
        readSources(input.rest());
    else if (kind == count + 1)
        readIntoJob(input);
    else
        ingestReaders[kind](jsonToVariant(input.rest()));
    return 0;
}
