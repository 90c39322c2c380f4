// Mapping-driven reads: a metadata mapping's JSON (up to the first NUL) and a document read through
// readMetadataFromDevice for one target. A read never throws; it ends in values or messages.
#include "FuzzSupport.h"
#include "assetio/sidecar/MetadataReader.h"

#include <QtCore/QBuffer>
#include <QtCore/QJsonDocument>

FUZZ_TARGET(mappingread)(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const QByteArray json = input.field();
    QByteArray document = input.rest();
    Quarn::MetadataMapping mapping;
    mapping.fromJSON(QJsonDocument::fromJson(json).toVariant());
    // Bounds the work of one input: a mapping of thousands of queries is valid but slow.
    if (mapping.fieldMappings().size() > 64)
        return 0;
    AssetIO::ImportedMetaData target;
    target.name = QStringLiteral("/media/A.mov");
    QBuffer buffer(&document);
    buffer.open(QIODevice::ReadOnly);
    QList<Quarn::MetadataFieldMapping> matched;
    AssetIO::readMetadataFromDevice(AssetIO::createMetadataReader(mapping), &buffer, target, true, &matched);
    AssetIO::readMetadataFromValues(AssetIO::createMetadataReader(mapping), {{QStringLiteral("reel"), document}},
                                    target, true, &matched);
    return 0;
}
