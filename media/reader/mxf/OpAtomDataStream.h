#pragma once

#include "media/reader/mxf/MxfDataStream.h"

#include <memory>

class QIODevice;

namespace Mxf {
class File;
class Index;
class IndexPacketReader;
} // namespace Mxf

namespace Media {

// The data file of an OP-Atom file set, read through its own index. A file whose index does not
// build gives an empty stream.
class OpAtomDataStream : public MxfDataStream
{
public:
    // Takes the opened device over.
    explicit OpAtomDataStream(std::unique_ptr<QIODevice> device);
    ~OpAtomDataStream() override;

    // An empty stream agrees to every seek, so that a data file without an index does not make
    // the container's seeks fail.
    bool seek(int frame) override;

private:
    // Declared in the order that destroys the reader before the index, the index before the file
    // and the file before the device.
    std::unique_ptr<QIODevice> m_device;
    std::unique_ptr<Mxf::File> m_file;
    std::unique_ptr<Mxf::Index> m_index;
    std::unique_ptr<Mxf::IndexPacketReader> m_reader;
};

} // namespace Media
