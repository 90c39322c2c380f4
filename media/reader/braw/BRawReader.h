#pragma once

#include "media/audio/AudioEncoding.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>

#include <memory>

namespace BRaw {

// The clip-metadata items the program keeps, by the SDK's own item names.
extern const QStringList clipMetadataKeys;

// One open BRAW clip: its properties and metadata, and its frames and audio decoded into byte
// arrays. Its queries answer 0, false or empty values when the clip did not open.
class Reader
{
public:
    explicit Reader(const QString& path);
    virtual ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    bool isOpen() const;
    int width();
    int height();
    int frameCount();
    // 29.97, 23.976 and 59.94 as their exact NTSC ratios, other fractional rates in thousandths.
    void frameRate(int& numerator, int& denominator);
    QString clipNumber();
    QString scene();
    QString take();
    // The date of "date_recorded" ("year:month:day"), without a time, in UTC; invalid otherwise.
    QDateTime recordedDateTime();
    QString timecodeText();
    QVariantMap clipMetadata();
    // The frame's 8-bit RGBA pixels; empty when it does not decode.
    QByteArray decodeFrame(int frame);
    bool hasAudio();
    Media::AudioEncoding audioEncoding();
    int audioChannelCount();
    int audioSampleRate();
    qint64 audioSampleCount();
    // Sample frames in one audio block: one second at 48000, whatever the clip's rate.
    static constexpr qint64 audioSamplesPerBlock = 48000;
    // The samples of one block, as many as the SDK read; empty when it read none.
    QByteArray readAudioBlock(qint64 block);

    class ReaderImpl;

private:
    std::unique_ptr<ReaderImpl> d;
};

} // namespace BRaw
