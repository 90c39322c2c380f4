#pragma once

#include "media/reader/packet/AbstractPacket.h"

#include <QtCore/QByteArray>

namespace Media {

// A packet over the bytes of a QByteArray, which it keeps.
class ByteArrayPacket : public AbstractPacket
{
public:
    explicit ByteArrayPacket(QByteArray bytes);
    ~ByteArrayPacket() override;

    Mem::Section data() const override;

private:
    QByteArray m_bytes;
    Mem::BlockPtr m_block;
};

} // namespace Media
