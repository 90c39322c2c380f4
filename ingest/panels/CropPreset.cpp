#include "ingest/panels/CropPreset.h"

QList<CropPreset> cropPresetsFor(int width, int height, bool rate25)
{
    QList<CropPreset> presets{{QStringLiteral("<none>"), QRect(0, 0, width, height)}};
    if (width == 720 && (height == 576 || height == 608) && rate25) {
        presets.append({QStringLiteral("Letterbox SD"), QRect(0, 124, 720, 328)});
    } else if (width > 720) {
        presets.append({QStringLiteral("Letterbox HD"), QRect(0, 140, 1920, 800)});
        presets.append({QStringLiteral("Pillarbox HD"), QRect(240, 0, 1440, 1080)});
    }
    return presets;
}
