#include "ingest/queue/FileJobCreator.h"

namespace Ingest {

FileJobCreator::~FileJobCreator() = default;

} // namespace Ingest
