#pragma once

#include "core/filetype/FileType.h"
#include "records/asset/AssetData.h"
#include "records/base/SystemData.h"

#include <QtCore/QMetaType>
#include <QtCore/QSharedDataPointer>

namespace Quarn {

// One media file the library knows, with its asset. Setters mark their field only when the value changes.
class FileData : public SystemData, public AssetSystemData
{
public:
    enum Field {
        FieldCreated = 0,
        FieldModified = 1,
        FieldOwner = 2,
        FieldType = 3,
        FieldFileSize = 4,
        FieldHash = 5,
        FieldAssetID = 6,
        FieldPlaceholder = 7
    };

    FileData();
    FileData(const FileData& other);
    FileData& operator=(const FileData& other);
    ~FileData() override;

    QVariant toJSON(int flags = 0) const override;
    bool fromJSON(const QVariant& value) override;
    void clearChildMarks() override;

    // Stored without marking; -1 when none.
    int fileID() const;
    void setFileID(int id);
    QDateTime created() const;
    void setCreated(const QDateTime& time);
    QDateTime modified() const;
    void setModified(const QDateTime& time);
    QString owner() const;
    void setOwner(const QString& owner);
    FileType type() const;
    void setType(const FileType& type);
    qint64 fileSize() const;
    // Sizes of 0 or less are stored as 0.
    void setFileSize(qint64 size);
    // The versioned text of the file's fingerprint.
    QByteArray hash() const;
    void setHash(const QByteArray& hash);
    // A file that may exist without a content hash.
    bool isPlaceholder() const;
    void setPlaceholder(bool placeholder);

    bool operator==(const FileData& other) const;
    bool operator!=(const FileData& other) const { return !(*this == other); }

private:
    class FileDataPrivate;
    QSharedDataPointer<FileDataPrivate> d;
};

} // namespace Quarn

Q_DECLARE_METATYPE(Quarn::FileData)
