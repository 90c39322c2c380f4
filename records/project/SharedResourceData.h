#pragma once

#include "records/base/SystemData.h"

#include <QtCore/QSharedDataPointer>
#include <QtCore/QUuid>

namespace Quarn {

// A file that users attach to a project and that the servers keep in their resource store.
class SharedResourceData : public SystemData
{
public:
    enum Field {
        FieldUuid = 1,
        FieldFileName = 2,
        FieldType = 3,
        FieldFileSize = 4,
        FieldName = 6,
        FieldThumbnail = 7
    };

    SharedResourceData();
    SharedResourceData(const SharedResourceData& other);
    SharedResourceData& operator=(const SharedResourceData& other);
    ~SharedResourceData() override;

    QVariant toJSON(int flags = 0) const override;
    // Absent keys leave their fields as they were. Always true.
    bool fromJSON(const QVariant& value) override;

    int id() const;
    QUuid uuid() const;
    QString type() const;
    QString fileName() const;
    qint64 fileSize() const;
    QString name() const;
    void setName(const QString& name);
    QString thumbnail() const;

private:
    class SharedResourceDataPrivate;
    QSharedDataPointer<SharedResourceDataPrivate> d;
};

} // namespace Quarn
