#pragma once

#include "core/binary/Reader.h"

#include <memory>
#include <optional>

namespace Mov {

// The MPEG-4 elementary stream descriptor of an "esds" atom, with the rate and channels of an
// audio decoder configuration when it has one.
struct EsDescriptor
{
    static std::unique_ptr<EsDescriptor> read(Binary::Reader reader);

    quint8 objectTypeIndication = 0;
    std::optional<int> sampleRate;
    std::optional<int> channelCount;
};

} // namespace Mov
