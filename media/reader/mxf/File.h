#pragma once

#include "media/reader/mxf/Klv.h"
#include "media/reader/mxf/Parser.h"

#include <memory>

class QIODevice;

namespace Mxf {

// One open MXF file: its size and the parser over its device. The device stays its owner's.
class File
{
public:
    explicit File(QIODevice* device);
    virtual ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    QByteArray readBytes(qint64 offset, qint64 length) { return m_parser->readBytes(FileRange(offset, length)); }
    Klv firstKlv() { return m_parser->firstKlv(); }
    Klv klvAt(qint64 position) { return m_parser->klvAt(position); }
    Klv klvAtSkippingFill(qint64 position) { return m_parser->klvAtSkippingFill(position); }
    Klv nextKlv() { return m_parser->nextKlv(); }
    Klv randomIndexPack() { return m_parser->randomIndexPack(); }
    void setCursor(qint64 position) { m_parser->setCursor(position); }
    // Taken once, when the file object is made.
    qint64 size() const { return m_parser->size(); }
    Parser* parser() const { return m_parser.get(); }
    // The file's name for warnings.
    QString sourceName() const { return m_parser->sourceName(); }

private:
    std::unique_ptr<Parser> m_parser;
};

} // namespace Mxf
