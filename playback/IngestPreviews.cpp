/*
 * Holds the program's one IngestPreviews: install() replaces and destroys the previous one, so
 * pointers from installed() must not be kept across it.
 */
#include "playback/IngestPreviews.h"

namespace {

std::unique_ptr<IngestPreviews>& installedIngestPreviews()
{
    static std::unique_ptr<IngestPreviews> previews;
    return previews;
}

} // namespace

IngestPreviews* IngestPreviews::installed()
{
    return installedIngestPreviews().get();
}

void IngestPreviews::install(std::unique_ptr<IngestPreviews> previews)
{
    installedIngestPreviews() = std::move(previews);
}
