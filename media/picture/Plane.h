#pragma once

#include "core/mem/Section.h"

namespace Media {

// One plane of samples: a view of its bytes, the distance between line starts and the bytes of
// pixel data in a line.
class Plane
{
public:
    Plane() = default;
    // Warns when the section is not a whole number of lines.
    Plane(const Mem::Section& section, int fullBytesPerLine, int bytesPerLine);

    Plane withBytesPerLine(int bytesPerLine) const { return Plane(m_section, m_fullBytesPerLine, bytesPerLine); }

    const Mem::Section& section() const { return m_section; }
    int fullBytesPerLine() const { return m_fullBytesPerLine; }
    int bytesPerLine() const { return m_bytesPerLine; }
    bool isNull() const { return m_section.isNull(); }
    // 0 for a plane without a stride.
    int lineCount() const { return m_fullBytesPerLine > 0 ? m_section.length() / m_fullBytesPerLine : 0; }
    // The pixel bytes of line n.
    Mem::Section line(int n) const;

    // Copies `count` lines of `source` from line `sourceLine` into this plane from line `destLine`,
    // this plane's bytesPerLine of each.
    void copyLinesFrom(int destLine, const Plane& source, int sourceLine, int count);
    // Every line of the source into the same line of this plane.
    void copyFrom(const Plane& source);
    // Fills every line i of this plane from source line 2i (first field) or 2i + 1.
    void copyFieldLinesFrom(const Plane& source, bool firstField);
    // A rectangle of `bytes` bytes of `lines` lines, copied in slices on the global thread pool;
    // returns when all have finished.
    void copyLinesThreaded(int destLine, int destOffset, const Plane& source, int sourceLine, int sourceOffset,
                           int lines, int bytes);

private:
    Mem::Section m_section;
    int m_fullBytesPerLine = 0;
    int m_bytesPerLine = 0;
};

// One slice of a threaded rectangle copy.
struct CopyParams
{
    int destLine = 0;
    int destOffset = 0;
    int sourceLine = 0;
    int sourceOffset = 0;
    int lines = 0;
    int bytes = 0;
};

// The work of one slice: each line's byte range copied with Mem::Section's rules.
void copyPlaneSlice(Plane destination, const Plane& source, const CopyParams& params);

// The slice counts of a threaded copy of `lines` lines: 2 up to 720 lines, 4 up to 1920, else 8.
int planeCopySliceCount(int lines);

} // namespace Media
