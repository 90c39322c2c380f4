/*
 * Builds the Dolby decoder's settings in layers: stored settings go over the defaults in the
 * class, then override() replaces the fields whose keys an option map holds.
 */
#include "media/reader/decoding/mainconcept/MainConceptDolbyAudioConfig.h"

#include "media/settings/MediaSettings.h"

namespace Media {

MainConceptDolbyAudioConfig::MainConceptDolbyAudioConfig(Settings* settings)
{
    // Without a settings object the defaults stand and nothing is read.
    if (!settings)
        return;
    // The settings are process-wide: the object given is the one the keys are read from.
    const MediaSettings::DolbyDecoderSettings stored = MediaSettings::DolbyDecoderSettings::read();
    outputChannelCount = qint8(stored.outputChannelCount);
    stereoOutputMode = qint8(stored.stereoOutputMode);
    compressionMode = qint8(stored.compressionMode);
    dynamicRangeScaleLow = stored.dynamicRangeScaleLow;
    dynamicRangeScaleHigh = stored.dynamicRangeScaleHigh;
    errorConceal = stored.errorConceal;
    errorConcealBlockRepeats = qint8(stored.errorConcealBlockRepeats);
}

MainConceptDolbyAudioConfig::~MainConceptDolbyAudioConfig() = default;

void MainConceptDolbyAudioConfig::override(const QVariant& options)
{
    // A variant that holds no map converts to an empty one, which changes no field.
    const QVariantMap map = options.toMap();
    const auto take8 = [&map](const char* key, qint8& field) {
        // The key is tested first because toInt() gives 0 for a missing value, which would wipe
        // the field. The narrowing keeps the low 8 bits, so 300 is stored as 44.
        if (map.contains(QLatin1String(key)))
            field = qint8(map.value(QLatin1String(key)).toInt());
    };
    const auto take32 = [&map](const char* key, qint32& field) {
        if (map.contains(QLatin1String(key)))
            field = map.value(QLatin1String(key)).toInt();
    };
    take8("output_num_channels", outputChannelCount);
    take8("stereo_output_mode", stereoOutputMode);
    take8("compression_mode", compressionMode);
    take32("dynamic_range_scale_low", dynamicRangeScaleLow);
    take32("dynamic_range_scale_hi", dynamicRangeScaleHigh);
    if (map.contains(QStringLiteral("error_conceal_flag")))
        errorConceal = map.value(QStringLiteral("error_conceal_flag")).toBool();
    take8("error_conceal_block_repeats", errorConcealBlockRepeats);
}

} // namespace Media
