#include "media/reader/mxf/OpAtomDataStream.h"

#include "media/reader/ReaderLogging.h"
#include "media/reader/mxf/File.h"
#include "media/reader/mxf/Index.h"
#include "media/reader/mxf/IndexPacketReader.h"

#include <QtCore/QIODevice>

namespace Media {

OpAtomDataStream::OpAtomDataStream(std::unique_ptr<QIODevice> device)
    : MxfDataStream(nullptr, 0)
    , m_device(std::move(device))
{
    m_file = std::make_unique<Mxf::File>(m_device.get());
    m_index = std::make_unique<Mxf::Index>(m_file.get(), Mxf::PatternMode::Op1a);
    if (m_index->build()) {
        m_reader = std::make_unique<Mxf::IndexPacketReader>(m_index.get());
        setPacketReader(m_reader.get());
    } else {
        qCWarning(lcReader) << "Media::OpAtomDataStream::OpAtomDataStream: no index in"
                            << Mxf::Parser::deviceName(m_device.get());
    }
}

OpAtomDataStream::~OpAtomDataStream()
{
    setPacketReader(nullptr);
}

bool OpAtomDataStream::seek(int frame)
{
    return m_reader ? MxfDataStream::seek(frame) : true;
}

} // namespace Media
