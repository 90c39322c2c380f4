#pragma once

#include "interchange/IInterchangeFormat.h"
#include "interchange/xmeml/XmemlBuilders.h"

namespace NLE::FCP {

// The xmeml documents of both flavours, written by one set of builders under the flavour's policy.
class XmemlInterchangeFormat : public IInterchangeFormat
{
public:
    explicit XmemlInterchangeFormat(XmemlFlavour flavour)
        : m_builders(flavour)
    {}

    QByteArray clipDocument(const FCPClipData& clip) override;
    QByteArray multiClipDocument(const FCPMultiClipData& multiClip) override;
    QByteArray sequenceDocument(const FCPSequenceData& sequence) override;
    QByteArray projectDocument(const FCPFolderData& folder) override;
    QByteArray multiClipSequenceDocument(const FCPMultiClipSequenceData& sequence) override;

    void createClipElement(QDomDocument& doc, QDomElement& parent, const FCPClipData& clip) const;
    void createMultiClipClipElement(QDomDocument& doc, QDomElement& parent, const FCPClipData& clip,
                                    const QList<FCPClipData>& angles, MultiClipContext& context) const;
    void createXMLSequenceData(QDomDocument& doc, QDomElement& parent, const FCPSequenceData& sequence) const;
    void createXMLSequenceData(QDomDocument& doc, QDomElement& parent, const FCPMultiClipSequenceData& sequence) const;
    void createFolderElement(QDomDocument& doc, QDomElement& parent, const FCPFolderData& folder,
                             const QString& tag) const;

private:
    struct SequenceEntry;
    QDomElement createSequenceHead(QDomDocument& doc, QDomElement& parent, const QString& name,
                                   bool premiereStyle) const;
    void createSequenceBody(QDomDocument& doc, QDomElement& sequenceElement, const QList<SequenceEntry>& entries,
                            const FCPClipData& reference, int audioTrackCount, bool multiClips, bool premiereStyle,
                            int durationFrames, const QList<FCPMarkerData>& markers,
                            const FCPSequenceData& formatSource) const;
    QDomElement createVideoClipItem(QDomDocument& doc, QDomElement& track, const FCPClipData& clip, int clipIndex,
                                    int position, bool multiClips, bool premiereStyle) const;
    void createAudioClipItem(QDomDocument& doc, QDomElement& track, const FCPClipData& clip, int clipIndex,
                             int audioTrack, int position, bool multiClips, bool premiereStyle) const;
    void createMultiClipElement(QDomDocument& doc, QDomElement& parent, const FCPMultiClipData& multiClip,
                                int index) const;

    XmemlBuilders m_builders;
};

} // namespace NLE::FCP
