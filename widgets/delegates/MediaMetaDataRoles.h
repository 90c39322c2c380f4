#pragma once

#include <QtCore/Qt>

// The item roles that every asset list model answers and its delegates read, beside the standard
// display, decoration and tooltip roles.
enum MediaMetaDataRole : int {
    FilePathRole = Qt::UserRole, // the local video file of the row's clip
    StatusFlagsRole = Qt::UserRole + 12, // unsigned status flags
    ColourRole = Qt::UserRole + 13, // QColor
    IsLogEntryRole = Qt::UserRole + 14, // bool
    FileTypeRole = Qt::UserRole + 15, // the raw file type
    IsSequenceRole = Qt::UserRole + 16, // bool
    SequenceLockRole = Qt::UserRole + 17 // 0 not locked, 1 by another user, 2 by the current user
};
