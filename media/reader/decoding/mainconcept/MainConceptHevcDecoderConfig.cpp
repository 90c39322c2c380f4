/*
 * Fills the decoder's option struct from the settings and then derives the switches that depend on
 * several options at once. Each option is read through one helper with a default, and those with a
 * numeric range are checked afterwards, which warns but changes nothing. The derivations come last
 * because they need the finished values: reporting first, then asynchronous input and output, then
 * copy back and finally conversion.
 */
#include "media/reader/decoding/mainconcept/MainConceptHevcDecoderConfig.h"

#include "core/settings/Settings.h"
#include "media/reader/decoding/mainconcept/MainConceptLogging.h"
#include "media/settings/MediaSettings.h"

#include <QtCore/QHash>

namespace Media {

namespace {

// A stored value that does not convert to the number asked for comes out of QVariant as 0, not as
// the default given here.
QVariant hevcSetting(const char* key, const QVariant& defaultValue)
{
    return Settings::instance()->value(MediaSettings::hevcOptionKey(QLatin1String(key)), defaultValue);
}

// Warns when `value` lies outside [low, high]; the value is used all the same.
void checkHevcRange(qint64 value, qint64 low, qint64 high, const char* name)
{
    if (value < low || value > high)
        qCWarning(lcDecoder).noquote()
            << QStringLiteral("MainConceptHevcDecoderConfig::initialize: invalid value for '%1' parameter")
                   .arg(QLatin1String(name));
}

// The first four characters of the text as a little-endian code; 0 for an empty text.
quint32 hevcFourCcFromText(const QString& text)
{
    const QByteArray bytes = text.left(4).toLatin1();
    quint32 code = 0;
    // Character i lands in bits 8*i and up, so "I444" (49 34 34 34 hex) gives 0x34343449, and a
    // shorter text leaves the high bytes zero. The uchar cast keeps characters above 0x7F from
    // sign-extending over the other bytes.
    for (int i = 0; i < bytes.size(); ++i)
        code |= quint32(uchar(bytes.at(i))) << (8 * i);
    return code;
}

// Returned by reference to one static table, so that constFind() and constEnd() from separate
// calls belong to the same container and may be compared.
const QHash<QString, qint32>& hwAccelerationModes()
{
    static const QHash<QString, qint32> modes{{QStringLiteral("d3d9"), 1}, {QStringLiteral("d3d11"), 2}};
    return modes;
}

} // namespace

bool MainConceptHevcDecoderConfig::initialize()
{
    outputFourCC = hevcFourCcFromText(hevcSetting("fourcc", QStringLiteral("I444")).toString());
    skipMode = hevcSetting("skip", 0).toInt();
    // Compared without sign, as the kit does: negative values are out of range too.
    checkHevcRange(quint32(skipMode), 0, 4, "skip");
    parseFrames = hevcSetting("parse-frames", true).toBool();
    smpMode = hevcSetting("smp", -1).toInt();
    checkHevcRange(smpMode, -1, 2, "smp");
    const quint32 preview = hevcSetting("preview-mode", 0).toUInt();
    previewMode = quint8(preview);
    checkHevcRange(previewMode, 0, 4, "preview-mode");
    cpuCount = hevcSetting("cpu-num", 0).toInt();
    checkHevcRange(cpuCount, -1, 255, "threads");
    // The member's current value is the default here, so a fresh struct stays quiet unless the
    // setting says otherwise.
    quiet = hevcSetting("quiet", quiet).toBool();
    progress = hevcSetting("progress", progress).toBool();
    checkPictureHash = hevcSetting("md5-frame", checkPictureHash).toBool();
    maxTemporalLayer = hevcSetting("max-temporal-layer", 6u).toUInt();
    checkHevcRange(maxTemporalLayer, 0, 6, "max-temporal-layer");
    nodeSet = hevcSetting("nodeset", qint64(-1)).toLongLong();
    printSeiTypes = hevcSetting("print-sei-types", false).toBool();
    useCallbacks = hevcSetting("use-callbacks", false).toBool();
    asyncInputOutput = hevcSetting("async-input-output", false).toBool();
    fullRangeMode = quint8(hevcSetting("video-full-range-mode", 3u).toUInt());
    checkHevcRange(fullRangeMode, 0, 6, "video-full-range-mode");
    hwAccelerationName = hevcSetting("hw-acceleration", QString()).toString();
    hwAdapter = hevcSetting("hw-adapter", -1).toInt();
    checkHevcRange(hwAdapter, -1, 255, "hw-adapter");
    deinterlacingMode = hevcSetting("deinterlacing-mode", 0).toInt();
    checkHevcRange(quint32(deinterlacingMode), 0, 4, "deinterlacing-mode");
    useNativeFrameSize = hevcSetting("use-native-frame-size", false).toBool();
    debugProfile = hevcSetting("debug-profile", false).toBool();

    // The name must match a table key exactly, case included; an unknown one leaves the mode as it
    // was.
    if (!hwAccelerationName.isEmpty()) {
        const auto mode = hwAccelerationModes().constFind(hwAccelerationName);
        if (mode != hwAccelerationModes().constEnd())
            hwAccelerationMode = *mode;
        else
            qCWarning(lcDecoder) << "MainConceptHevcDecoderConfig: unknown hardware acceleration mode"
                                 << hwAccelerationName;
    }
    verbose = !(quiet || progress);
    // Picture hashes are checked only in verbose operation: "md5-frame" has no effect until quiet
    // is off and progress is not on.
    if (quiet || progress)
        checkPictureHash = false;
    if (asyncInputOutput && !useCallbacks) {
        qCWarning(lcDecoder) << "MainConceptHevcDecoderConfig: option async_intput_output should be set only if "
                                "use_callbacks option is set";
        asyncInputOutput = false;
    }
    // Must precede convert, which reads it. With "d3d11" and an empty FourCC both become true;
    // with the default "I444" copyBack is false but convert is still true. An empty FourCC with
    // the other defaults leaves both false.
    copyBack = hwAccelerationMode > 0 && outputFourCC == 0;
    convert = fullRangeMode != 3 || outputFourCC != 0 || deinterlacingMode > 0 || copyBack;
    if (convert) {
        if (copyBack)
            qCWarning(lcDecoder) << "MainConceptHevcDecoderConfig: using copyback from GPU memory to CPU memory";
        if (outputFourCC == 0)
            qCWarning(lcDecoder) << "MainConceptHevcDecoderConfig: using colorspace conversion! Speed not the best";
    }
    return true;
}

} // namespace Media
