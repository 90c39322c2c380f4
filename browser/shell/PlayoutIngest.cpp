#include "browser/shell/PlayoutIngest.h"

namespace {
std::unique_ptr<PlayoutIngest>& installedPlayoutIngest()
{
    static std::unique_ptr<PlayoutIngest> ingest;
    return ingest;
}
} // namespace

PlayoutIngest* PlayoutIngest::installed()
{
    return installedPlayoutIngest().get();
}

void PlayoutIngest::install(std::unique_ptr<PlayoutIngest> ingest)
{
    installedPlayoutIngest() = std::move(ingest);
}
