/*
 * Builds the small inputs that the metadata tests share: field definitions, import targets,
 * mappings, files on disk and a sample catalogue. A test makes field mappings with fixedMapping or
 * customMapping, hands them to mapping together with a format, and gives the result to a reader.
 */
#include "SidecarFixtures.h"

#include "records/essence/VideoEssenceData.h"

#include <QtCore/QFile>

namespace SidecarFixtures {

Quarn::CustomMetaDataFieldData field(const QString& name, const QString& key, int type, int extends)
{
    Quarn::CustomMetaDataFieldData definition;
    definition.setName(name);
    definition.setDbKey(key);
    definition.setType(type);
    definition.setExtends(extends);
    return definition;
}

AssetIO::ImportedMetaData clipTarget(const QString& path, const Media::FrameRate& rate)
{
    AssetIO::ImportedMetaData target;
    target.name = path;
    // The asset and the clip's own asset data are given the same type, so the two agree.
    target.asset.setAssetType(3);
    target.clip.assetData().setAssetType(3);
    // Without a valid rate the clip gets no video essence at all, rather than one with an unusable
    // rate.
    if (rate.isValid()) {
        Quarn::VideoEssenceData video;
        video.setFrameRate(rate);
        target.clip.addVideoEssence(video);
    }
    return target;
}

Quarn::MetadataFieldMapping fixedMapping(const QString& criteria, Search::Field field)
{
    Quarn::MetadataFieldMapping mapping;
    mapping.setMatchCriteria(criteria);
    mapping.setFixedField(field);
    return mapping;
}

Quarn::MetadataFieldMapping customMapping(const QString& criteria, const QString& customField)
{
    Quarn::MetadataFieldMapping mapping;
    mapping.setMatchCriteria(criteria);
    mapping.setCustomField(customField);
    return mapping;
}

Quarn::MetadataMapping mapping(AssetIO::ImportExportFormat format, const QList<Quarn::MetadataFieldMapping>& fields,
                               const QString& contentRule)
{
    Quarn::MetadataMapping result;
    result.setName(QStringLiteral("test mapping"));
    result.setBaseFormat(format);
    result.setFieldMappings(fields);
    // An empty rule that is not null is still set; only a null one leaves the mapping's default.
    if (!contentRule.isNull())
        result.setContentMatchRule(contentRule);
    return result;
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    // The file is closed when this object goes out of scope, so the bytes are written out by the
    // time the caller uses the path.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

QByteArray catDVDocument(const QStringList& clipNames)
{
    QByteArray xml = "<?xml version=\"1.0\"?>\n<CATALOG><CLIPS>";
    for (int i = 0; i < clipNames.size(); ++i) {
        // For the names A and B the second clip gets index 2, scene 11, location "Rome 2" and the
        // path /media/B.mov. Names go in unescaped and before the last arg call, so they must hold
        // no markup characters and no % followed by a digit.
        xml += QStringLiteral("<CLIP INDEX=\"%1\"><NAME>%2.mov</NAME><NOTES>notes of %2</NOTES><SCENE>%3</SCENE>"
                              "<USER1 name=\"Location\">Rome %1</USER1><MEDIAPATH>/media/%2.mov</MEDIAPATH></CLIP>")
                   .arg(i + 1)
                   .arg(clipNames.at(i))
                   .arg(i + 10)
                   .toUtf8();
    }
    return xml + "</CLIPS></CATALOG>\n";
}

} // namespace SidecarFixtures
