/*
 * Registers the media settings keys as constants and reads typed values through them. Each reader
 * asks Settings anew and keeps nothing, so a changed value takes effect at the next call. The HEVC
 * options are the exception to the fixed list: their keys are made on request by joining the
 * option to the group key.
 */
#include "media/settings/MediaSettings.h"

#include "core/settings/Settings.h"

namespace Media::MediaSettings {

namespace {

// Registered during static initialisation, in mode 0: a version change clears their values.
const Key hevcKey = registerSettingsKey("hevc");
const Key dolbyOutputNumChannelsKey = registerSettingsKey("dolby/output-num-channels");
const Key dolbyStereoOutputModeKey = registerSettingsKey("dolby/stereo-output-mode");
const Key dolbyCompressionModeKey = registerSettingsKey("dolby/compression-mode");
const Key dolbyDynamicRangeScaleLowKey = registerSettingsKey("dolby/dynamic-range-scale-low");
const Key dolbyDynamicRangeScaleHiKey = registerSettingsKey("dolby/dynamic-range-scale-hi");
const Key dolbyErrorConcealFlagKey = registerSettingsKey("dolby/error-conceal-flag");
const Key dolbyErrorConcealBlockRepeatsKey = registerSettingsKey("dolby/error-conceal-block-repeats");
// Registered like the others; the decoder takes its built-in values for these.
const Key dolbyOutputLfeKey = registerSettingsKey("dolby/output-lfe");
const Key dolbyOutputModeKey = registerSettingsKey("dolby/output-mode");
const Key dolbyOutputWordSizeKey = registerSettingsKey("dolby/output-word-size");
const Key imageMagickConvertKey = registerSettingsKey("imagemagick/convert-program");
const Key avidDnxhdThreadCountKey = registerSettingsKey("avid-dnxhd/thread-count");

// The default stands in only for a missing value; a stored text that is no number gives 0, as
// QVariant::toInt() does.
int settingInt(Key key, int defaultValue)
{
    return Settings::instance()->value(key, defaultValue).toInt();
}

} // namespace

Key hevcGroupKey()
{
    return hevcKey;
}

Key hevcOptionKey(const QString& option)
{
    return Key::join(hevcKey, registerSettingsKey(option));
}

// The defaults come from a freshly constructed struct, so most of them are changed at the member
// initialisers alone.
DolbyDecoderSettings DolbyDecoderSettings::read()
{
    const DolbyDecoderSettings defaults;
    DolbyDecoderSettings values;
    // Values for the quint8 members should lie in 0 to 255, as the cast keeps the low eight bits:
    // 258 would become 2.
    values.outputChannelCount = quint8(settingInt(dolbyOutputNumChannelsKey, defaults.outputChannelCount));
    values.stereoOutputMode = quint8(settingInt(dolbyStereoOutputModeKey, defaults.stereoOutputMode));
    // The default -1 becomes 255 in a quint8, equal to the member's initial value.
    values.compressionMode = quint8(settingInt(dolbyCompressionModeKey, -1));
    values.dynamicRangeScaleLow = settingInt(dolbyDynamicRangeScaleLowKey, defaults.dynamicRangeScaleLow);
    values.dynamicRangeScaleHigh = settingInt(dolbyDynamicRangeScaleHiKey, defaults.dynamicRangeScaleHigh);
    values.errorConceal = Settings::instance()->value(dolbyErrorConcealFlagKey, 1).toBool();
    values.errorConcealBlockRepeats = quint8(settingInt(dolbyErrorConcealBlockRepeatsKey, -1));
    return values;
}

Key convertProgramKey()
{
    return imageMagickConvertKey;
}

QString convertProgram()
{
    // An empty stored path counts as none.
    const QString stored = Settings::instance()->value(imageMagickConvertKey).toString();
    return stored.isEmpty() ? QStringLiteral("/usr/bin/convert") : stored;
}

int avidDnxhdThreadCount()
{
    return settingInt(avidDnxhdThreadCountKey, 4);
}

} // namespace Media::MediaSettings
