/*
 * Registers the option keys of the AAF import under one settings group and turns the configured
 * size limit into bytes. The keys are built once, on the first call of optionKeys(), and
 * maxFileBytes() goes through that same call, so either function may be called first.
 */
#include "browser/aafimport/AafImportSettings.h"

#include "core/settings/Settings.h"

#include <QtCore/QtGlobal>

namespace AafImport {

const OptionKeys& optionKeys()
{
    static const OptionKeys keys = [] {
        const Key group = registerSettingsKey("aafimport");
        const auto option = [group](const char* name) { return Key::join(group, registerSettingsKey(name)); };
        OptionKeys made;
        made.appendLogs = option("appendlogs");
        made.appendMarkers = option("appendmarkers");
        made.addMarkersClips = option("addmarkersclips");
        made.addMarkersSeqs = option("addmarkersseqs");
        made.relink = option("relink");
        made.relinkOnClipname = option("relink-on-clipname");
        made.relinkOnFilename = option("relink-on-filename");
        made.showClips = option("showclips");
        made.showLogEntries = option("showlogentries");
        made.showMarkers = option("showmarkers");
        made.showMetadata = option("showmetadata");
        made.showSequences = option("showsequences");
        made.maxFileMb = option("max-file-mb");
        return made;
    }();
    return keys;
}

qint64 maxFileBytes()
{
    const int mebibytes
        = Settings::instance()->value(optionKeys().maxFileMb, defaultMaxFileMb, Settings::Level::Current).toInt();
    // Widening to qint64 comes before the multiplication, because 2048 MiB is 2147483648 bytes,
    // one more than a 32-bit int holds. A stored 0 or negative number gives 1 MiB.
    return qint64(qMax(1, mebibytes)) * 1024 * 1024;
}

} // namespace AafImport
