#pragma once

#include <QtCore/QVariant>

class Settings;

namespace Media {

// The user-adjustable settings of the Dolby Digital Plus decoder, read from the "dolby" settings
// group and overridden per decoder by an option map. Values pass unchecked: the AC-3 decoder
// checks them against its settings record.
class MainConceptDolbyAudioConfig
{
public:
    // The defaults; with a settings object, each "dolby/" key at the current level over them.
    explicit MainConceptDolbyAudioConfig(Settings* settings);
    virtual ~MainConceptDolbyAudioConfig();

    // Each option key present in the map ("output_num_channels", "compression_mode", ...) replaces
    // its field; absent keys leave theirs.
    void override(const QVariant& options);

    // 0 asks for no particular count.
    qint8 outputChannelCount = 0;
    qint8 stereoOutputMode = 0;
    // -1: automatic.
    qint8 compressionMode = -1;
    qint32 dynamicRangeScaleLow = -1;
    qint32 dynamicRangeScaleHigh = -1;
    bool errorConceal = true;
    // -1: repeat as often as needed.
    qint8 errorConcealBlockRepeats = -1;
};

} // namespace Media
