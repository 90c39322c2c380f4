#pragma once

#include <QtCore/QDataStream>
#include <QtCore/QMetaType>

namespace Quarn {

// One field of a live asset, passed with every change. The numbers are fixed: peers and stored
// settings carry them; numbers not listed are never emitted.
enum Field : int {
    FieldEndTimecode = 27,
    FieldProject = 28,
    FieldProjectId = 29,
    FieldProjectFolderId = 30,
    FieldTape = 31,
    FieldClipName = 33,
    FieldScene = 34,
    FieldTake = 35,
    FieldComment = 39,
    FieldThumbnail = 40,
    FieldInPoint = 42,
    FieldOutPoint = 43,
    FieldMediaData = 46,
    FieldCapturing = 47,
    FieldStatusFlags = 48,
    FieldRecordingWaypoint = 50,
    FieldCustom = 52,
    FieldUnknown = 53
};

// Who made a change: the user here (sent to the server), the server (never sent back), or this
// client without sending now (the next update step sends it).
enum ChangeSource : int { SourceLocal = 0, SourceUser = 1, SourceServer = 2 };

} // namespace Quarn

// One 32-bit signed integer.
QDataStream& operator<<(QDataStream& stream, Quarn::Field field);
QDataStream& operator>>(QDataStream& stream, Quarn::Field& field);

Q_DECLARE_METATYPE(Quarn::Field)
Q_DECLARE_METATYPE(Quarn::ChangeSource)

namespace Assets {

// Registers Quarn::Field and the asset pointer types for queued signals; safe to call often.
void registerAssetMetaTypes();

} // namespace Assets
