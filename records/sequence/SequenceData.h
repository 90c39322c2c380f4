#pragma once

#include "media/time/FrameRate.h"
#include "media/time/TimecodePeriod.h"
#include "records/asset/AssetData.h"
#include "records/sequence/SequenceEntryData.h"
#include "records/user/Owner.h"

#include <QtCore/QSharedDataPointer>

namespace Quarn {

// One sequence of the metadata service: its entries in order, frame rate, period, project and
// owner, and the interchange files the service keeps for it. It owns the service's asset record
// of the sequence; the entries and the asset record keep marks of their own.
class SequenceData : public SystemData, public AssetSystemData
{
public:
    enum Field {
        FieldName = 1,
        FieldOwner = 3,
        FieldVideoFrameRate = 4,
        FieldPeriod = 5,
        FieldProjectID = 6,
        FieldAaf = 7,
        FieldAafWriteTime = 8,
        FieldEdit = 9,
        FieldEditWriteTime = 10,
        FieldProxyFileName = 11,
        FieldProxyWriteTime = 12,
        FieldXml = 13,
        FieldXmlWriteTime = 14
    };

    // Its asset record is of the sequence type, that field marked.
    SequenceData();
    SequenceData(const SequenceData& other);
    SequenceData& operator=(const SequenceData& other);
    ~SequenceData() override;

    QVariant toJSON(int flags = 0) const override;
    // Entries read are appended to those held. Always true.
    bool fromJSON(const QVariant& value) override;
    // The asset record's marks, then every entry's.
    void clearChildMarks() override;

    int sequenceID() const;
    void setSequenceID(int id);
    // The sequence id under its former name; each call warns.
    int databaseEntryID() const;
    void setDatabaseEntryID(int id);
    QString name() const;
    void setName(const QString& name);
    int projectID() const;
    void setProjectID(int id);
    // Callers edit the entries in place.
    QList<SequenceEntryData>& entries();
    const QList<SequenceEntryData>& entries() const;
    // Marks nothing.
    void setEntries(const QList<SequenceEntryData>& entries);
    Media::FrameRate videoFrameRate() const;
    void setVideoFrameRate(const Media::FrameRate& rate);
    Media::TimecodePeriod period() const;
    void setPeriod(const Media::TimecodePeriod& period);
    QString aaf() const;
    void setAaf(const QString& name);
    QDateTime aafWriteTime() const;
    void setAafWriteTime(const QDateTime& time);
    // The edit file of the maker's editing application.
    QString editFile() const;
    void setEditFile(const QString& name);
    QDateTime editWriteTime() const;
    void setEditWriteTime(const QDateTime& time);
    QString xml() const;
    void setXml(const QString& name);
    QDateTime xmlWriteTime() const;
    void setXmlWriteTime(const QDateTime& time);
    QString proxyFileName() const;
    void setProxyFileName(const QString& name);
    QDateTime proxyWriteTime() const;
    void setProxyWriteTime(const QDateTime& time);
    Owner owner() const;
    void setOwner(const Owner& owner);

private:
    class SequenceDataPrivate;
    QSharedDataPointer<SequenceDataPrivate> d;
};

} // namespace Quarn
