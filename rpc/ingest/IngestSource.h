#pragma once

// The ingest source description lives with the ingest records.
#include "records/ingest/IngestSource.h"
