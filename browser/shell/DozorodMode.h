#pragma once

#include <QtCore/QMetaType>

// The main window's mode. The numbers are those the channel bar's codes and the stored mode names
// are matched against; the window starts in preview mode.
enum class DozorodMode : int {
    SDIIngestMode = 0, // live ingest from the channel bar's capture channels
    DeviceMode = 1, // ingest of files and camera cards
    PreviewMode = 2 // browsing and playback
};

Q_DECLARE_METATYPE(DozorodMode)
