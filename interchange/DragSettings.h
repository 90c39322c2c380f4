#pragma once

#include "assets/clip/Clip.h"
#include "core/settings/SettingsKey.h"

#include <QtCore/QList>
#include <QtCore/QString>

class QMimeData;

// The settings keys of the drag and interchange choices.
extern const Key preferredNleKey; // "preferred-nle"
extern const Key fcpVersionNleKey; // "fcp-version-nle", kept in the local store
extern const Key fcpDragAnamorphicKey; // "fcp-drag-anamorphic"
extern const Key dragGroupKey; // "drag-group"
extern const Key allowExternalDragsKey; // "allow-external-drags"

// Reads the five keys and applies them; start-up calls it once the database connections are open, so
// that the database store of settings answers too.
void applyInterchangeSettings();

// Process-wide drag flags (main thread).
bool allowExternalDrags();
void setAllowExternalDrags(bool allow);
bool dragGroup();
void setDragGroup(bool group);
bool fcpDragAnamorphic();
void setFcpDragAnamorphic(bool anamorphic);

// False when Media Composer is preferred and the clip's video and audio lie in one MXF file.
bool needsMasterClipFile(const Quarn::ClipPtr& clip);

// Writes the ids one after another with a QDataStream under the format; nothing for no mime data or
// no ids.
void setIntListMimeData(QMimeData* mimeData, const QString& format, const QList<int>& ids);
