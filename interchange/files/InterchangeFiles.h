#pragma once

#include "records/interchange/FCPSequenceData.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

// Temporary files handed to editing applications. Each lives in the user's temporary folder until
// deleteTemporaryInterchangeFiles() at exit. Files are made new (never through an existing file or
// link); a failed or short write leaves no file and gives an empty path. A document the writer refuses
// gives an empty path too, and its reason goes to Interchange::RefusedDocuments. Main thread only.

// "name.fcpxml" at version 10, else "name.xml", numbered when taken; empty when nothing was written.
QString writeInterchangeTempFile(const QString& name, const QByteArray& bytes);
QString writeClipInterchangeFile(const FCPClipData& clip);
QString writeMultiClipInterchangeFile(const FCPMultiClipData& multiClip);
QString writeSequenceInterchangeFile(const FCPSequenceData& sequence);
QString writeMultiClipSequenceInterchangeFile(const FCPMultiClipSequenceData& sequence);
QString writeProjectInterchangeFile(const FCPFolderData& folder);
// AAF bytes from the server, in a file of a new name ending ".moe.aaf".
QString createAaf(const QString& name, const QByteArray& aafBytes);
// Removes every file written so far: stored AAF, server AAF, then interchange documents.
void deleteTemporaryInterchangeFiles();

namespace Aaf {
// The AAF data stored for a media file, in "name.moe.aaf" (replacing an older one); empty, and no
// file, when the file has no stored data or it cannot be fetched.
QString createAafFile(const QString& name, int fileId);
} // namespace Aaf

namespace Interchange {
// A resource name from the server that may go into a files-server path: not empty, and without "/",
// "\" or "..", so that it cannot name something outside its folder.
bool isSafeResourceName(const QString& name);
// The paths written so far, for tests: stored AAF, server AAF, interchange documents.
QStringList temporaryInterchangeFiles();
} // namespace Interchange
