// CSV schedules dropped on the scheduling page, read into scheduled jobs.
#include "FuzzSupport.h"
#include "ingest/schedule/CSVImporter.h"

#include <QtCore/QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    QByteArray contents = input.rest();
    QBuffer buffer(&contents);
    JobImportExport::CSVImporter importer;
    importer.import(&buffer);
    importer.errors();
    importer.warnings();
    for (const JobImportExport::ImportedJob& job : importer.jobs()) {
        // Every job has one source with at least one output, and tracks within 1..32.
        if (job.sources.size() != 1 || job.sources.first().outputs.isEmpty())
            __builtin_trap();
        for (const JobImportExport::ImportedOutput& output : job.sources.first().outputs) {
            if (output.audioTracks.size() > 32 || output.codec.isEmpty() || output.mediaSpace.isEmpty()
                || (output.chunking && output.chunkIntervalMinutes <= 0))
                __builtin_trap();
        }
        job.start.toString();
        job.stop.toString();
    }
    return 0;
}
