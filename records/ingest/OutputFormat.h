#pragma once

#include "media/audio/AudioEncoding.h"
#include "media/encoding/Encoding.h"
#include "media/format/FrameFormat.h"
#include "media/time/FrameRate.h"
#include "media/values/Wrapper.h"

#include <QtCore/QMetaType>

namespace Ingest {

// One format in which an ingest server records or transcodes. Name and identifier identify it on
// its server.
class OutputFormat
{
public:
    OutputFormat();

    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier) { m_identifier = identifier; }
    QString displayName() const { return m_displayName; }
    void setDisplayName(const QString& name) { m_displayName = name; }
    Media::Encoding videoEncoding() const { return m_videoEncoding; }
    void setVideoEncoding(const Media::Encoding& encoding) { m_videoEncoding = encoding; }
    Media::AudioEncoding audioEncoding() const { return m_audioEncoding; }
    Media::FrameRate frameRate() const { return m_frameRate; }
    void setFrameRate(const Media::FrameRate& rate) { m_frameRate = rate; }
    bool isExcludedFromFileIngest() const { return m_excludedFromFileIngest; }
    bool isVisible() const { return m_visible; }
    bool requiresSpaceOption() const { return m_requiresSpaceOption; }
    bool isAudioOnly() const { return m_audioOnly; }
    void setAudioOnly(bool audioOnly) { m_audioOnly = audioOnly; }
    bool isOfferedPerWrapper() const { return m_offeredPerWrapper; }
    Wrapper wrapper() const { return m_wrapper; }
    void setWrapper(Wrapper wrapper) { m_wrapper = wrapper; }

    bool isValid() const { return !m_name.isEmpty() && !m_identifier.isEmpty(); }
    bool sameFormat(const OutputFormat& other) const
    {
        return m_name == other.m_name && m_identifier == other.m_identifier;
    }
    // The same name and identifier; failing that, the same name, display name and wrapper; failing
    // that, a default format.
    static OutputFormat findIn(const QList<OutputFormat>& formats, const OutputFormat& wanted);

    // Size, dominance and packing of the video encoding, and the format's rate.
    Media::FrameFormat frameFormat() const;
    // 8 for MXF formats named with a compression ratio ("20:1"), else 24.
    int maxAudioChannels() const;

    // Formats without a frame size pass both height filters.
    static QList<OutputFormat> filterUpToHeight(const QList<OutputFormat>& formats, int height);
    static QList<OutputFormat> filterFromHeight(const QList<OutputFormat>& formats, int height);
    static QList<OutputFormat> filterNotInterlaced(const QList<OutputFormat>& formats);
    static QList<OutputFormat> filterNotProgressive(const QList<OutputFormat>& formats);

private:
    friend QDataStream& operator<<(QDataStream& stream, const OutputFormat& format);
    friend QDataStream& operator>>(QDataStream& stream, OutputFormat& format);

    QString m_name;
    QString m_identifier;
    QString m_displayName;
    Media::Encoding m_videoEncoding;
    Media::AudioEncoding m_audioEncoding;
    Media::FrameRate m_frameRate;
    bool m_excludedFromFileIngest = false;
    bool m_visible = true;
    bool m_requiresSpaceOption = false;
    bool m_audioOnly = false;
    bool m_offeredPerWrapper = false;
    Wrapper m_wrapper = Wrapper::Other;
};

QDataStream& operator<<(QDataStream& stream, const OutputFormat& format);
// Keeps invisible formats, with a debug line naming them.
QDataStream& operator>>(QDataStream& stream, OutputFormat& format);

} // namespace Ingest

QDebug operator<<(QDebug debug, const Ingest::OutputFormat& format);

Q_DECLARE_METATYPE(Ingest::OutputFormat)
