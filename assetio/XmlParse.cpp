#include "assetio/XmlParse.h"

#include "assetio/AssetIOLogging.h"
#include "core/xml/XmlMarkup.h"
#include "core/xml/XmlReaders.h"

#include <QtCore/QDebug>
#include <QtCore/QTextCodec>
#include <QtCore/QXmlStreamReader>

namespace AssetIO {

namespace {

// Deeper documents are refused before the DOM parser sees them: building and freeing a tree that
// deep recurses once per level and ends the program on its stack.
constexpr int deepestXmlNesting = 1024;
// A tree and the records made from it take about a kilobyte per element, so the elements a document
// may hold are bounded before the tree is built: a million, and beyond that one for every 20 bytes.
// The program's own exports, indented four blanks a level, spend about 40 bytes on an element (log
// entries of empty fields 39.6), so every one of them reads back whatever its size; a document of
// elements twice as dense is what none of its exporters writes.
constexpr qint64 leastXmlElements = 1000000;
constexpr qint64 bytesPerXmlElement = 20;

bool refuseXml(XmlParseError& error, const QString& message, qint64 line, qint64 column)
{
    error.message = message;
    error.line = int(line);
    error.column = int(column);
    return false;
}

// Every character is one XML allows: the parsers would read a NUL, a control character or bytes
// that are not of the document's encoding as some other character (U+FFFD) without a word.
bool xmlCharactersFit(const QByteArray& bytes, QString& text, XmlParseError& error, QTextCodec*& codec)
{
    codec = xmlTextCodec(bytes);
    if (!codec)
        return true;
    // Undecodable bytes come back as NUL characters, which XML never holds, so one pass finds both.
    QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
    text = codec->toUnicode(bytes.constData(), bytes.size(), &state);
    int line = 1;
    int lineStart = 0;
    for (int i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\n') {
            ++line;
            lineStart = i + 1;
            continue;
        }
        bool allowed = (c >= 0x20 || c == u'\t' || c == u'\r') && c != 0xFFFE && c != 0xFFFF;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode()))
            ++i;
        else if (QChar::isSurrogate(c))
            allowed = false;
        if (allowed)
            continue;
        QString what;
        if (c == 0) {
            // Told apart by decoding again with replacement characters in the same places.
            const QString replaced = state.invalidChars == 0 ? QString() : codec->toUnicode(bytes);
            const bool nul = state.invalidChars == 0 || (i < replaced.size() && replaced.at(i) == QChar(0));
            what = nul ? QStringLiteral("a NUL character")
                       : QStringLiteral("bytes that are not valid %1").arg(QString::fromLatin1(codec->name()));
        } else {
            what = QStringLiteral("the character U+%1, which XML does not allow")
                       .arg(QString::number(int(c), 16).toUpper().rightJustified(4, QLatin1Char('0')));
        }
        return refuseXml(error, QStringLiteral("the text holds %1").arg(what), line, i - lineStart + 1);
    }
    return true;
}

// Whether one pass over the characters proves the nesting and element bounds and that no entity
// is declared, where the stream reader's pass below would take ten times as long. It proves them only
// for a document whose every "<" opens an element's start or end tag (no document type, comment,
// character data section or processing instruction but the declaration at its start): there it sees
// each tag the parser sees, in the same order, so that its depth is the parser's, also up to the
// first fault of a document that is not well formed. Anything else, and a document past a bound, is
// left to the stream reader, which tells the fault and its place.
// streamable tells whether the XmlTree reads the document as the DOM parser does. Where the two
// parsers differ the document goes to the DOM parser: a carriage return, which the DOM parser keeps
// and the stream reader turns into a line feed; a tab, line feed or carriage return in a quoted value,
// which the stream reader turns into a blank; the references the stream reader lets through and the
// DOM parser refuses; a
// character past ASCII in a tag outside quotes, where the two take other characters for names and blanks.
bool xmlPlainlyWithinBounds(const QString& text, qint64 mostElements, bool& streamable)
{
    const QChar* const characters = text.constData();
    const int size = text.size();
    // Whether characters[at], an "&", begins anything but one of the five named references or a
    // reference to a character of at most eight digits, closed at once by ";": the stream reader lets
    // through some references that the DOM parser refuses.
    const auto awkwardReference = [&text, characters, size](int at) {
        for (const QLatin1String named : {QLatin1String("&amp;"), QLatin1String("&lt;"), QLatin1String("&gt;"),
                                          QLatin1String("&quot;"), QLatin1String("&apos;")}) {
            if (text.midRef(at, named.size()) == named)
                return false;
        }
        if (at + 2 >= size || characters[at + 1] != QLatin1Char('#'))
            return true;
        int digit = at + 2;
        const bool hex = characters[digit] == QLatin1Char('x');
        if (hex)
            ++digit;
        const uint base = hex ? 16 : 10;
        uint value = 0;
        int digits = 0;
        for (; digit < size && digits <= 8; ++digit, ++digits) {
            const int number = xmlReferenceDigit(characters[digit], base);
            if (number < 0)
                break;
            value = value * base + uint(number);
        }
        return digits == 0 || digits > 8 || digit >= size || characters[digit] != QLatin1Char(';') || value > 0x10FFFF;
    };
    int at = 0;
    if (text.startsWith(QLatin1String("<?xml"))) {
        at = text.indexOf(QLatin1String("?>"));
        if (at < 0)
            return false;
        at += 2;
    }
    int depth = 0;
    qint64 elements = 0;
    for (; at < size; ++at) {
        if (characters[at] != QLatin1Char('<')) {
            if (characters[at] == QLatin1Char('\r') || (characters[at] == QLatin1Char('&') && awkwardReference(at)))
                streamable = false;
            continue;
        }
        if (++at >= size)
            return false;
        if (characters[at] == QLatin1Char('/')) {
            --depth;
            for (int inTag = at + 1;
                 inTag < size && characters[inTag] != QLatin1Char('>') && characters[inTag] != QLatin1Char('<');
                 ++inTag) {
                if (characters[inTag].unicode() > 0x7F)
                    streamable = false;
            }
            continue;
        }
        if (characters[at] == QLatin1Char('!') || characters[at] == QLatin1Char('?'))
            return false;
        // A start tag ends at the first ">" outside its attributes' quotes; no "<" stands in it.
        QChar quote;
        for (; at < size; ++at) {
            const QChar c = characters[at];
            if (c == QLatin1Char('<'))
                return false;
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                else if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r')
                         || (c == QLatin1Char('&') && awkwardReference(at)))
                    streamable = false;
            } else if (c == QLatin1Char('\r') || c.unicode() > 0x7F) {
                streamable = false;
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (c == QLatin1Char('>')) {
                break;
            }
        }
        if (at >= size)
            return false;
        // An empty element stands a level deeper too, as the stream reader counts it.
        if (++elements > mostElements || depth + 1 > deepestXmlNesting)
            return false;
        if (characters[at - 1] != QLatin1Char('/'))
            ++depth;
    }
    return true;
}

// plain, when given, tells whether the document is one for the XmlTree; resolved, when given, gets the
// text for the DOM parser where it differs from the bytes (see xmlMarkupFits).
bool xmlFits(const QByteArray& bytes, XmlParseError& error, bool* plain = nullptr, QString* resolved = nullptr)
{
    QString text;
    QTextCodec* codec = nullptr;
    if (!xmlCharactersFit(bytes, text, error, codec))
        return false;
    XmlMarkupFault fault;
    if (!xmlMarkupFits(QStringView(text).mid(text.startsWith(QChar(0xFEFF)) ? 1 : 0), &fault, resolved))
        return refuseXml(error, fault.message, fault.line, fault.column);
    const qint64 mostElements = qMax(leastXmlElements, bytes.size() / bytesPerXmlElement);
    bool streamable = codec && codec->mibEnum() == 106;
    if (xmlPlainlyWithinBounds(text, mostElements, streamable)) {
        if (plain)
            *plain = streamable;
        return true;
    }
    // These files never declare entities; a declared one used many times (a few kilobytes of
    // declaration and references) expands to gigabytes in the parsers, so none is read.
    const auto refuseEntities = [&error](qint64 line, qint64 column) {
        return refuseXml(error, QStringLiteral("entity declarations are not accepted"), line, column);
    };
    QXmlStreamReader reader(bytes);
    bool inRoot = false;
    int depth = 0;
    qint64 elements = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (xmlDeclaresEntities(reader))
            return refuseEntities(reader.lineNumber(), reader.columnNumber());
        if (token == QXmlStreamReader::StartElement) {
            inRoot = true;
            if (++depth > deepestXmlNesting)
                return refuseXml(error, QStringLiteral("elements nested deeper than %1 levels").arg(deepestXmlNesting),
                                 reader.lineNumber(), reader.columnNumber());
            if (++elements > mostElements)
                return refuseXml(error, QStringLiteral("more than %1 elements").arg(mostElements), reader.lineNumber(),
                                 reader.columnNumber());
        }
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    // A document type this reader gave up on before the root is still no place for entities.
    if (reader.hasError() && !inRoot && text.contains(QLatin1String("<!ENTITY")))
        return refuseEntities(reader.lineNumber(), reader.columnNumber());
    // Other faults are the DOM parser's to report.
    return true;
}

} // namespace

bool xmlReadable(const QByteArray& bytes, XmlParseError* error)
{
    XmlParseError found;
    const bool fits = xmlFits(bytes, found);
    if (error)
        *error = found;
    return fits;
}

namespace {

// The DOM road of readXmlDocument and readXml, once the bounds are judged.
bool readFittingXmlDocument(QDomDocument& document, const QByteArray& bytes, const QString& resolved, bool fits,
                            XmlParseError found, XmlParseError* error)
{
    if (fits
        && (resolved.isNull() ? document.setContent(bytes, false, &found.message, &found.line, &found.column)
                              : document.setContent(resolved, false, &found.message, &found.line, &found.column))) {
        if (error)
            *error = XmlParseError();
        return true;
    }
    if (found.message.isEmpty())
        found.message = QStringLiteral("unreadable XML");
    qCWarning(lcImport).noquote() << "readXMLFile:" << found.message
                                  << QStringLiteral("(%1,%2)").arg(found.line).arg(found.column);
    if (error)
        *error = found;
    return false;
}

} // namespace

bool readXmlDocument(QDomDocument& document, const QByteArray& bytes, XmlParseError* error)
{
    XmlParseError found;
    QString resolved;
    const bool fits = xmlFits(bytes, found, nullptr, &resolved);
    return readFittingXmlDocument(document, bytes, resolved, fits, found, error);
}

bool readXml(const QByteArray& bytes, XmlTree& tree, QDomDocument& document, XmlParseError* error)
{
    XmlParseError found;
    bool plain = false;
    QString resolved;
    const bool fits = xmlFits(bytes, found, &plain, &resolved);
    if (fits && plain && tree.read(bytes)) {
        if (error)
            *error = XmlParseError();
        return true;
    }
    return readFittingXmlDocument(document, bytes, resolved, fits, found, error);
}

} // namespace AssetIO
