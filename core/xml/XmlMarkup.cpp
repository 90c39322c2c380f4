/*
 * Picks the codec of a document and checks its decoded text in one forward scan that builds no
 * tree. xmlMarkupFits makes a fresh XmlMarkupScan for each call; fits() walks to the next "<" or
 * "&" and hands over to markup() or reference(), which move m_at onward. The steps answer Go, Stop
 * or Fault: Stop leaves the rest to the parser and still counts as fitting, while Fault makes the
 * result false. On the way, references past U+FFFF are replaced in the resolved text, which fits()
 * completes at the end.
 */
#include "core/xml/XmlMarkup.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTextCodec>
#include <QtCore/QVarLengthArray>

#include <algorithm>

QTextCodec* xmlTextCodec(const QByteArray& bytes)
{
    // A byte-order mark wins over whatever the declaration says; with nullptr as the default, null
    // comes back when there is no mark.
    if (QTextCodec* marked = QTextCodec::codecForUtfText(bytes, nullptr))
        return marked;
    // The length is given because the literal holds NUL bytes: as a plain C string it would end
    // after "<".
    if (bytes.startsWith(QByteArray("<\0?\0", 4)))
        return QTextCodec::codecForName("UTF-16LE");
    if (bytes.startsWith(QByteArray("\0<\0?", 4)))
        return QTextCodec::codecForName("UTF-16BE");
    if (bytes.startsWith("<?xml")) {
        // "[^>]*" keeps the match inside the declaration. From encoding="ISO-8859-1" it captures
        // ISO-8859-1.
        static const QRegularExpression declared(
            QStringLiteral("^<\\?xml[^>]*\\sencoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)"));
        // Latin-1 maps each byte to one character, so this decoding cannot fail whatever follows
        // the declaration. An encoding named beyond the first 256 bytes is not seen, and UTF-8 is
        // taken.
        const QRegularExpressionMatch match = declared.match(QString::fromLatin1(bytes.left(256)));
        if (match.hasMatch())
            return QTextCodec::codecForName(match.captured(1).toLatin1());
    }
    return QTextCodec::codecForName("UTF-8");
}

namespace {

namespace XmlMarkupRules {

// Narrower than QChar::isSpace, which also takes characters such as U+00A0 that do not separate
// anything in XML.
bool isXmlSpace(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// The characters a document may hold.
bool isXmlCharacter(uint c)
{
    // Judges the values of character references: 0, the surrogates and the 0x110000 at which
    // reference() caps a value all fall outside these ranges.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
        || (c >= 0x10000 && c <= 0x10FFFF);
}

// The characters a name begins with and those it goes on with, as XML 1.0 (fifth edition) has them.
bool isNameStartCharacter(uint c)
{
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
    // The gaps are meant: 0xD7 and 0xF7, the multiplication and division signs, are not letters.
    return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF)
        || (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D)
        || (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF)
        || (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool isNameCharacter(uint c)
{
    // Digits, "-" and "." may follow but not begin a name: "a-1" is a name, "-a" is not.
    return isNameStartCharacter(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7
        || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

bool isXmlName(QStringView name)
{
    bool first = true;
    for (int i = 0; i < name.size(); ++i) {
        uint c = name.at(i).unicode();
        // A pair is judged as one code point. A lone surrogate keeps its own value, which is in
        // none of the name ranges, so the name is refused.
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && QChar::isLowSurrogate(name.at(i + 1).unicode())) {
            c = QChar::surrogateToUcs4(char16_t(c), name.at(i + 1).unicode());
            ++i;
        }
        if (!(first ? isNameStartCharacter(c) : isNameCharacter(c)))
            return false;
        first = false;
    }
    // first is still true only when the loop did not run, so an empty name is no name.
    return !first;
}

// One pass over the text: markup that holds no references (comments, character data sections,
// processing instructions, the document type) is passed over, tags and references are checked.
class XmlMarkupScan
{
public:
    // Keeps a view, not a copy: the text must outlive the scan, and the names collected from a tag
    // are views into it too. fault and resolved may both be null.
    XmlMarkupScan(QStringView text, XmlMarkupFault* fault, QString* resolved)
        : m_text(text)
        , m_fault(fault)
        , m_resolved(resolved)
    {}

    bool fits()
    {
        const int size = int(m_text.size());
        Step step = Step::Go;
        while (m_at < size && step == Step::Go) {
            const QChar c = m_text.at(m_at);
            if (c == QLatin1Char('<'))
                step = markup();
            else if (c == QLatin1Char('&'))
                step = reference();
            else
                ++m_at;
        }
        // Stop passes as fitting, because the parser will refuse that text itself.
        if (step == Step::Fault)
            return false;
        // Adds what follows the last replaced reference, also after a Stop. After a Fault this is
        // not reached, so the resolved text is whole only when the result is true.
        if (m_resolving)
            m_resolved->append(m_text.mid(m_copied));
        return true;
    }

private:
    // Go on, stop checking (the parser refuses what follows), or refuse.
    enum class Step { Go, Stop, Fault };

    Step refuse(int at, const QString& message)
    {
        if (m_fault) {
            const QStringView before = m_text.left(at);
            const int lineStart = int(before.lastIndexOf(QLatin1Char('\n'))) + 1;
            m_fault->message = message;
            m_fault->line = int(before.count(QLatin1Char('\n'))) + 1;
            m_fault->column = at - lineStart + 1;
        }
        return Step::Fault;
    }

    bool startsWithAt(QLatin1String what) const { return m_text.mid(m_at).startsWith(what); }

    // Past the next `end`, or stop where there is none.
    Step passOver(int from, QLatin1String end)
    {
        // from lies past the opening mark, so "<!-->" does not close itself with its own dashes.
        const qsizetype found = m_text.indexOf(end, from);
        if (found < 0)
            return Step::Stop;
        m_at = int(found) + end.size();
        return Step::Go;
    }

    void passSpace()
    {
        while (m_at < m_text.size() && isXmlSpace(m_text.at(m_at)))
            ++m_at;
    }

    // The run of characters from m_at up to the next that ends a name in a tag.
    QStringView nameRun()
    {
        // Ends at delimiters rather than at the first character a name may not hold. That way
        // "b~c" reaches name() whole and is refused as one name.
        const int from = m_at;
        while (m_at < m_text.size()) {
            const QChar c = m_text.at(m_at);
            if (isXmlSpace(c) || c == QLatin1Char('=') || c == QLatin1Char('>') || c == QLatin1Char('/')
                || c == QLatin1Char('<') || c == QLatin1Char('"') || c == QLatin1Char('\''))
                break;
            ++m_at;
        }
        return m_text.mid(from, m_at - from);
    }

    // An empty run, as in "<>", is malformed markup the parser refuses, so it stops the scan; a
    // run that is there but is no XML name is a fault. what goes into the message, where the name
    // is cut to 64 units.
    Step name(QStringView run, int at, const char* what)
    {
        if (run.isEmpty())
            return Step::Stop;
        if (isXmlName(run))
            return Step::Go;
        return refuse(
            at,
            QStringLiteral("the %1 name \"%2\" is not an XML name").arg(QLatin1String(what), run.left(64).toString()));
    }

    Step markup()
    {
        // The order matters: comments and character data sections also begin with "<!" and would
        // otherwise be taken for a document type. An "&" inside them is plain text, so they are
        // skipped whole.
        if (startsWithAt(QLatin1String("<!--")))
            return passOver(m_at + 4, QLatin1String("-->"));
        if (startsWithAt(QLatin1String("<![CDATA[")))
            return passOver(m_at + 9, QLatin1String("]]>"));
        if (startsWithAt(QLatin1String("<?")))
            return passOver(m_at + 2, QLatin1String("?>"));
        if (startsWithAt(QLatin1String("<!")))
            return documentType();
        if (startsWithAt(QLatin1String("</"))) {
            // Only the form of the closing tag is checked. No stack of open elements is kept, so
            // whether it matches its start tag is left to the parser.
            m_at += 2;
            const int at = m_at;
            const Step named = name(nameRun(), at, "element");
            if (named != Step::Go)
                return named;
            passSpace();
            if (m_at >= m_text.size() || m_text.at(m_at) != QLatin1Char('>'))
                return Step::Stop;
            ++m_at;
            return Step::Go;
        }
        return startTag();
    }

    // The document type up to its closing ">", past quoted texts, comments and the brackets of its
    // internal subset.
    Step documentType()
    {
        // From here on a named reference may be to an entity declared in this document type, so
        // reference() lets it pass.
        m_documentType = true;
        // Counts open brackets, so a ">" inside the internal subset does not end the document
        // type. In "<!DOCTYPE a [<!ELEMENT a ANY>]>" the first ">" is met at depth 1 and passed,
        // the last at depth 0 ends it.
        int depth = 0;
        for (int at = m_at + 2; at < m_text.size(); ++at) {
            const QChar c = m_text.at(at);
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                const qsizetype close = m_text.indexOf(c, at + 1);
                if (close < 0)
                    return Step::Stop;
                // Left on the closing quote; the loop's own step moves past it.
                at = int(close);
            } else if (c == QLatin1Char('<') && m_text.mid(at).startsWith(QLatin1String("<!--"))) {
                const qsizetype close = m_text.indexOf(QLatin1String("-->"), at + 4);
                if (close < 0)
                    return Step::Stop;
                // On the ">" of "-->", again for the loop to step past.
                at = int(close) + 2;
            } else if (c == QLatin1Char('[')) {
                ++depth;
            } else if (c == QLatin1Char(']')) {
                --depth;
            } else if (c == QLatin1Char('>') && depth <= 0) {
                m_at = at + 1;
                return Step::Go;
            }
        }
        return Step::Stop;
    }

    bool repeated(QStringView name)
    {
        // Tags hold a few attributes: a look at each is quicker than hashing, up to a hostile many.
        if (m_names.size() < 32) {
            for (const QStringView seen : m_names) {
                if (seen == name)
                    return true;
            }
            // The array has room for 32 names inside the scan object, so a tag with no more than
            // that needs no heap memory here.
            m_names.append(name);
            return false;
        }
        // Runs once for a tag, when its 33rd attribute comes: the first 32 names go into the set,
        // so a later repeat of one of them is still found. From then on names are added to the set
        // alone.
        if (m_nameSet.isEmpty()) {
            for (const QStringView seen : m_names)
                m_nameSet.insert(seen);
        }
        if (m_nameSet.contains(name))
            return true;
        m_nameSet.insert(name);
        return false;
    }

    Step startTag()
    {
        const int at = ++m_at;
        Step step = name(nameRun(), at, "element");
        // Both containers are shared by all tags of the scan, and a name may be repeated only
        // within one tag, so each tag starts with them empty.
        m_names.clear();
        m_nameSet.clear();
        const int size = int(m_text.size());
        while (step == Step::Go) {
            passSpace();
            if (m_at >= size)
                return Step::Stop;
            const QChar c = m_text.at(m_at);
            // A "/" ends the tag only with ">" right after it. A lone "/" gives an empty name run
            // below, which stops the scan.
            if (c == QLatin1Char('>')
                || (c == QLatin1Char('/') && m_at + 1 < size && m_text.at(m_at + 1) == QLatin1Char('>'))) {
                m_at += c == QLatin1Char('>') ? 1 : 2;
                return Step::Go;
            }
            const int attributeAt = m_at;
            const QStringView attribute = nameRun();
            step = name(attribute, attributeAt, "attribute");
            if (step != Step::Go)
                return step;
            // Asked before the value is read, so the fault points at the second name: in <a b="1"
            // b="2"> at the second b.
            if (repeated(attribute))
                return refuse(attributeAt,
                              QStringLiteral("the attribute \"%1\" is given twice").arg(attribute.toString()));
            passSpace();
            if (m_at >= size || m_text.at(m_at) != QLatin1Char('='))
                return Step::Stop;
            ++m_at;
            passSpace();
            if (m_at >= size || (m_text.at(m_at) != QLatin1Char('"') && m_text.at(m_at) != QLatin1Char('\'')))
                return Step::Stop;
            // Only the same quote closes the value, so the other kind may stand inside it.
            const QChar quote = m_text.at(m_at++);
            while (step == Step::Go) {
                // An unclosed value or a bare "<" in one is not well formed, which the parser
                // refuses.
                if (m_at >= size || m_text.at(m_at) == QLatin1Char('<'))
                    return Step::Stop;
                const QChar v = m_text.at(m_at);
                if (v == quote) {
                    ++m_at;
                    // Leaves only the loop over the value; step is still Go, so the tag goes on.
                    break;
                }
                // The same check as in content, so references in values are replaced in the
                // resolved text too.
                if (v == QLatin1Char('&'))
                    step = reference();
                else
                    ++m_at;
            }
            // In a="1"b="2" the b directly after the quote is a fault, though each attribute is
            // well written. At the end of the text there is nothing to judge, and the next round
            // stops.
            if (step == Step::Go && m_at < size && !isXmlSpace(m_text.at(m_at)) && m_text.at(m_at) != QLatin1Char('>')
                && m_text.at(m_at) != QLatin1Char('/'))
                return refuse(m_at,
                              QStringLiteral("the attribute after \"%1\" is not set apart by a blank")
                                  .arg(attribute.left(64).toString()));
        }
        return step;
    }

    // At an "&": a reference to an entity XML itself defines is the parser's to read, one to any other
    // is refused where no document type could declare it (Qt's parsers drop it from the text); a
    // character reference must be digits closed by ";" and name a character XML allows.
    Step reference()
    {
        const int size = int(m_text.size());
        const int at = m_at;
        if (at + 1 >= size || m_text.at(at + 1) != QLatin1Char('#')) {
            // Only the "&" is passed; the characters of the name are then walked as ordinary text
            // by the caller. This puts m_at past the "&" on every way out of this branch that goes
            // on.
            ++m_at;
            // Up to the ";" that closes the name: a run no "&" is in, so no character is looked at twice.
            int close = at + 1;
            // Quotes end the run as well, so inside an attribute value the look ahead cannot leave
            // the value.
            while (close < size && !isXmlSpace(m_text.at(close))) {
                const QChar c = m_text.at(close);
                if (c == QLatin1Char(';') || c == QLatin1Char('&') || c == QLatin1Char('<') || c == QLatin1Char('>')
                    || c == QLatin1Char('"') || c == QLatin1Char('\''))
                    break;
                ++close;
            }
            // Without its ";" this is malformed rather than undeclared, and is left to the parser.
            if (m_documentType || close >= size || m_text.at(close) != QLatin1Char(';'))
                return Step::Go;
            const QStringView entity = m_text.mid(at + 1, close - at - 1);
            if (!isXmlName(entity))
                return Step::Go;
            for (const QLatin1String defined : {QLatin1String("amp"), QLatin1String("lt"), QLatin1String("gt"),
                                                QLatin1String("quot"), QLatin1String("apos")}) {
                if (entity == defined)
                    return Step::Go;
            }
            return refuse(at,
                          QStringLiteral("the reference \"&%1;\" names an entity no document type declares")
                              .arg(entity.left(64).toString()));
        }
        int digit = at + 2;
        // Only a small "x" marks hexadecimal, as XML has it: in "&#X41;" the "X" is no decimal
        // digit, so the reference is refused as having none.
        const bool hex = digit < size && m_text.at(digit) == QLatin1Char('x');
        if (hex)
            ++digit;
        const uint base = hex ? 16 : 10;
        uint value = 0;
        // Counted apart from the value, because "&#;" and "&#0;" both leave 0 but break different
        // rules.
        int digits = 0;
        for (; digit < size; ++digit, ++digits) {
            const int number = xmlReferenceDigit(m_text.at(digit), base);
            if (number < 0)
                break;
            // Past the last character every value is as wrong: it stays there rather than overflow.
            value = std::min<uint>(value * base + uint(number), 0x110000);
        }
        // The reference as far as it was read, with the character that ended it, cut to 24 units
        // for the message.
        const QString written = m_text.mid(at, std::min(digit + 1, size) - at).left(24).toString();
        if (digits == 0 || digit >= size || m_text.at(digit) != QLatin1Char(';'))
            return refuse(at,
                          QStringLiteral("the character reference \"%1\" is not digits closed by \";\"").arg(written));
        if (!isXmlCharacter(value))
            return refuse(
                at, QStringLiteral("the character reference \"%1\" names a character XML does not allow").arg(written));
        m_at = digit + 1;
        // References up to U+FFFF stay as written. Replacing them could change the markup: "&#60;"
        // would become a real "<".
        if (value > 0xFFFF && m_resolved) {
            // The resolved text is begun only at the first such reference. Until then it stays
            // null, which is how readXMLFile knows to parse the original bytes.
            if (!m_resolving) {
                m_resolving = true;
                *m_resolved = QString();
                // Enough for the whole result, since a replacement shortens the text: even
                // "&#65536;" takes 8 units and becomes 2.
                m_resolved->reserve(int(m_text.size()));
            }
            // Takes over the untouched text since the last replacement. For "a&#x1F600;b", at is 1
            // and m_at is now 10: "a" is copied, then U+D83D and U+DE00, and fits() later adds "b"
            // from 10.
            m_resolved->append(m_text.mid(m_copied, at - m_copied));
            m_resolved->append(QChar(QChar::highSurrogate(value)));
            m_resolved->append(QChar(QChar::lowSurrogate(value)));
            m_copied = m_at;
        }
        return Step::Go;
    }

    const QStringView m_text;
    XmlMarkupFault* const m_fault;
    QString* const m_resolved;
    // Index of the next UTF-16 unit to look at; a step that answers Go leaves it past what was
    // read.
    int m_at = 0;
    bool m_resolving = false;
    bool m_documentType = false;
    // Text before this index is already in m_resolved once m_resolving is set; it moves only when
    // a reference is replaced.
    int m_copied = 0;
    QVarLengthArray<QStringView, 32> m_names;
    // Stays empty until a tag has more attributes than m_names may hold.
    QSet<QStringView> m_nameSet;
};

} // namespace XmlMarkupRules

} // namespace

// Takes ASCII digits only, unlike QChar::digitValue, which also accepts the decimal digits of
// other scripts. "B" gives 1 + 10 = 11 in base 16 and -1 in base 10.
int xmlReferenceDigit(QChar c, uint base)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (base == 16 && u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (base == 16 && u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

bool xmlMarkupFits(QStringView text, XmlMarkupFault* fault, QString* resolved)
{
    // Cleared before the scan, so a string the caller uses again does not carry an earlier result.
    // fault is written only when the answer is false and otherwise keeps what it held.
    if (resolved)
        *resolved = QString();
    return XmlMarkupRules::XmlMarkupScan(text, fault, resolved).fits();
}
