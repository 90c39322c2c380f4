#pragma once

#include "assets/asset/AssetPtr.h"
#include "interchange/dragout/ExportFolder.h"
#include "media/time/Timecode.h"

#include <QtCore/QFileInfo>
#include <QtCore/QString>

// The files a drag hands to editing applications: an interchange document, AAF made by the metadata
// service or stored for the media or sequence, or (for Cutloom) the clip's own media file. Each gives
// an empty QFileInfo, after a log line, when external drags are off or nothing can be handed over.
// Main thread; each blocks until its file is written.
QFileInfo createMasterClipFile(const Quarn::ClipPtr& clip);
QFileInfo createSubClipFile(const Quarn::ClipPtr& clip, const Media::Timecode& in, const Media::Timecode& out,
                            const QString& name, const QString& comment);
QFileInfo createLogClipFile(const Quarn::ClipPtr& clip, int logEntryId, const Media::Timecode& in,
                            const Media::Timecode& out, const QString& name, const QString& comment);
QFileInfo createMulticamFile(const Quarn::ClipPtrList& clips);
QFileInfo createSequenceFile(const Quarn::SequencePtr& sequence);
QFileInfo createSequenceGroupFile(const Quarn::SequencePtr& sequence);
QFileInfo createProjectFile(const ExportFolder& folder);
