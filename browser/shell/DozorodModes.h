#pragma once

#include "assets/asset/AssetPtr.h"
#include "browser/shell/DozorodMode.h"
#include "browser/shell/DozorodParts.h"
#include "ingest/channel/ChannelConfiguration.h"

#include <QtCore/QFlags>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <memory>

class DozorodPlayback;

namespace Ingest {
class CaptureConfiguration;
} // namespace Ingest

// The main window's modes: live ingest from the channel bar, ingest of device files and cards, and
// preview (browsing and playback), the one the window starts in. A switch asks the channel bar first and
// is refused with it; entered, a mode sets up the side panel's pages, the channel configuration the
// player, tray and schedule follow, and what the player shows (through the playback). A QObject child of
// the window's private part. GUI thread only.
class DozorodModes : public QObject
{
    Q_OBJECT

public:
    // What clearMode leaves: without KeepClip or KeepSequence the player, the tray and the sound panel are
    // emptied as well.
    enum class Clearing {
        Configurations = 0x1, // the schedule's and the file queue's configurations go, their pages disabled
        KeepClip = 0x2, // the timeline keeps its clip
        KeepSequence = 0x4 // the timeline and the log-entry and marker panels keep their sequence
    };
    Q_DECLARE_FLAGS(Clearings, Clearing)

    DozorodModes(const DozorodParts& parts, DozorodPlayback* playback, QObject* parent);
    ~DozorodModes() override;

    DozorodMode mode() const;
    // The capture configuration followed in ingest mode; null in the others.
    Channel::Configuration* ingestConfiguration() const;
    // A clip that device mode plays: one with video.
    static bool isAllowedDeviceFile(const Quarn::ClipPtr& clip);

    // The switches: true when the window is in the mode afterwards.
    bool switchToSDIIngestMode();
    bool switchToDeviceMode();
    bool switchToPreviewMode();
    // Enters the mode of the previous run ("ingest", "device"; anything else stays in preview) when its
    // switch succeeds.
    void restoreMode(const QString& stored);
    // Empties the player and the panels of what the mode showed, keeping what the flags say.
    void clearMode(Clearings clearings);
    // The logging dock in front of the browser's, with the mode's page of the side panel: the queue in
    // device mode, else the log entries or markers.
    void showLoggingPane();
    // The mode actions, the side panel's pages and the browser's tabs as the user's rights allow; the log
    // entries, the tray and the timeline read only without the right to write metadata.
    void applyRights();

signals:
    // The window is entering another mode; its panels are set up after this.
    void modeChanged(DozorodMode mode);

public slots:
    void onCurrentConfigurationChanged(Channel::Configuration* configuration);

private slots:
    void onConfigurationChanged(Channel::Configuration::Field field);

private:
    void setMode(DozorodMode mode);
    void setIngestConfiguration(Ingest::CaptureConfiguration* cc);

    class DozorodModesPrivate;
    std::unique_ptr<DozorodModesPrivate> d;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DozorodModes::Clearings)
