#pragma once

#include "records/base/SystemData.h"

#include <QtCore/QMetaType>
#include <QtCore/QSharedDataPointer>
#include <QtCore/QUuid>

namespace Quarn {

// The capture a clip belongs to: one recording of a source, stored as a chain (the capture id)
// whose clips are numbered chunks of a chunk group.
class CaptureData : public SystemData
{
public:
    enum Field { FieldProject = 0, FieldTape = 1, FieldRecordingID = 2 };

    CaptureData();
    CaptureData(const CaptureData& other);
    CaptureData& operator=(const CaptureData& other);
    ~CaptureData() override;

    QVariant toJSON(int flags = 0) const override;
    bool fromJSON(const QVariant& value) override;

    // The capture id is set.
    bool isValid() const;

    // Ids, the chunk index, the chunk group uuid and the source are stored without marking.
    int captureID() const;
    void setCaptureID(int id);
    int chunkGroupID() const;
    void setChunkGroupID(int id);
    // The index of the last clip added; -1 before the first.
    int chunkGroupIndex() const;
    void setChunkGroupIndex(int index);
    QUuid chunkGroupUuid() const;
    void setChunkGroupUuid(const QUuid& uuid);
    QString source() const;
    void setSource(const QString& source);
    // Project, tape and recording id mark their field when they change.
    QString project() const;
    void setProject(const QString& project);
    QString tape() const;
    void setTape(const QString& tape);
    QUuid recordingID() const;
    void setRecordingID(const QUuid& id);

    bool operator==(const CaptureData& other) const;
    bool operator!=(const CaptureData& other) const { return !(*this == other); }

private:
    class CaptureDataPrivate;
    QSharedDataPointer<CaptureDataPrivate> d;
};

} // namespace Quarn

Q_DECLARE_METATYPE(Quarn::CaptureData)
