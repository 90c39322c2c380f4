/*
 * Builds DOM documents node by node and turns them into encoded bytes. Texts and attribute values
 * pass through xmlSafeText on their way into the tree, while tag and attribute names go in as
 * given. The element builders end in appendXmlElement, which attaches the new node before its text
 * or attribute is set; this works because the QDom classes are handles to shared nodes.
 * xmlDocumentBytes then serializes the tree, puts its own declaration in front and takes a direct
 * path for UTF-8 or one through a UTF-16 string for other codecs.
 */
#include "core/xml/XmlBuilders.h"

#include "core/logging/CoreLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QTextCodec>
#include <QtCore/QTextStream>

#include <algorithm>
#include <iterator>

namespace {

// Takes a whole code point, not a UTF-16 unit, so a surrogate pair must be joined before it is
// tested here.
bool isXmlCharacter(uint c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// Whether every UTF-16 unit is one XML carries as it stands: no control character, no surrogate (a pair
// takes the slow path, which keeps it), no U+FFFE or U+FFFF.
bool isPlainXmlText(const QString& text)
{
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // False only asks for a closer look: a text with U+1F600 in it fails here, yet xmlSafeText
        // returns it whole.
        if ((u < 0x20 && u != 0x9 && u != 0xA && u != 0xD) || (u >= 0xD800 && u <= 0xDFFF) || u >= 0xFFFE)
            return false;
    }
    return true;
}

// A character the target encoding lacks travels as a character reference.
QByteArray encode(const QString& text, QTextCodec* codec)
{
    if (codec->mibEnum() == 106) // UTF-8 carries everything
        return text.toUtf8();
    // The text is a serialized document, so the "&" of a reference added here is not escaped
    // again.
    QString escaped;
    escaped.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A pair is tested as one character, since neither half has a code point to write. U+1F600
        // becomes "&#x1f600;" where the codec lacks it.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const QString pair = text.mid(i, 2);
            escaped += codec->canEncode(pair)
                ? pair
                : QStringLiteral("&#x%1;").arg(QChar::surrogateToUcs4(c, text.at(i + 1)), 0, 16);
            // Steps over the low half, which was written with the high one.
            ++i;
        } else if (codec->canEncode(c)) {
            escaped += c;
        } else {
            // With ISO-8859-1, U+00E9 is kept as it is and U+20AC becomes "&#x20ac;".
            escaped += QStringLiteral("&#x%1;").arg(c.unicode(), 0, 16);
        }
    }
    return codec->fromUnicode(escaped);
}

} // namespace

QString xmlSafeText(const QString& text)
{
    if (isPlainXmlText(text))
        return text;
    // As code points a surrogate pair is one value, so it is kept or dropped as a whole.
    const QVector<uint> codePoints = text.toUcs4();
    const bool clean = std::all_of(codePoints.cbegin(), codePoints.cend(), isXmlCharacter);
    if (clean)
        return text;
    QVector<uint> kept;
    kept.reserve(codePoints.size());
    // Refused characters are dropped without a replacement: "a", U+0001, "b" gives "ab".
    std::copy_if(codePoints.cbegin(), codePoints.cend(), std::back_inserter(kept), isXmlCharacter);
    return QString::fromUcs4(kept.constData(), kept.size());
}

QDomElement appendXmlElement(QDomDocument& document, const QDomNode& parent, const QString& tag)
{
    QDomElement element = document.createElement(tag);
    // Copied only now: an empty document passed as parent has just been given its content.
    QDomNode target = parent;
    // appendChild is not const, so it is called on a copy of the handle, which still refers to the
    // caller's node.
    target.appendChild(element);
    return element;
}

QDomElement appendXmlAttributeElement(QDomDocument& document, const QDomNode& parent, const QString& tag,
                                      const QString& attribute, const QString& value)
{
    QDomElement element = appendXmlElement(document, parent, tag);
    element.setAttribute(attribute, xmlSafeText(value));
    return element;
}

QDomElement appendXmlTextElement(QDomDocument& document, const QDomNode& parent, const QString& tag,
                                 const QString& text)
{
    QDomElement element = appendXmlElement(document, parent, tag);
    // The element is already in the tree; the text goes in through its handle.
    appendXmlText(document, element, text);
    return element;
}

QDomElement appendXmlNumberElement(QDomDocument& document, const QDomNode& parent, const QString& tag, int value)
{
    return appendXmlTextElement(document, parent, tag, QString::number(value));
}

QDomElement appendXmlDateTimeElement(QDomDocument& document, const QDomNode& parent, const QString& tag,
                                     const QDateTime& dateTime)
{
    // Converted to UTC first, so the text ends in "Z": 12:00:00 at +02:00 is written as 10:00:00Z.
    // An invalid date-time still gets its element, with an empty text.
    const QString text = dateTime.isValid() ? dateTime.toUTC().toString(Qt::ISODate) : QString();
    return appendXmlTextElement(document, parent, tag, text);
}

// Each call adds a text node of its own and does not merge it with an earlier one. elementText
// reads just the first child, so a text added in two calls is read back in part while it stays in
// this tree.
QDomText appendXmlText(QDomDocument& document, const QDomNode& node, const QString& text)
{
    QDomText textNode = document.createTextNode(xmlSafeText(text));
    QDomNode target = node;
    target.appendChild(textNode);
    return textNode;
}

void setXmlAttribute(QDomElement& element, const QString& name, const QString& value)
{
    element.setAttribute(name, xmlSafeText(value));
}

QByteArray xmlDocumentBytes(const QDomDocument& document, const QString& encoding, XmlDocumentType documentType)
{
    QTextCodec* codec = QTextCodec::codecForName(encoding.toLatin1());
    QString encodingName = encoding;
    // Codec and name change together, or the declaration would name an encoding the bytes are not
    // in.
    if (!codec) {
        qCWarning(Core::lcXml) << "xmlDocumentBytes: unknown encoding" << encoding << "- writing UTF-8";
        codec = QTextCodec::codecForMib(106);
        encodingName = QStringLiteral("UTF-8");
    }

    const QString declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n").arg(encodingName);
    if (codec->mibEnum() == 106) {
        // Written as UTF-8 bytes straight away: large documents skip a UTF-16 copy and its conversion.
        QByteArray bytes;
        {
            // The stream holds output back until it is flushed; the block ends its life, and so
            // flushes it, before bytes is read.
            QTextStream stream(&bytes, QIODevice::WriteOnly);
            stream.setCodec(codec);
            document.save(stream, 4);
        }
        auto dropLeadingBytes = [&bytes](const char* start) {
            if (!bytes.startsWith(start))
                return;
            const int end = bytes.indexOf('\n');
            bytes.remove(0, end < 0 ? bytes.size() : end + 1);
        };
        // The declaration goes first: the document type line is found only once it stands at the
        // very start.
        dropLeadingBytes("<?xml");
        if (documentType == XmlDocumentType::Omit)
            dropLeadingBytes("<!DOCTYPE");
        return bytes.prepend(declaration.toUtf8());
    }

    // Other encodings need the text as a string, because encode must find the characters the codec
    // lacks before converting.
    QString body = document.toString(4);
    // The declaration is ours; the document type line only when the caller wants it.
    auto dropLeadingLine = [&body](const QString& start) {
        if (!body.startsWith(start))
            return;
        const int end = body.indexOf(QLatin1Char('\n'));
        body = end < 0 ? QString() : body.mid(end + 1);
    };
    dropLeadingLine(QStringLiteral("<?xml"));
    if (documentType == XmlDocumentType::Omit)
        dropLeadingLine(QStringLiteral("<!DOCTYPE"));

    return encode(declaration + body, codec);
}
