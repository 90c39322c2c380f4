#pragma once

#include "core/settings/SettingsKey.h"

#include <QtCore/QString>

// The settings keys of the media code, registered before main, and the values read through them.
namespace Media::MediaSettings {

// "hevc": the group of the HEVC decoder's options. Nothing is stored under the group itself; an
// option lives under "hevc/<option>", the key this gives (registered when new).
Key hevcGroupKey();
Key hevcOptionKey(const QString& option);

// The Dolby Digital Plus decoder's options, read from the settings at the current level each time
// a decoder starts; without a stored value each takes the decoder's own default.
struct DolbyDecoderSettings
{
    quint8 outputChannelCount = 0;
    quint8 stereoOutputMode = 0;
    quint8 compressionMode = quint8(-1);
    qint32 dynamicRangeScaleLow = -1;
    qint32 dynamicRangeScaleHigh = -1;
    bool errorConceal = true;
    quint8 errorConcealBlockRepeats = quint8(-1);

    static DolbyDecoderSettings read();
};

// The key of the path of ImageMagick's convert program, the still-image loader of last resort.
Key convertProgramKey();
// The stored path; /usr/bin/convert (Debian's imagemagick) without one.
QString convertProgram();

// The threads each DNx decoder uses ("avid-dnxhd/thread-count"); 4 without a stored value.
int avidDnxhdThreadCount();

} // namespace Media::MediaSettings
