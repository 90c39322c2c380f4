#pragma once

#include "assets/entry/AssetEntry.h"
#include "interchange/dragout/DragOut.h"

#include <QtCore/QList>
#include <QtCore/QStringList>

class QMimeData;

// The data of a drag of asset rows: local file URLs ("text/uri-list") of interchange files and media
// for editing applications, and the id formats of the program's own drop targets. Main thread; may
// block while log-entry thumbnails are fetched.

// Adds the URLs and then the id formats of the entries; folder (may be null) is the dragged project
// folder.
void handleDrag(QMimeData* mimeData, const QList<AssetEntry>& entries, const ExportFolder* folder);
// Adds the local URLs of the interchange files made for the entries and of their local or mounted
// media, after the URLs already present.
void createNleDragFiles(QMimeData* mimeData, QList<AssetEntry> entries, const ExportFolder* folder);
// Writes the id and path formats: "application/preview/..." for a single clip, log entry or marker,
// the id lists, the capture-sequence lists and "application/log.entry.list" (always, also empty).
void setDragIdFormats(QMimeData* mimeData, const QList<AssetEntry>& entries);
// Whole clips on a media space binned by start timecode: ungrouped entries first in their order, then
// one entry per start time, a clip group where several clips share it.
QList<AssetEntry> groupClipsByStartTime(const QList<AssetEntry>& entries);
// Makes one project file of the entries; on success takes out what went into it and appends the
// file's path to paths.
void dragFolder(QList<AssetEntry>& entries, ExportFolder folder, QStringList& paths);
// Prepares a project drag: capture chains of sequence clips as groups, sequence entries as clip
// ranges, duplicates dropped, sequences last.
QList<AssetEntry> expandForProjectDrag(QList<AssetEntry> entries);
