#pragma once

#include "media/reader/r3d/R3dSdk.h"

#include <QtCore/QDateTime>
#include <QtCore/QVariantMap>

namespace R3d {

// One open R3D clip: its properties and metadata, and its frames and audio decoded into byte
// arrays. Its queries answer 0, false or empty values when the clip did not open.
class Reader
{
public:
    explicit Reader(const QString& path);
    virtual ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool isOpen() const { return m_clip != nullptr; }
    int videoTrackCount();
    int videoFrameCount();
    // At the current decode level: the full size shifted right by the level, rounded up to even.
    int width();
    int height();
    void frameRate(int& numerator, int& denominator);
    void aspectRatio(int& numerator, int& denominator);
    QDateTime recordedDateTime();
    QVariantMap metadata();
    QString redcode();
    QString timecodeText();
    // The 8-bit BGR picture of a frame; empty when it cannot be decoded.
    QByteArray decodeFrame(int frame);
    bool hasAudio();
    int audioChannelCount();
    qint64 audioSampleCount();
    int audioSampleRate();
    // Sample frames in one audio block.
    qint64 audioSamplesPerBlock();
    // The audio samples of one block, as many as the SDK decoded (never the rest of the buffer);
    // empty when there is none.
    QByteArray readAudioBlock(qint64 block);
    // Level 0 full, 1 half, 2 quarter, 3 eighth, 4 (and above) sixteenth resolution; answers the
    // level asked for.
    unsigned setDecodeResolution(unsigned level, bool& changed);
    bool setDecodeQuality(int fast);
    unsigned decodeLevel() const { return m_decodeLevel; }
    quint32 decodeMode() const { return m_job.mode; }

private:
    void updateMode();
    void allocateBuffer();

    std::unique_ptr<Clip> m_clip;
    DecodeJob m_job;
    QByteArray m_buffer;
    unsigned m_decodeLevel = 0;
    int m_fastHalfResolution = 0;
    bool m_sdkAcquired = false;
};

} // namespace R3d
