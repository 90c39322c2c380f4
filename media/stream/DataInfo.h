#pragma once

#include "media/stream/StreamOrigin.h"
#include "media/values/DataKind.h"

namespace Media {

// What one ancillary or caption data stream of a file holds.
class DataInfo
{
public:
    DataInfo() = default;
    DataInfo(const StreamOrigin& origin, int dataKindId)
        : m_origin(origin)
        , m_dataKind(DataKind::fromId(dataKindId))
    {}

    const StreamOrigin& origin() const { return m_origin; }
    const DataKind& dataKind() const { return m_dataKind; }

private:
    StreamOrigin m_origin;
    DataKind m_dataKind;
};

} // namespace Media

Q_DECLARE_METATYPE(Media::DataInfo)
