#pragma once

#include "assets/asset/AssetPtr.h"
#include "media/time/Timecode.h"

#include <QtCore/QFileInfo>
#include <QtCore/QList>
#include <QtCore/QString>

// One item of a project handed to editing applications: a clip or clip range, a group of clips
// recorded together, or a sequence.
struct ExportFolderItem
{
    QString name;
    Quarn::SequencePtr sequence;
    Quarn::ClipPtr clip;
    Quarn::ClipPtrList clips;
    Media::Timecode in;
    Media::Timecode out;
    QString text;
};

// A folder of a project: its items and sub-folders in order.
struct ExportFolder
{
    QString name;
    QList<ExportFolder> folders;
    QList<ExportFolderItem> items;
};

// The interchange files a drag hands to editing applications, each a temporary file removed at exit.
// Every writer gives an empty result when external drags are off or nothing was written. Main thread.
// The writers of drag files are not built yet: until they are, every call finds no file, as with
// external drags switched off, and drags carry ids, local files and mounted paths.
QFileInfo createMasterClipFile(const Quarn::ClipPtr& clip);
QFileInfo createLogClipFile(const Quarn::ClipPtr& clip, int logEntryId, const Media::Timecode& in,
                            const Media::Timecode& out, const QString& name, const QString& comment);
QFileInfo createSubClipFile(const Quarn::ClipPtr& clip, const Media::Timecode& in, const Media::Timecode& out,
                            const QString& name, const QString& comment);
QFileInfo createMulticamFile(const Quarn::ClipPtrList& clips);
QFileInfo createSequenceDragFile(const Quarn::SequencePtr& sequence);
QFileInfo createSequenceGroupFile(const Quarn::SequencePtr& sequence);
QFileInfo createProjectFile(const ExportFolder& folder);
