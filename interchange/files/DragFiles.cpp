/*
 * Answers each request for a drag file with a default-made QFileInfo, which names no file, so
 * callers test the result before they use its path.
 */
#include "interchange/files/DragFiles.h"

#include "interchange/InterchangeLogging.h"

QFileInfo createMasterClipFile(const Quarn::ClipPtr&)
{
    return QFileInfo();
}

QFileInfo createLogClipFile(const Quarn::ClipPtr&, int logEntryId, const Media::Timecode&, const Media::Timecode&,
                            const QString&, const QString&)
{
    // Ids count from 1. A zero or negative id is only logged: the result is the same empty one.
    if (logEntryId < 1)
        qCWarning(Interchange::lcInterchangeFiles) << "createLogClipFile: invalid log entry id" << logEntryId;
    return QFileInfo();
}

QFileInfo createSubClipFile(const Quarn::ClipPtr&, const Media::Timecode&, const Media::Timecode&, const QString&,
                            const QString&)
{
    return QFileInfo();
}

QFileInfo createMulticamFile(const Quarn::ClipPtrList&)
{
    return QFileInfo();
}

QFileInfo createSequenceDragFile(const Quarn::SequencePtr&)
{
    return QFileInfo();
}

QFileInfo createSequenceGroupFile(const Quarn::SequencePtr&)
{
    return QFileInfo();
}

QFileInfo createProjectFile(const ExportFolder&)
{
    return QFileInfo();
}
