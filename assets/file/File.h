#pragma once

#include "assets/asset/Asset.h"

#include <memory>

namespace Quarn {

class FileLocationData;

// The live asset of a file that is not a clip: its file record and where the file lies.
class File : public Asset
{
    Q_OBJECT

public:
    // Valid at once; registers itself.
    explicit File(const Quarn::FileLocationData& record);
    // Not valid until generated; registers itself.
    explicit File(int fileId);
    ~File() override;

    // Lookup or create by id; a new file is generated at once or queued.
    static Quarn::FilePtr fileForId(int fileId, Quarn::Load load);
    // Lookup or create from a record; a live file takes the record.
    static Quarn::FilePtr fileFromData(const Quarn::FileLocationData& record);

    int fileId() const;
    // The record in place: hold recordLock() while another thread may replace it.
    const Quarn::FileLocationData& fileData() const;
    Quarn::FileLocationData fileDataCopy() const;
    // Replaces the record without a signal.
    void setFileData(const Quarn::FileLocationData& record);

    // Loads the locations by id; a failed request keeps the old record and leaves the file not valid.
    GenerateResult generate() override;
    bool isValid() const override;
    void invalidate() override;
    QString description() const override;
    QString displayName() const override;
    QImage thumbnail() override;
    const AssetData& assetData() const override;
    AssetData& assetData() override;
    int statusFlags() const override;
    QMutex* recordLock() const override;
    bool update() override;

private:
    friend class AssetRegister;
    enum class Registration { Self, ByRegister };
    File(const Quarn::FileLocationData& record, bool valid, Registration registration);

    class FilePrivate;
    std::unique_ptr<FilePrivate> d;
};

} // namespace Quarn

Q_DECLARE_METATYPE(Quarn::FilePtr)
