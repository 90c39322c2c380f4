#pragma once

#include "assetio/sidecar/ImportedMetaData.h"
#include "records/custom/CustomMetaDataFieldData.h"
#include "records/mapping/MetadataFieldMapping.h"
#include "records/mapping/MetadataMapping.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

// Small builders of the records sidecar imports take.
namespace SidecarFixtures {

// A custom field definition; extends 0 assets, 1 log entries, 2 markers.
Quarn::CustomMetaDataFieldData field(const QString& name, const QString& key, int type = QMetaType::QString,
                                     int extends = 0);
// A target clip named by its media path, with one video essence at the rate when it is valid.
AssetIO::ImportedMetaData clipTarget(const QString& path, const Media::FrameRate& rate = Media::FrameRate());
Quarn::MetadataFieldMapping fixedMapping(const QString& criteria, Search::Field field);
Quarn::MetadataFieldMapping customMapping(const QString& criteria, const QString& customField);
Quarn::MetadataMapping mapping(AssetIO::ImportExportFormat format, const QList<Quarn::MetadataFieldMapping>& fields,
                               const QString& contentRule = QString());
// Writes the bytes into the folder under the name; the path.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes);
// A CatDV document of clips named by the list, INDEX counting from 1, NOTES "notes of <name>".
QByteArray catDVDocument(const QStringList& clipNames);

} // namespace SidecarFixtures
