#pragma once

#include "media/time/Timecode.h"
#include "records/base/SystemData.h"

#include <QtCore/QMetaType>
#include <QtCore/QSharedDataPointer>
#include <QtCore/QUuid>

namespace Quarn {

// A clip's descriptive metadata as it was logged: name, scene, take, capture time and the in and
// out points. One metadata record may be shared by several clips.
class ClipMetaData : public SystemData
{
public:
    enum Field {
        FieldMetadataID = 0,
        FieldClipName = 1,
        FieldClipNameWithExtension = 2,
        FieldScene = 3,
        FieldTake = 4,
        FieldCaptured = 5,
        FieldTimecodeIn = 6,
        FieldTimecodeOut = 7
    };

    ClipMetaData();
    ClipMetaData(const ClipMetaData& other);
    ClipMetaData& operator=(const ClipMetaData& other);
    ~ClipMetaData() override;

    QVariant toJSON(int flags = 0) const override;
    bool fromJSON(const QVariant& value) override;

    // Id and uuid are stored without marking.
    int metadataID() const;
    void setMetadataID(int id);
    QUuid uuid() const;
    void setUuid(const QUuid& uuid);
    QString clipName() const;
    void setClipName(const QString& name);
    QString clipNameWithExtension() const;
    void setClipNameWithExtension(const QString& name);
    QString scene() const;
    void setScene(const QString& scene);
    QString take() const;
    void setTake(const QString& take);
    QDateTime captured() const;
    void setCaptured(const QDateTime& time);
    // Null when not set.
    Media::Timecode timecodeIn() const;
    void setTimecodeIn(const Media::Timecode& timecode);
    Media::Timecode timecodeOut() const;
    void setTimecodeOut(const Media::Timecode& timecode);

    bool operator==(const ClipMetaData& other) const;
    bool operator!=(const ClipMetaData& other) const { return !(*this == other); }

private:
    class ClipMetaDataPrivate;
    QSharedDataPointer<ClipMetaDataPrivate> d;
};

} // namespace Quarn

Q_DECLARE_METATYPE(Quarn::ClipMetaData)
