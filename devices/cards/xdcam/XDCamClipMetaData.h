#pragma once

#include "media/stream/FileMetadata.h"

#include <QtCore/QDir>
#include <QtCore/QString>

#include <optional>

// The non-real-time metadata file ("...M01.XML") that XDCAM discs and EX cards keep beside every
// clip, read into a metadata record: encoding, rate, start, duration, audio, title, comments,
// recording time and, on discs, the thumbnail. Empty values where the file gives none; nothing when the
// file links off the card at cardRoot. Any thread.
Media::FileMetadata readXDCamClipMetaData(const QString& xmlPath, const QString& clipPath, const QString& cardRoot);

// The thumbnail a disc keeps for a clip in "Clip": "Thmbnl/<name>T01.jpg" beside "Clip"; empty when
// the clip lies elsewhere. The file need not exist.
QString xdcamThumbnailFile(const QString& clipPath);

// The catalogue's internal name for a clip's "videoCodec" at its "formatFps"; empty for codes the
// catalogue has no entry for.
QString xdcamEncodingName(const QString& videoCodec, const QString& formatFps, const Media::FrameRate& rate);

// An attribute of the first element named tag in one of a card's XML files (a path relative to
// root); absent when the file is missing or does not read.
std::optional<QString> xdcamCardAttribute(const QDir& root, const QString& file, const QString& tag,
                                          const QString& attribute);
