#pragma once

#include "devices/structure/SimpleDeviceStructure.h"
#include "devices/types/DeviceType.h"

#include <QtCore/QHash>

#include <mutex>

// A RED card: magazine folders "*.RDM" at the root, one "*.RDC" folder per clip holding its ".R3D"
// pieces. Only names and folders are read.
class R3DStructure : public SimpleDeviceStructure
{
public:
    using SimpleDeviceStructure::SimpleDeviceStructure;

    bool hasMedia() const override;
    DeviceInfo deviceInfo() const override;
    QPair<bool, int> formatCode() const override;
    void createWalker() override;
    StructureAssetPtr assetForLocation(const StructureLocation& location) override;
    QString typeName() const override;
    FileType mediaFileType() const override;
    QDir videoFolder() const override;
    QStringList videoNameFilters() const override;

private:
    // The pieces of each clip folder during one listing: a folder of thousands of pieces is listed
    // once, not once for every piece.
    std::mutex m_piecesMutex;
    QHash<QString, QStringList> m_pieces;
};

class R3DDeviceType : public DeviceType
{
public:
    static R3DDeviceType* instance();
    Structure* createStructure(const QDir& dir) override;
    Structure* createFromJson(const QVariant& form) override;
};
