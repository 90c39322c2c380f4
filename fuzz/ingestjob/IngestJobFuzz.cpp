// Ingest job replies and source lists: JSON read into one kind of ingest record, written back and read
// again; or binary RPC bytes read as a list of ingest sources, written and read again.
#include "FuzzSupport.h"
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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const int count = int(std::size(ingestReaders));
    const int kind = input.choice(count + 1);
    if (kind == count)
        readSources(input.rest());
    else
        ingestReaders[kind](jsonToVariant(input.rest()));
    return 0;
}
