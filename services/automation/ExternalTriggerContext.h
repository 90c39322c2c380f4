#pragma once

#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtCore/QVariant>

namespace Quarn {
class LocationData;
}

namespace Automation {

// Where an item handed to a triggered template lies: its media-space location, the media space (by
// database id, or by uuid when the id is not known) and the folder and path inside it.
class ExternalTriggerContext
{
public:
    ExternalTriggerContext() = default;
    ExternalTriggerContext(const ExternalTriggerContext&) = default;
    ExternalTriggerContext& operator=(const ExternalTriggerContext&) = default;
    virtual ~ExternalTriggerContext();

    // Resets every field, then takes the keys present; the uuid only without "media_space_db_id".
    // Always true.
    bool fromJSON(const QVariant& value);
    // Only what is set; the media space either by id (when above 0) or by uuid, never both.
    QVariant toJSON() const;
    // Something to write: a location or media-space id above 0, a folder or path that is not empty, or
    // a uuid.
    bool holdsAnything() const;

    // The location's media-space location id and uuid, and its user path with its folder part.
    void setFromLocation(const Quarn::LocationData& location);
    void setMediaSpaceUuid(const QUuid& uuid);

    int locationID = -1;
    int mediaSpaceID = -1;
    QUuid mediaSpaceUuid;
    // A null text is left out; an empty one is written.
    QString mediaSpaceFolder;
    QString mediaSpacePath;
};

} // namespace Automation
