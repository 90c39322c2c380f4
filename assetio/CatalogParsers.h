#pragma once

#include "assetio/XmlParse.h"
#include "records/assetio/ClipBundle.h"
#include "records/interchange/FCPClipData.h"

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtGui/QColor>
#include <QtXml/QDomDocument>

namespace AssetIO {

// CatDV clip exports: one bundle per "CLIP" element with its user fields, media path, event markers
// and range log entries. Nothing for text that does not parse.
QList<ClipBundle> parseCatDVXml(const QByteArray& data, XmlParseError* error = nullptr);
ClipBundle parseCatDVClip(const QDomElement& clip);
// EVS clip metadata: only the clip name ("XT_ClipName").
ClipBundle parseEVSXml(const QByteArray& data, XmlParseError* error = nullptr);

// FCP 7 xmeml: one record per "clip" element.
QList<FCPClipData> parseFCPXml(const QByteArray& data, XmlParseError* error = nullptr);
FCPClipData parseFCPClip(const QDomElement& clip);
Media::FrameRate fcpFrameRate(const QDomElement& rate);
void parseFCPLoggingInfo(FCPClipData& clip, const QDomElement& loggingInfo);
void parseFCPComments(FCPClipData& clip, const QDomElement& comments);
void parseFCPMedia(FCPClipData& clip, const QDomElement& media);
void parseFCPMarker(FCPClipData& clip, const QDomElement& marker);
// The clip with one video essence at its rate; its markers become log entries.
ClipBundle clipBundleFromFCPClip(const FCPClipData& clip);
// FCP's label colours as the palette of log entries; other colours unchanged, with a warning.
QColor convertToQuarnColor(const QColor& colour);

} // namespace AssetIO
