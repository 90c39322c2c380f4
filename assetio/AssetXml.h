#pragma once

#include "assetio/ExportOptions.h"
#include "assetio/XmlParse.h"
#include "records/assetio/ClipBundle.h"
#include "records/essence/ImageEssenceData.h"
#include "records/file/FileLocationData.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QVariantMap>
#include <QtXml/QDomDocument>

namespace AssetIO {

// The system's own asset document: root "quarn" version "2" holding "clip", "image", "file" and
// loose "marker" elements. Writers never fail; texts lose the characters XML cannot carry.

QByteArray assetsToXML(const QList<ClipBundle>& clipBundles, const QList<Quarn::ImageEssenceData>& imageEssences,
                       const QList<Quarn::FileLocationData>& fileLocations,
                       const QList<Quarn::LogEntryData>& logEntries, const ExportOptions& options);
QDomElement createRootElement(QDomDocument& document);
void clipToXML(QDomDocument& document, QDomNode parent, const Quarn::ClipData& clip,
               const QList<Quarn::LogEntryData>& logEntries, const QList<Quarn::OldCaptureMarker>& markers,
               const ExportOptions& options);
void imageToXML(QDomDocument& document, QDomNode parent, const Quarn::ImageEssenceData& image,
                const ExportOptions& options);
void fileToXML(QDomDocument& document, QDomNode parent, const Quarn::FileLocationData& fileLocation,
               const ExportOptions& options);
// "status", "comments", "thumbnail" and the custom block, when the options include asset details.
void assetDetailsToXML(QDomDocument& document, QDomElement element, const Quarn::AssetData& assetRecord,
                       const ExportOptions& options, int statusFlags);
void locationsToXML(QDomDocument& document, QDomElement element, const QList<Quarn::LocationData>& locations,
                    const QString& tagName);
// A "custom" element of "customfield" elements in key order; nothing without custom values.
void customToXML(QDomDocument& document, QDomElement element, const Quarn::CustomSystemData& record,
                 const QMap<QString, QString>& fieldNames);

// "http://<address>:<port>/" of the first files service discovery knows, with the port it announces
// (12010 when it names none); the host part is empty when no files service is known.
QString filesServerUrl();
// The addresses of a stored thumbnail and of a clip's streaming proxy; empty without a name.
QString thumbnailUrl(const QString& thumbnailName);
QString proxyUrl(const Quarn::ClipData& clip);

// Gives the clip a video essence whose one location has the user path, as imports of clip files do.
void addVideoEssenceAt(Quarn::ClipData& clip, const QString& userPath);

// Readers: empty lists, with error filled when given, for text that does not parse.
QList<ClipBundle> clipsFromXML(const QByteArray& bytes, XmlParseError* error = nullptr);
QList<ClipBundle> clipsFromXML(const QDomDocument& document);
QList<Quarn::AssetData> filesFromXML(const QByteArray& bytes, XmlParseError* error = nullptr);
QList<Quarn::AssetData> filesFromXML(const QDomDocument& document);
QList<Quarn::AssetData> imagesFromXML(const QByteArray& bytes, XmlParseError* error = nullptr);
QList<Quarn::AssetData> imagesFromXML(const QDomDocument& document);
// Keyed by the "username" attribute when there is one, else by "id"; "value" children give lists.
QVariantMap customFromXML(const QDomElement& element);
// The root's "version" attribute; 0 when missing or not a number.
int xmlVersion(const QDomDocument& document);

} // namespace AssetIO
