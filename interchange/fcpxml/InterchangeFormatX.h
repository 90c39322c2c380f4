#pragma once

#include "interchange/IInterchangeFormat.h"

#include <QtCore/QMap>
#include <QtCore/QSet>
#include <QtXml/QDomDocument>

#include <functional>
#include <memory>

namespace NLE::FCP {

// fcpxml version "1.5": a library with one event; the media of every clip described once in the
// resources. Times are exact multiples of the frame duration.
class InterchangeFormatX : public IInterchangeFormat
{
public:
    // A writer for version 10; none for any other.
    static std::unique_ptr<IInterchangeFormat> create(int version);

    QByteArray clipDocument(const FCPClipData& clip) override;
    QByteArray multiClipDocument(const FCPMultiClipData& multiClip) override;
    QByteArray sequenceDocument(const FCPSequenceData& sequence) override;
    QByteArray projectDocument(const FCPFolderData& folder) override;
    // Multiclip sequences have no fcpxml form: always empty.
    QByteArray multiClipSequenceDocument(const FCPMultiClipSequenceData& sequence) override;
    QString errorString() const override;

    // The rational-seconds text of a timecode: its frame count (drop-frame aware) times the frame
    // duration, reduced; "0s" (with a warning) for a timecode without a usable rate, empty for one whose
    // count times the frame duration's numerator is beyond 64 bits.
    static QString timeValue(const Media::Timecode& timecode);
    // One frame of the rate as a time value.
    static QString frameTimeValue(const Media::FrameRate& rate);
    static QString videoFormatName(const FCPClipData& clip);
    static const QSet<QString>& knownVideoFormatNames();
    // Channel counts per audio source track number, by ascending track number.
    static QMap<int, int> audioSourceChannelCounts(const FCPClipData& clip);

private:
    struct Build;
    // The document of what fill builds; empty, with the reason in errorString(), when a time in it
    // cannot be written. `what` names the record for that reason.
    QByteArray writeDocument(const QString& what, const std::function<void(Build&)>& fill);
    QDomElement createFormat(Build& b, const FCPClipData& clip);
    QDomElement createAsset(Build& b, const QDomElement& format, const FCPClipData& clip);
    QDomElement createClip(Build& b, QDomElement& parent, const FCPClipData& clip, const QString& keyword);
    void createVideo(Build& b, QDomElement& clipElement, const FCPClipData& clip);
    void createKeyword(Build& b, QDomElement& clipElement, const QDomElement& metadata, const FCPClipData& clip,
                       const QString& value);
    QString uniqueKeywordValue(Build& b, const QDomElement& clipElement);
    void createMetadata(Build& b, QDomElement& clipElement, const FCPClipData& clip);
    void appendCustomMetadata(Build& b, QDomElement& metadata, const FCPClipData& clip);
    void createMarker(Build& b, QDomElement& parent, const FCPMarkerData& marker, const FCPClipData& clip);
    QDomElement createMultiClip(Build& b, QDomElement& parent, const FCPMultiClipData& multiClip);
    QDomElement createMedia(Build& b, const FCPMultiClipData& multiClip);
    void createMultiCam(Build& b, QDomElement& media, const FCPMultiClipData& multiClip);
    QDomElement createSequence(Build& b, QDomElement& parent, const FCPSequenceData& sequence);
    void writeFolder(Build& b, const FCPFolderData& folder, const QString& keywords);

    QString m_errorString;
};

} // namespace NLE::FCP
