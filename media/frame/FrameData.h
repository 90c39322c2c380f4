#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMetaType>

namespace Media {

// One ancillary data packet of a frame (captions and other ancillary data).
class FrameData
{
public:
    FrameData() = default;
    FrameData(quint16 line, quint8 vertical, int fieldCode, int coding, int sampleSize, quint8 codingFlag, quint8 did,
              quint8 sdid, const QByteArray& payload);

    // The packet of a QuickTime caption sample: its bytes after the first 8.
    static FrameData fromCdp(const QByteArray& bytes);

    quint16 line() const { return m_line; }
    // 1 from the vertical ancillary space, 0 from the horizontal.
    quint8 vertical() const { return m_vertical; }
    int fieldCode() const { return m_fieldCode; }
    int coding() const { return m_coding; }
    // 1 for 8-bit samples, 2 for 10-bit.
    int sampleSize() const { return m_sampleSize; }
    quint8 codingFlag() const { return m_codingFlag; }
    quint8 did() const { return m_did; }
    quint8 sdid() const { return m_sdid; }
    const QByteArray& payload() const { return m_payload; }

    bool operator==(const FrameData& other) const;
    bool operator!=(const FrameData& other) const { return !(*this == other); }

private:
    quint16 m_line = 0;
    quint8 m_vertical = 0;
    int m_fieldCode = 0;
    int m_coding = 0;
    int m_sampleSize = 0;
    quint8 m_codingFlag = 0;
    quint8 m_did = 0;
    quint8 m_sdid = 0;
    QByteArray m_payload;
};

// The ancillary packets of one frame and the data kind of the stream that delivered them.
class FrameDataList
{
public:
    FrameDataList() = default;
    FrameDataList(const QList<FrameData>& packets, int kind)
        : m_packets(packets)
        , m_kind(kind)
    {}
    FrameDataList(const FrameData& packet, int kind)
        : m_packets{packet}
        , m_kind(kind)
    {}

    const QList<FrameData>& packets() const { return m_packets; }
    int kind() const { return m_kind; }
    bool isEmpty() const { return m_packets.isEmpty(); }

private:
    QList<FrameData> m_packets;
    int m_kind = 0;
};

} // namespace Media

Q_DECLARE_METATYPE(Media::FrameData)
Q_DECLARE_METATYPE(Media::FrameDataList)
