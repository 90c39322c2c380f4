#pragma once

#include "core/binary/Section.h"
#include "media/reader/aiff/AiffCommon.h"

#include <optional>

class QIODevice;

namespace Aiff {

// The chunks of an AIFF or AIFF-C file that an audio reader needs: the sample format and where the
// sound data lies.
class File
{
public:
    // Over an open device, which the caller keeps.
    explicit File(QIODevice* device);
    virtual ~File();

    // True when a COMM and an SSND chunk were found and the SSND chunk holds every sample frame.
    bool parse();

    const Common& common() const { return m_common; }
    // The absolute offset of the first sample byte and the bytes from there to the chunk's end.
    Binary::Section sound() const { return m_sound.value_or(Binary::Section()); }

private:
    QIODevice* m_device;
    Common m_common;
    bool m_hasCommon = false;
    std::optional<Binary::Section> m_sound;
};

} // namespace Aiff
