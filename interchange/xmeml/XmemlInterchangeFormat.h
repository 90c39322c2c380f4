/*
 * Turns clip, multiclip, sequence and folder data into serialised xmeml, with the flavour handed
 * to the shared builders once, at construction. The document methods return a whole file as bytes,
 * while the create methods take a QDomDocument and a parent element from the caller, so they can
 * be used inside a larger tree. An empty result from xmemlDocument means failure, and
 * errorString() then holds the reason.
 */
#pragma once

#include "interchange/IInterchangeFormat.h"
#include "interchange/xmeml/XmemlBuilders.h"

#include <functional>

namespace NLE::FCP {

// The xmeml documents of both flavours, written by one set of builders under the flavour's policy.
class XmemlInterchangeFormat : public IInterchangeFormat
{
public:
    // Explicit, so a bare XmemlFlavour never converts silently into a format object.
    explicit XmemlInterchangeFormat(XmemlFlavour flavour)
        : m_builders(flavour)
    {}

    QByteArray clipDocument(const FCPClipData& clip) override;
    QByteArray multiClipDocument(const FCPMultiClipData& multiClip) override;
    QByteArray sequenceDocument(const FCPSequenceData& sequence) override;
    QByteArray projectDocument(const FCPFolderData& folder) override;
    QByteArray multiClipSequenceDocument(const FCPMultiClipSequenceData& sequence) override;
    QString errorString() const override;

    void createClipElement(QDomDocument& doc, QDomElement& parent, const FCPClipData& clip) const;
    // context is a non-const reference, so what one call stores there can reach the next call
    // given the same object, although the method itself is const.
    void createMultiClipClipElement(QDomDocument& doc, QDomElement& parent, const FCPClipData& clip,
                                    const QList<FCPClipData>& angles, MultiClipContext& context) const;
    void createXMLSequenceData(QDomDocument& doc, QDomElement& parent, const FCPSequenceData& sequence) const;
    void createXMLSequenceData(QDomDocument& doc, QDomElement& parent, const FCPMultiClipSequenceData& sequence) const;
    void createFolderElement(QDomDocument& doc, QDomElement& parent, const FCPFolderData& folder,
                             const QString& tag) const;

private:
    // Declaring it is enough for the QList reference below; code that reads an entry needs the
    // full definition first.
    struct SequenceEntry;
    // The document frame around what fill appends to the root, serialised; empty, with the reason in
    // errorString(), when a value in it is beyond what the format's readers take.
    QByteArray xmemlDocument(const QString& what, const std::function<void(QDomDocument&, QDomElement&)>& fill);
    // Returns the new element so that the caller can go on filling it.
    QDomElement createSequenceHead(QDomDocument& doc, QDomElement& parent, const QString& name,
                                   bool premiereStyle) const;
    void createSequenceBody(QDomDocument& doc, QDomElement& sequenceElement, const QList<SequenceEntry>& entries,
                            const FCPClipData& reference, int audioTrackCount, bool multiClips, bool premiereStyle,
                            qint64 durationFrames, const QList<FCPMarkerData>& markers,
                            const FCPSequenceData& formatSource) const;
    QDomElement createVideoClipItem(QDomDocument& doc, QDomElement& track, const FCPClipData& clip, int clipIndex,
                                    qint64 position, bool multiClips, bool premiereStyle) const;
    void createAudioClipItem(QDomDocument& doc, QDomElement& track, const FCPClipData& clip, int clipIndex,
                             int audioTrack, qint64 position, bool multiClips, bool premiereStyle) const;
    void createMultiClipElement(QDomDocument& doc, QDomElement& parent, const FCPMultiClipData& multiClip,
                                int index) const;

    XmemlBuilders m_builders;
    // Not mutable, so the const create methods cannot set it; errors have to be recorded by the
    // non-const document methods.
    QString m_errorString;
};

} // namespace NLE::FCP
