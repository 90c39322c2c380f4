#pragma once

#include "archive/restore/VaulkJob.h"
#include "archive/restore/VaulkJobEntry.h"
#include "assets/asset/AssetPtr.h"
#include "assets/entry/AssetEntry.h"
#include "assets/sequence/SequenceEntry.h"
#include "browser/shell/DozorodParts.h"
#include "logentries/list/LogListEntry.h"
#include "logentries/markers/MarkerListEntry.h"

#include <QtCore/QObject>
#include <QtCore/QPointF>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <memory>

class DozorodModes;
class DozorodPlayback;

// Where what the user chooses, drops or activates goes: the clips, sequences, files, images and restore
// jobs of the browser, the tray, the player and the log-entry and marker panels reach the player in the
// mode that shows them, the window switching to it first (preview for most, device mode for a device
// file). A QObject child of the window's private part. GUI thread only.
class DozorodRouting : public QObject
{
    Q_OBJECT

public:
    DozorodRouting(const DozorodParts& parts, DozorodModes* modes, DozorodPlayback* playback, QObject* parent);
    ~DozorodRouting() override;

public slots:
    void onEntryChosen(AssetEntry entry);
    void onClipChosen(Quarn::ClipPtr clip);
    void onSequenceChosen(Quarn::SequencePtr sequence);
    // Several sequences open together in preview mode; device mode keeps what it shows.
    void onSequencesChosen(Quarn::SequencePtrList list);
    void onFileChosen(Quarn::FilePtr file);
    void onImageChosen(Quarn::ImagePtr image);
    // The browser's interleaved view of the captures: chosen together as sequences.
    void onOpenCaptures(QSet<int> ids);
    void onVaulkJobChanged(Vaulk::VaulkJobPtr job);
    void onFileDropped(QString path);
    void onClipDropped(int clipId);
    void onLogEntryDropped(int clipId, int logEntryDbId);
    void onDragStarted(QPointF relPos);
    void onLogEntryActivated(Logging::LogListEntry entry);
    void onMarkerEntryActivated(Markers::MarkerListEntry entry);
    void onTrayFileActivated(Quarn::ClipPtr clip);
    void onTrayAssetClosed(AssetEntry entry);
    void onTraySequenceActivated(Quarn::SequencePtr sequence);
    void onTraySequenceClosed(Quarn::SequencePtr sequence);
    void onTraySequenceEntryActivated(Quarn::SequencePtr sequence, Quarn::SequenceEntry entry);
    void onTrayVaulkJobClosed(Vaulk::VaulkJobPtr job);
    void onTrayVaulkJobEntryActivated(Vaulk::VaulkJobPtr job, Vaulk::VaulkJobEntry entry);

private slots:
    // A preview's clip or sequence that changed under it is shown again or taken away.
    void onClipMediaChanged();
    void onSequenceInvalidated();

private:
    class DozorodRoutingPrivate;
    std::unique_ptr<DozorodRoutingPrivate> d;
};
