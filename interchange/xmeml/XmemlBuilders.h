#pragma once

#include "records/interchange/FCPSequenceData.h"

#include <QtCore/QHash>
#include <QtXml/QDomDocument>

#include <optional>

namespace NLE::FCP {

// The two forms of xmeml. Everything that differs between them is asked of this policy, so that one
// set of builders writes both.
class XmemlFlavour
{
public:
    enum class Kind { Fcp5to7, Premiere };
    explicit constexpr XmemlFlavour(Kind kind)
        : m_kind(kind)
    {}
    constexpr bool isPremiere() const { return m_kind == Kind::Premiere; }
    // "timebase" before "ntsc" in every rate.
    constexpr bool timebaseFirst() const { return isPremiere(); }
    // A file's "video" holds "duration" before its sample characteristics, which then hold no rate.
    constexpr bool fileVideoHasDuration() const { return !isPremiere(); }

private:
    Kind m_kind;
};

// What one multiclip element shares while it and its angles are written.
struct MultiClipContext
{
    QString name;
    int clipIndex = 0;
    QHash<QString, QString> writtenFiles;
    QHash<QString, int> clipItemCounters;
};

// The element builders of xmeml documents. Each creates its element in the document, appends it to
// the parent and returns it (a null element where it appends nothing).
class XmemlBuilders
{
public:
    explicit XmemlBuilders(XmemlFlavour flavour)
        : m_flavour(flavour)
    {}
    XmemlFlavour flavour() const { return m_flavour; }

    // The document type, the root "xmeml" with its version and "importoptions"; returns the root.
    static QDomElement createDocumentFrame(QDomDocument& doc);
    static QByteArray documentBytes(const QDomDocument& doc);

    static QDomElement createImportOptionsElement(QDomDocument& doc, QDomElement& parent);
    QDomElement createRateElement(QDomDocument& doc, QDomElement& parent, const Media::FrameFormat& format) const;
    static QDomElement createTimecodeElement(QDomDocument& doc, QDomElement& parent, const QString& reel);
    static QString pixelAspectRatioName(const Media::FrameFormat& format);
    QDomElement createVideoSampleCharacteristicsElement(QDomDocument& doc, QDomElement& parent,
                                                        const Media::FrameFormat& format,
                                                        const FCPClipData& clip) const;
    QDomElement createSequenceFormatElement(QDomDocument& doc, QDomElement& parent,
                                            const FCPSequenceData& sequence) const;
    void createFileAudioElements(QDomDocument& doc, QDomElement& media, const FCPClipData& clip) const;
    static QDomElement createChannelAudioElement(QDomDocument& doc, QDomElement& parent, const Media::AudioInfo& info,
                                                 int channel);
    static QDomElement createSequenceAudioFormatElement(QDomDocument& doc, QDomElement& parent,
                                                        const Media::AudioInfo& info);
    // "file://localhost" and the absolute path, percent-encoded (only blanks for Premiere-style clips).
    static QString pathUrl(const FCPClipData& clip);
    static void setDiscreteStreamsAttribute(QDomElement& media, const FCPClipData& clip);
    static QDomElement createClipItemElement(QDomDocument& doc, QDomElement& parent, const QString& name, int clipIndex,
                                             int trackIndex);
    static QDomElement createLinkElement(QDomDocument& doc, QDomElement& parent, const QString& reference,
                                         const QString& mediaType, int trackIndex, int clipIndex, int groupIndex);
    static void createLinkElements(QDomDocument& doc, QDomElement& parent, const FCPClipData& clip, int clipIndex,
                                   bool grouped);
    static QDomElement createSourceTrackElement(QDomDocument& doc, QDomElement& parent);
    static QDomElement createAudioPanFilterElement(QDomDocument& doc, QDomElement& parent);
    static QDomElement createLoggingInfoElements(QDomDocument& doc, QDomElement& parent, const FCPClipData& clip);
    static QColor convertToFCPColor(const QColor& colour);
    static QDomElement createColorElement(QDomDocument& doc, QDomElement& parent, const QColor& colour);
    static quint32 convertToPremiereColor(const QColor& colour);
    QDomElement createMarkerElement(QDomDocument& doc, QDomElement& parent, const FCPMarkerData& marker,
                                    bool premiereStyle) const;
    static QDomElement createMultiClipReferenceElement(QDomDocument& doc, QDomElement& parent, const QString& id);

    // The file of a clip element or a multiclip angle written in full: path, durations, timecode, media.
    // A name is written first when given.
    void createFullFileContent(QDomDocument& doc, QDomElement& file, const FCPClipData& clip,
                               const std::optional<QString>& name, bool withRate) const;

    // A frame count or time as an element. The applications that read xmeml take 32-bit numbers: a value
    // beyond them is written as 0 and refuses the document being built (refusal()).
    QDomElement appendFrames(QDomDocument& doc, QDomElement& parent, const QString& tag, qint64 frames) const;
    // Why the document being built cannot be read as it is meant, naming the first value that does not
    // fit; empty while all fit. beginDocument() empties it.
    const QString& refusal() const { return m_refusal; }
    void beginDocument() const { m_refusal.clear(); }

    // Frame counts of a clip record.
    static qint64 mediaDurationFrames(const FCPClipData& clip);
    // The inclusive in-to-out count; the media duration for a master clip, which stands for the whole media.
    static qint64 clipDurationFrames(const FCPClipData& clip);
    // a + b, held at the limits of 64 bits: far beyond what appendFrames takes, so refused all the same.
    static qint64 framesSum(qint64 a, qint64 b);
    // a - b, held the same way.
    static qint64 framesDifference(qint64 a, qint64 b);
    // A marker with its times made relative to the clip's media start.
    static FCPMarkerData movedMarker(const FCPMarkerData& marker, const Media::Timecode& mediaStart);

private:
    XmemlFlavour m_flavour;
    mutable QString m_refusal;
};

} // namespace NLE::FCP
