#pragma once

#include "media/encoding/Encoding.h"
#include "media/format/FrameSize.h"
#include "media/reader/mxf/Key.h"

#include <QtCore/QVector>

#include <optional>

namespace Media {
class FrameRate;
}

// Five fixed tables, one per whole frame rate (24, 25, 30, 50 and 60), that tie the picture
// coding labels of MXF files to encodings of the catalogue. Family labels (VC-3, Avid DNxHD, the
// MPEG-2 and uncompressed ones) cover several encodings of a rate, told apart by component
// depth, scan and constant coded frame size. Order matters: a scan answers with the first row
// that fits, and stops at the sentinel row whose encoding is null.
class MxfEncoding
{
public:
    struct Entry
    {
        // The label, or the null key.
        Mxf::Key key;
        Media::Encoding encoding;
        // Not 0: a file whose descriptor carries this Avid resolution id may match although its
        // label differs.
        qint32 avidResolutionId = 0;
        // The file's component depth must be known and equal depth.
        bool matchDepth = false;
        qint32 depth = 0;
        // The encoding must be progressive exactly when the file is.
        bool matchScan = false;
        // The encoding's frame bytes must equal the container's constant coded frame size,
        // presence included.
        bool matchFrameBytes = false;
    };

    // What a file states about its picture essence.
    struct Picture
    {
        // The picture essence coding label; null when the descriptor gives none.
        Mxf::Key label;
        // 0 when absent.
        qint32 avidResolutionId = 0;
        Media::FrameSize frameSize;
        // Full frame or one field.
        bool progressive = true;
        std::optional<qint32> componentDepth;
        // The container's constant coded frame size.
        std::optional<qint32> frameBytes;
    };

    struct Match
    {
        Media::Encoding encoding;
        // Found by a pass that required the file's frame size.
        bool withSize = false;
    };

    // The tables, each ending with its sentinel; built on first use and never changed.
    static const QVector<Entry>& entries24();
    static const QVector<Entry>& entries25();
    static const QVector<Entry>& entries30();
    static const QVector<Entry>& entries50();
    static const QVector<Entry>& entries60();
    // The table of a rate by its roundedFps; null for a rate without one.
    static const QVector<Entry>* entriesForRate(const Media::FrameRate& rate);

    // The encoding of a picture essence at a frame rate. Four passes: the label as it is, then
    // with its VC-3 compression byte (index 13) set to 01, each first requiring the entry's frame
    // size to be open or the file's, then without that condition. The null encoding when the rate
    // has no table or no pass finds a row.
    static Match match(const Media::FrameRate& rate, const Picture& picture);
};
