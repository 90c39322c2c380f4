#pragma once

class QFileInfo;

namespace Assets {

// What the device and directory stores tell the process-wide results notifier, with an empty
// description: that they started filling, and how many rows they show now.
void reportStoreStarted();
void reportStoreRows(int rows);

// Whether a directory listing shows the file: a media suffix, or no suffix and content that names a
// file type.
bool isListedMediaFile(const QFileInfo& file);

} // namespace Assets
