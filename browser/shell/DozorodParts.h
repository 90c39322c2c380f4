#pragma once

class DockWidget;
class MediaDozorod;
class MediaPlayout;
class QWidget;
class SidePanel;
class Tray;

namespace Ingest {
class Channels;
class FileQueue;
class Scheduling;
} // namespace Ingest

// The parts of the main window that its modes and its routing drive, made by the window before either;
// not owned. The log-entry and marker pages are the process-wide panels' pages the window adopted.
struct DozorodParts
{
    QWidget* window = nullptr;
    MediaPlayout* playout = nullptr;
    Ingest::Channels* channelBar = nullptr;
    MediaDozorod* mediaDozorod = nullptr;
    Tray* tray = nullptr;
    SidePanel* sidePanel = nullptr;
    QWidget* loggingPage = nullptr;
    QWidget* markersPage = nullptr;
    Ingest::Scheduling* scheduling = nullptr;
    Ingest::FileQueue* fileQueue = nullptr;
    DockWidget* assetDozorodDock = nullptr;
    DockWidget* loggingDock = nullptr;
};
