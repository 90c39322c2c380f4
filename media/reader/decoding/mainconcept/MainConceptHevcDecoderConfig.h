#pragma once

#include <QtCore/QString>
#include <QtCore/QtGlobal>

namespace Media {

// The HEVC decoder's options, read from the settings group "hevc" each time a decoder starts: the
// values it sends to the kit, the output format it asks for and its diagnostic switches.
struct MainConceptHevcDecoderConfig
{
    // The option word of the PARSE_OPTIONS step; not a setting.
    qint32 parseOptions = 16;
    qint32 smpMode = -1;
    // 0 none, 1 "d3d9", 2 "d3d11".
    qint32 hwAccelerationMode = 0;
    qint32 deinterlacingMode = 0;
    QString hwAccelerationName;
    qint32 hwAdapter = -1;
    quint8 previewMode = 0;
    qint64 nodeSet = -1;
    qint32 cpuCount = 0;
    qint32 skipMode = 0;
    quint32 maxTemporalLayer = 6;
    quint8 fullRangeMode = 3;
    // 0: the kit's native output format.
    quint32 outputFourCC = 0;
    bool useCallbacks = false;
    bool asyncInputOutput = false;
    bool quiet = true;
    bool progress = false;
    bool verbose = false;
    bool printSeiTypes = false;
    bool parseFrames = true;
    bool copyBack = false;
    bool convert = false;
    bool useNativeFrameSize = false;
    bool debugProfile = false;
    bool checkPictureHash = false;

    // Reads every "hevc/<key>" setting and derives verbose, copy back and convert. Out-of-range
    // values warn and stay in force. Always true.
    bool initialize();
};

} // namespace Media
