/*
 * Collects the texts of a movie's user data into a map once, at construction. The constructor
 * walks the child atoms, hands those whose type starts with byte A9 to readText(), and stores the
 * result without trailing null characters. readText() returns the first string of an item that it
 * can decode. A null QString means nothing usable was found, and such an item gets no map entry.
 */
#include "media/reader/mov/UserData.h"

#include "core/text/QuotedPrefix.h"
#include "media/reader/ReaderLogging.h"

#include <QtCore/QTextCodec>

namespace Mov {

UserData::UserData(Binary::Reader udta)
{
    Parser parser(udta);
    for (Atom atom = parser.first(); !atom.isNull(); atom = parser.next()) {
        if (quint8(atom.type().bytes().at(0)) != 0xA9)
            continue;
        QString text = readText(parser.subReader(atom));
        while (text.endsWith(QChar(0)))
            text.chop(1);
        // A type that occurs twice keeps the text of its later atom, since insert() replaces.
        if (!text.isNull())
            m_texts.insert(atom.type(), text);
    }
}

UserData::~UserData() = default;

QString UserData::readText(Binary::Reader item)
{
    while (!item.atEnd()) {
        const std::optional<quint16> size = item.readUInt16();
        const std::optional<quint16> language = item.readUInt16();
        if (!size || !language) {
            qCWarning(Media::lcFileFormat) << "Mov::UserData: bad string header" << item.sourceName();
            return QString();
        }
        // Read as signed, so 0x8000 and above turn negative and are refused together with 0.
        const qint16 textSize = qint16(*size);
        if (textSize <= 0) {
            item.seek(item.size());
            qCWarning(Media::lcFileFormat) << "Mov::UserData: bad string size" << textSize << item.sourceName();
            continue;
        }
        // The size normally includes its own four header bytes, unless it equals exactly what is
        // left after them. With 8 bytes left, both 12 and 8 read 8 bytes.
        const int n = textSize == item.bytesLeft() ? textSize : textSize - 4;
        const QByteArray bytes = n > 0 ? item.readBytes(n) : QByteArray();
        if (n <= 0 || bytes.size() < n) {
            qCWarning(Media::lcFileFormat) << "Mov::UserData: could not read string" << item.sourceName();
            // A size that reaches past the item ends it; reading resumes nowhere else.
            if (n > 0)
                item.seek(item.size());
            continue;
        }
        QString text;
        if (*language >= 0x400) {
            if (bytes.startsWith("\xFE\xFF"))
                text = QTextCodec::codecForName("UTF-16BE")->toUnicode(bytes.mid(2));
            else
                text = QString::fromUtf8(bytes);
        } else if (*language == 0) {
            QTextCodec* codec = QTextCodec::codecForName("Apple Roman");
            if (codec)
                text = codec->toUnicode(bytes);
            else
                qCWarning(Media::lcFileFormat)
                    << "Mov::UserData: can't handle language code Apple Roman - no codec" << Core::quotedPrefix(bytes);
        } else {
            qCWarning(Media::lcFileFormat) << "Mov::UserData: don't handle language code" << *language
                                           << "only mac roman, data:" << Core::quotedPrefix(bytes);
        }
        // Still null after an unhandled language, so the item's next string is tried.
        if (!text.isNull())
            return text;
    }
    return QString();
}

} // namespace Mov
