#pragma once

#include "core/settings/SettingsKey.h"

namespace AafImport {

// The import options, each a key of the group "aafimport".
struct OptionKeys
{
    Key appendLogs;
    Key appendMarkers;
    Key addMarkersClips;
    Key addMarkersSeqs;
    Key relink;
    Key relinkOnClipname;
    Key relinkOnFilename;
    Key showClips;
    Key showLogEntries;
    Key showMarkers;
    Key showMetadata;
    Key showSequences;
    // The largest file the dialog sends for parsing, in mebibytes: it is read whole into memory.
    Key maxFileMb;
};

// Registers the group and its keys (start-up calls it once; later calls change nothing).
const OptionKeys& optionKeys();

constexpr int defaultMaxFileMb = 1024;

// The largest file the import reads, in bytes: "max-file-mb" of the current level, at least 1 MiB.
qint64 maxFileBytes();

} // namespace AafImport
