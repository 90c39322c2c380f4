#pragma once

#include <QtCore/QDir>

#include <memory>

namespace Media {

class AbstractPacket;

// A folder of raw frame files: one compressed video frame per file, named by its frame number in
// eight decimal digits (00000000, 00000001, ...), running from 0 without gaps. Scanned once at
// construction; files added later are not seen.
class RawDir
{
public:
    explicit RawDir(const QDir& dir);
    virtual ~RawDir();

    // 0, with a warning, when frame 0 is missing or the numbers have a gap.
    int frameCount() const { return m_frameCount; }
    // The whole file of frame `index` as a packet; null, with a warning, when it cannot be read.
    std::unique_ptr<AbstractPacket> frame(int index) const;

private:
    QDir m_dir;
    int m_frameCount = 0;
};

} // namespace Media
