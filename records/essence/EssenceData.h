#pragma once

#include "records/base/SystemData.h"
#include "records/file/FileLocationData.h"

#include <QtCore/QSharedDataPointer>

namespace Quarn {

// What every essence has: its own id and the file that holds it, with the file's places.
class EssenceData : public SystemData
{
public:
    enum Field { FieldEssenceID = 0, FieldFileID = 1 };

    EssenceData();
    EssenceData(const EssenceData& other);
    EssenceData& operator=(const EssenceData& other);
    ~EssenceData() override;

    void clearChildMarks() override;

    // -1 when none; stored without marking (the database assigns it).
    int essenceID() const;
    void setEssenceID(int id);
    // -1 when none; falls back to the file record's id in fileIDOrFileRecord().
    int fileID() const;
    void setFileID(int id);
    // The essence's file id when greater than 0, else the id of the file record in its file location.
    int fileIDOrFileRecord() const;

    const FileLocationData& fileLocation() const;
    FileLocationData& fileLocation();
    void setFileLocation(const FileLocationData& location);
    const FileData& fileData() const { return fileLocation().fileData(); }

protected:
    // The shared members written by every essence; the id goes under idKey.
    void baseToJSON(QVariantMap& map, int flags, const QString& idKey) const;
    void baseFromJSON(const QVariantMap& map, const QString& idKey, const char* record);

private:
    class EssenceDataPrivate;
    QSharedDataPointer<EssenceDataPrivate> d;
};

// An essence that is one track or channel of a clip.
class TrackEssenceData : public EssenceData
{
public:
    enum Field { FieldClipID = 2, FieldTrack = 3, FieldChannel = 4 };

    TrackEssenceData();
    TrackEssenceData(int track, int channel);
    TrackEssenceData(const TrackEssenceData& other);
    TrackEssenceData& operator=(const TrackEssenceData& other);
    ~TrackEssenceData() override;

    int clipID() const;
    void setClipID(int id);
    int track() const;
    void setTrack(int track);
    int channel() const;
    void setChannel(int channel);

protected:
    void trackToJSON(QVariantMap& map, int flags) const;
    void trackFromJSON(const QVariantMap& map, const char* record);

private:
    int m_clipID = -1;
    int m_track = -1;
    int m_channel = -1;
};

} // namespace Quarn
