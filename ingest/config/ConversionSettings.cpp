/*
 * Couples each key's registration with its default, so code holding a key from these functions can
 * rely on the default having been registered.
 */
#include "ingest/config/ConversionSettings.h"

#include "core/settings/Settings.h"

namespace Ingest::ConversionSettings {

namespace {

Key registeredConversionKey(const char* name, bool defaultValue)
{
    const Key key = registerSettingsKey(name);
    Settings::instance()->registerDefault(key, defaultValue);
    return key;
}

// Set up during static initialization, whose order across source files is not fixed: another
// file's global initializer must not call the functions below.
const Key allowDownScalingKey = registeredConversionKey("allow-down-scaling", true);
const Key allowUpScalingKey = registeredConversionKey("allow-up-scaling", false);
const Key allowIpConvertKey = registeredConversionKey("allow-ip-convert", false);

} // namespace

Key allowDownScaling()
{
    return allowDownScalingKey;
}

Key allowUpScaling()
{
    return allowUpScalingKey;
}

Key allowIpConvert()
{
    return allowIpConvertKey;
}

} // namespace Ingest::ConversionSettings
