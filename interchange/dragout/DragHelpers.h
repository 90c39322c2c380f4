#pragma once

#include "assets/asset/AssetPtr.h"
#include "media/format/FourCC.h"
#include "media/time/Timecode.h"
#include "media/time/TimecodePeriod.h"
#include "records/custom/CustomMetaDataFieldData.h"
#include "records/ingest/IngestJobRecords.h"
#include "records/interchange/FCPClipData.h"

#include <QtCore/QFileInfo>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtGui/QColor>

#include <functional>

class QMimeData;

// Small operations shared by the drag-out code and the lists' drop handlers. They run on the caller's
// thread (the main thread during a drag) and block on the database and service calls they make.
namespace DragOut {

// Metadata fields as name and value text, in field order.
using MetadataPairs = QList<QPair<QString, QString>>;

// One marker of a sequence as the marker panel knows it.
struct SequenceMarkerItem
{
    Media::Timecode time;
    QColor color;
    QString comment;
};

// Where a sequence's markers come from. Start-up installs the marker panel's reader; without one a
// sequence has no markers here.
using SequenceMarkerReader = std::function<QList<SequenceMarkerItem>(const Quarn::SequencePtr&)>;
void setSequenceMarkerReader(SequenceMarkerReader reader);

// The AAF file stored for the sequence, written as a temporary file; false (out unchanged) when the
// sequence has none, its name is unsafe, or its bytes cannot be fetched or written.
bool getStoredSequenceAaf(int sequenceId, QFileInfo& out);

// The 32-bit big-endian ints of a drag format; empty for no mime data or format.
QList<int> intListFromMimeData(const QMimeData* mime, const QString& format);

// The media of a clip for an interchange request: its video file id, and for kinds 4 and 8 its local
// video and audio paths when the video file is reachable.
InterchangeFile angleFile(const Quarn::ClipPtr& clip, int preferredNle);

// Frames of the capture before the clip when the capture's chunks share one master mob; else 0.
int offsetInMasterClip(const Quarn::ClipPtr& clip);

// The start of the clip's master clip: its start less offsetInMasterClip frames.
Media::Timecode masterClipStart(const Quarn::ClipPtr& clip);
// "hh:mm:ss:ff" of a timecode, for log lines.
QString plainTimecodeText(const Media::Timecode& time);

// The clip or child clip whose time code covers the period, depth first; the clip when none does.
Quarn::ClipPtr swapToCoveringClip(const Quarn::ClipPtr& clip, const Media::TimecodePeriod& period);

// The sequence's markers in both forms: for the server frames from the sequence start, sorted; for
// the interchange writers in the marker set's order.
void sequenceMarkers(const Quarn::SequencePtr& sequence, QList<InterchangeMarker>& server,
                     QList<FCPMarkerData>& interchange);

// The capture's log entries whose in time lies in the range, as markers in both forms; the server's
// frames count from the range start plus the offset's frame count.
void captureLogEntryMarkers(int captureId, const Media::TimecodePeriod& range, const Media::Timecode& offset,
                            QList<InterchangeMarker>& server, QList<FCPMarkerData>& interchange);

// Appends the custom values of the clip's asset (or the log entry) as text, one per field, when every
// field has a value row.
void clipCustomMetadata(const Quarn::ClipPtr& clip, const QList<Quarn::CustomMetaDataFieldData>& fields,
                        MetadataPairs& pairs);
void logEntryCustomMetadata(int logEntryId, const QList<Quarn::CustomMetaDataFieldData>& fields, MetadataPairs& pairs);
// Appends the pair unless the value is empty or the name is taken.
void appendUniquePair(MetadataPairs& pairs, const QString& name, const QString& value);

// Replaces the record's FourCC by the code when it equals the text's code exactly.
void swapFourCC(FCPClipData& clip, const QString& text, const FourCC& code);

// The file name of the clip's first video essence's file, else of its first audio essence's file.
QString mediaFileName(const Quarn::ClipPtr& clip);
// The complete base name of mediaFileName.
QString mediaBaseName(const Quarn::ClipPtr& clip);
// The frame rate of the clip's first video essence; the null rate for a clip without video.
Media::FrameRate videoFrameRate(const Quarn::ClipPtr& clip);

} // namespace DragOut
