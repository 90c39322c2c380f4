#pragma once

#include "database/rows/RowStatements.h"
#include "records/clip/CaptureData.h"
#include "records/clip/ClipData.h"
#include "records/ingest/IngestJobRecords.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>

// Captures: one chain per recording (corvanel.chains), chunk groups per source (corvanel.chunk_groups,
// linked by corvanel.link_chains_groups) and the clips of each chunk group by chunk index
// (corvanel.link_chunk_groups_files).
namespace SQL::Capture {

// Inserts the chain, giving the record a recording id when it has none; the record receives its
// capture id (-1 when the insert failed) and loses its marks. The result is the insert's.
bool createCapture(Quarn::CaptureData& capture);
// A copy of the capture with a new chunk group of the source, linked to the chain, and chunk index
// -1; an empty record when the capture has no id or the chunk group could not be inserted.
Quarn::CaptureData createCaptureGroup(const Quarn::CaptureData& capture, const QString& source);
// A copy of the capture in the chunk group of the source under its chain, at that group's last chunk
// index, so that the next clip added follows the last one; a new chunk group when the chain has none
// for the source.
Quarn::CaptureData joinCaptureGroup(const Quarn::CaptureData& capture, const QString& source);
bool insertChunkGroup(Quarn::ChunkGroupData& group);
bool linkChunkGroupToCapture(int captureID, int chunkGroupID);
// Adds the clip at the record's chunk index, or the next one; on success the record holds the index.
bool addClipToCapture(Quarn::CaptureData& capture, int clipID, bool nextIndex);
bool removeClipFromCapture(const Quarn::CaptureData& capture, int clipID);

// Capture id, project, tape and recording id; an empty record when not found.
Quarn::CaptureData getCapture(const QUuid& recordingID);
Quarn::CaptureData getCapture(int captureID);

// Deletes the capture's chunk group (with its chain link) unless clips remain in it, then the chain
// unless other chunk groups hang on it. False when something was kept or a statement failed.
bool deleteCapture(const Quarn::CaptureData& capture);
Database::RowStatements::Removal deleteCaptureChecked(const Quarn::CaptureData& capture);

// Moves the clips, with the log entries and markers of their captures, into one new capture and
// deletes the old captures left empty, all in one transaction. An empty record when nothing was merged,
// with why in `reason` (what failed, with the database's words when a statement failed).
Quarn::CaptureData mergeClipsIntoCapture(const QList<Quarn::ClipData>& clips, QString* reason = nullptr);

QList<int> clipIDsForCapture(int captureID);
QList<int> clipIDsForChunkGroup(int chunkGroupID);
// The clips of the capture at the record's chunk index.
QList<int> clipIDsForChunk(const Quarn::CaptureData& capture);
// Whether every chunk of the chunk group has a video file of one master mob id.
bool chunksShareMasterMobID(const Quarn::CaptureData& capture);

} // namespace SQL::Capture
