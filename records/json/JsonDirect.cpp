#include "records/json/JsonDirect.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonValue>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUuid>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace Records::JsonDirect {

namespace {

// As deep as the document model goes: deeper text is refused by both.
constexpr int MaxDirectDepth = 1024;
// Integers up to this size are carried exactly by a double; the document model writes larger ones
// through its own double formatting.
constexpr double MaxExactInteger = 9007199254740992.0;

// The keys of records repeat from one object to the next: each thread keeps the texts of the keys
// it read last, so that a repeated key shares one string instead of allocating its own.
class KeyCache
{
public:
    // The slot stays valid until the next call on this thread.
    const QString& get(const char* text, int length)
    {
        quint32 hash = 2166136261u;
        for (int i = 0; i < length; ++i)
            hash = (hash ^ static_cast<unsigned char>(text[i])) * 16777619u;
        QString& slot = m_slots[hash % SlotCount];
        if (slot.size() != length || slot != QLatin1String(text, length))
            slot = QString::fromLatin1(text, length);
        return slot;
    }

    static constexpr int MaxCachedKeyLength = 48;

private:
    static constexpr quint32 SlotCount = 509;
    QString m_slots[SlotCount];
};

KeyCache& keyCache()
{
    thread_local KeyCache cache;
    return cache;
}

// QString::fromUtf8 drops a byte-order mark at the start of what it is given (as the model does at the
// start of a string without escapes), where in a string it is a character like any other.
void appendUtf8KeepingMarks(QString& text, const char* run, int length)
{
    while (length >= 3 && std::memcmp(run, "\xef\xbb\xbf", 3) == 0) {
        text += QChar(0xFEFF);
        run += 3;
        length -= 3;
    }
    text += QString::fromUtf8(run, length);
}

// Lenient is a parameter of the type, so that the strict reading, the common one, pays for no test of it.
template <bool Lenient> class DirectReader
{
public:
    DirectReader(const char* begin, const char* end)
        : m_p(begin)
        , m_end(end)
    {}

    bool document(QVariant& value)
    {
        if (!readValue(value))
            return false;
        skipSpace();
        return m_p == m_end;
    }

private:
    const char* m_p;
    const char* m_end;
    int m_depth = 0;

    void skipSpace()
    {
        while (m_p < m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t'))
            ++m_p;
    }

    bool literal(const char* word, int length)
    {
        if (m_end - m_p < length || std::memcmp(m_p, word, size_t(length)) != 0)
            return false;
        m_p += length;
        return true;
    }

    bool readValue(QVariant& value)
    {
        skipSpace();
        if (m_p >= m_end)
            return false;
        switch (*m_p) {
        case '{':
            return readObject(value);
        case '[':
            return readArray(value);
        case '"':
            // Read into the variant's own string: no copy to share and release.
            value = QVariant(QString());
            return readString(*static_cast<QString*>(value.data()));
        case 't':
            value = QVariant(true);
            return literal("true", 4);
        case 'f':
            value = QVariant(false);
            return literal("false", 5);
        case 'n':
            value = QVariant::fromValue(nullptr);
            return literal("null", 4);
        default:
            return readNumber(value);
        }
    }

    bool readObject(QVariant& value)
    {
        if (++m_depth > MaxDirectDepth)
            return false;
        ++m_p;
        // Filled in place: the members are read straight into their nodes.
        value = QVariant(QVariantMap());
        QVariantMap& map = *static_cast<QVariantMap*>(value.data());
        const QString* lastKey = nullptr;
        QString ownKey;
        skipSpace();
        if (m_p < m_end && *m_p == '}') {
            ++m_p;
        } else {
            for (;;) {
                skipSpace();
                if (m_p >= m_end || *m_p != '"')
                    return false;
                // The cached text lasts until the next key is read, so it goes into the map first.
                const QString* key = readKey(ownKey);
                if (!key)
                    return false;
                skipSpace();
                if (m_p >= m_end || *m_p != ':')
                    return false;
                ++m_p;
                // Keys mostly come in order (every writer of maps writes them so): then the new
                // node goes at the end without a search. A repeated key keeps its last value,
                // whatever the count, as most readers take it.
                QVariant* member = nullptr;
                if (!lastKey || *lastKey < *key) {
                    const auto node = map.insert(map.cend(), *key, QVariant());
                    lastKey = &node.key();
                    member = &node.value();
                } else {
                    member = &map.insert(*key, QVariant()).value();
                }
                if (!readValue(*member))
                    return false;
                skipSpace();
                if (m_p >= m_end)
                    return false;
                if (*m_p == ',') {
                    ++m_p;
                    continue;
                }
                if (*m_p != '}')
                    return false;
                ++m_p;
                break;
            }
        }
        --m_depth;
        return true;
    }

    bool readArray(QVariant& value)
    {
        if (++m_depth > MaxDirectDepth)
            return false;
        ++m_p;
        value = QVariant(QVariantList());
        QVariantList& list = *static_cast<QVariantList*>(value.data());
        skipSpace();
        if (m_p < m_end && *m_p == ']') {
            ++m_p;
        } else {
            for (;;) {
                list.append(QVariant());
                if (!readValue(list.last()))
                    return false;
                skipSpace();
                if (m_p >= m_end)
                    return false;
                if (*m_p == ',') {
                    ++m_p;
                    continue;
                }
                if (*m_p != ']')
                    return false;
                ++m_p;
                break;
            }
        }
        --m_depth;
        return true;
    }

    // The length of the strict UTF-8 sequence at p (overlong forms, surrogates and code points
    // beyond U+10FFFF are not), 0 when there is none.
    static int utf8Length(const unsigned char* p, const unsigned char* end)
    {
        const unsigned char lead = p[0];
        const auto continuation = [&](int i) { return p + i < end && (p[i] & 0xC0) == 0x80; };
        if (lead >= 0xC2 && lead <= 0xDF)
            return continuation(1) ? 2 : 0;
        if (lead >= 0xE0 && lead <= 0xEF) {
            if (!continuation(1) || !continuation(2))
                return 0;
            if (lead == 0xE0 && p[1] < 0xA0)
                return 0;
            if (lead == 0xED && p[1] >= 0xA0)
                return 0;
            return 3;
        }
        if (lead >= 0xF0 && lead <= 0xF4) {
            if (!continuation(1) || !continuation(2) || !continuation(3))
                return 0;
            if (lead == 0xF0 && p[1] < 0x90)
                return 0;
            if (lead == 0xF4 && p[1] >= 0x90)
                return 0;
            return 4;
        }
        return 0;
    }

    // A raw NUL the model takes too, but it compares keys only up to one, so that "a\0b" and "a\0c" are
    // one key to it: such text stays the model's.
    static bool rawControlTaken(unsigned char c) { return Lenient && c != 0; }

    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // A key: plain ASCII keys come from the thread's cache (the pointer lasts until the next key is
    // read), any other is read into `own`. Null on a syntax error.
    const QString* readKey(QString& own)
    {
        const char* start = m_p + 1;
        const char* p = start;
        while (p < m_end && static_cast<unsigned char>(*p) >= 0x20 && static_cast<unsigned char>(*p) < 0x80 && *p != '"'
               && *p != '\\')
            ++p;
        const int length = int(p - start);
        if (p < m_end && *p == '"' && length > 0 && length <= KeyCache::MaxCachedKeyLength) {
            m_p = p + 1;
            return &keyCache().get(start, length);
        }
        return readString(own) ? &own : nullptr;
    }

    bool readString(QString& text)
    {
        ++m_p;
        const char* start = m_p;
        bool ascii = true;
        // The plain run: no escapes, which is nearly every string.
        while (m_p < m_end) {
            const auto c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                const int length = int(m_p - start);
                if (ascii) {
                    text = QString::fromLatin1(start, length);
                } else {
                    text.clear();
                    appendUtf8KeepingMarks(text, start, length);
                }
                ++m_p;
                return true;
            }
            if (c == '\\')
                break;
            if (c < 0x20 && !rawControlTaken(c))
                return false;
            if (c < 0x80) {
                ++m_p;
                continue;
            }
            const int length = utf8Length(reinterpret_cast<const unsigned char*>(m_p),
                                          reinterpret_cast<const unsigned char*>(m_end));
            if (length == 0)
                return false;
            ascii = false;
            m_p += length;
        }
        if (m_p >= m_end)
            return false;
        // Escapes follow: the run so far, then piece by piece.
        if (ascii) {
            text = QString::fromLatin1(start, int(m_p - start));
        } else {
            text.clear();
            appendUtf8KeepingMarks(text, start, int(m_p - start));
        }
        while (m_p < m_end) {
            const auto c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                ++m_p;
                return true;
            }
            if (c < 0x20 && !rawControlTaken(c))
                return false;
            if (c != '\\') {
                const char* run = m_p;
                while (m_p < m_end && *m_p != '"' && *m_p != '\\') {
                    const auto b = static_cast<unsigned char>(*m_p);
                    if (b < 0x20 && !rawControlTaken(b))
                        return false;
                    if (b < 0x80) {
                        ++m_p;
                        continue;
                    }
                    const int length = utf8Length(reinterpret_cast<const unsigned char*>(m_p),
                                                  reinterpret_cast<const unsigned char*>(m_end));
                    if (length == 0)
                        return false;
                    m_p += length;
                }
                appendUtf8KeepingMarks(text, run, int(m_p - run));
                continue;
            }
            if (m_end - m_p < 2)
                return false;
            const char escape = m_p[1];
            m_p += 2;
            switch (escape) {
            case '"':
                text += QLatin1Char('"');
                break;
            case '\\':
                text += QLatin1Char('\\');
                break;
            case '/':
                text += QLatin1Char('/');
                break;
            case 'b':
                text += QLatin1Char('\b');
                break;
            case 'f':
                text += QLatin1Char('\f');
                break;
            case 'n':
                text += QLatin1Char('\n');
                break;
            case 'r':
                text += QLatin1Char('\r');
                break;
            case 't':
                text += QLatin1Char('\t');
                break;
            case 'u': {
                if (m_end - m_p < 4)
                    return false;
                int unit = 0;
                for (int i = 0; i < 4; ++i) {
                    const int digit = hexDigit(m_p[i]);
                    if (digit < 0)
                        return false;
                    unit = unit * 16 + digit;
                }
                m_p += 4;
                // Code units as they come, unpaired surrogates too, as the document model keeps them.
                text += QChar(ushort(unit));
                break;
            }
            default:
                // The model takes the character itself; after a non-ASCII byte it reads garbage.
                if (!Lenient || static_cast<unsigned char>(escape) >= 0x80)
                    return false;
                text += QLatin1Char(escape);
                break;
            }
        }
        return false;
    }

    bool readNumber(QVariant& value)
    {
        const char* start = m_p;
        const char* p = m_p;
        if (p < m_end && *p == '-')
            ++p;
        // Leniently a number may lack the digits before or after its point, not both: the parse of
        // its text below refuses "." and "-" as the model does.
        if ((p >= m_end || *p < '0' || *p > '9') && !Lenient)
            return false;
        if (p < m_end && *p == '0') {
            ++p;
        } else {
            while (p < m_end && *p >= '0' && *p <= '9')
                ++p;
        }
        bool integral = true;
        if (p < m_end && *p == '.') {
            integral = false;
            ++p;
            const char* digits = p;
            while (p < m_end && *p >= '0' && *p <= '9')
                ++p;
            if (p == digits && !Lenient)
                return false;
        }
        if (p < m_end && (*p == 'e' || *p == 'E')) {
            integral = false;
            ++p;
            if (p < m_end && (*p == '+' || *p == '-'))
                ++p;
            const char* digits = p;
            while (p < m_end && *p >= '0' && *p <= '9')
                ++p;
            if (p == digits)
                return false;
        }
        m_p = p;
        if (integral) {
            qint64 number = 0;
            const auto parsed = std::from_chars(start, p, number);
            if (parsed.ec == std::errc() && parsed.ptr == p) {
                value = QVariant(qlonglong(number));
                return true;
            }
        }
        double number = 0;
        const auto parsed = std::from_chars(start, p, number);
        // Out of range (overflow or underflow) is the document model's to judge.
        if (parsed.ec != std::errc() || parsed.ptr != p || !std::isfinite(number))
            return false;
        // A whole number that an integer holds is read as one, as the document model does.
        if (number >= -9223372036854775808.0 && number < 9223372036854775808.0 && std::trunc(number) == number)
            value = QVariant(qlonglong(number));
        else
            value = QVariant(number);
        return true;
    }
};

// Appends to a byte array through a plain pointer: the array is grown ahead, a string at a time,
// and cut to what was written at the end.
class TextOut
{
public:
    explicit TextOut(QByteArray& text)
        : m_text(text)
        , m_size(text.size())
    {}

    // Room for count more bytes; advance() then says how many were written.
    char* room(qint64 count)
    {
        const qint64 needed = qint64(m_size) + count;
        if (needed > m_text.size()) {
            // What a byte array cannot hold fails as the array's own appends fail.
            if (needed > MaxTextSize)
                qBadAlloc();
            m_text.resize(int(qMin(qMax(needed, qint64(m_text.size()) * 2 + 256), MaxTextSize)));
        }
        return m_text.data() + m_size;
    }
    void advance(const char* end) { m_size = int(end - m_text.constData()); }
    void append(const char* bytes, int count)
    {
        std::memcpy(room(count), bytes, size_t(count));
        m_size += count;
    }
    TextOut& operator+=(char c)
    {
        *room(1) = c;
        ++m_size;
        return *this;
    }
    TextOut& operator+=(const char* word)
    {
        append(word, int(std::strlen(word)));
        return *this;
    }
    void finish() { m_text.resize(m_size); }

private:
    static constexpr qint64 MaxTextSize = std::numeric_limits<int>::max() - 64;
    QByteArray& m_text;
    int m_size;
};

char* writeHex4(char* out, ushort unit)
{
    static const char digits[] = "0123456789abcdef";
    *out++ = '\\';
    *out++ = 'u';
    *out++ = digits[(unit >> 12) & 0xF];
    *out++ = digits[(unit >> 8) & 0xF];
    *out++ = digits[(unit >> 4) & 0xF];
    *out++ = digits[unit & 0xF];
    return out;
}

void writeString(const QString& value, TextOut& text)
{
    // Six bytes a code unit at most (\uXXXX), and the quotes.
    char* out = text.room(qint64(value.size()) * 6 + 2);
    *out++ = '"';
    const ushort* src = value.utf16();
    const ushort* const end = src + value.size();
    while (src < end) {
        const ushort unit = *src++;
        if (unit >= 0x20 && unit < 0x80 && unit != '"' && unit != '\\') {
            *out++ = char(unit);
        } else if (unit < 0x80) {
            *out++ = '\\';
            switch (unit) {
            case '"':
                *out++ = '"';
                break;
            case '\\':
                *out++ = '\\';
                break;
            case '\b':
                *out++ = 'b';
                break;
            case '\f':
                *out++ = 'f';
                break;
            case '\n':
                *out++ = 'n';
                break;
            case '\r':
                *out++ = 'r';
                break;
            case '\t':
                *out++ = 't';
                break;
            default:
                out = writeHex4(out - 1, unit);
                break;
            }
        } else if (unit < 0x800) {
            *out++ = char(0xC0 | (unit >> 6));
            *out++ = char(0x80 | (unit & 0x3F));
        } else if (QChar::isHighSurrogate(unit)) {
            if (src < end && QChar::isLowSurrogate(*src)) {
                const uint code = QChar::surrogateToUcs4(unit, *src++);
                *out++ = char(0xF0 | (code >> 18));
                *out++ = char(0x80 | ((code >> 12) & 0x3F));
                *out++ = char(0x80 | ((code >> 6) & 0x3F));
                *out++ = char(0x80 | (code & 0x3F));
            } else {
                out = writeHex4(out, unit);
            }
        } else if (QChar::isLowSurrogate(unit)) {
            out = writeHex4(out, unit);
        } else {
            *out++ = char(0xE0 | (unit >> 12));
            *out++ = char(0x80 | ((unit >> 6) & 0x3F));
            *out++ = char(0x80 | (unit & 0x3F));
        }
    }
    *out++ = '"';
    text.advance(out);
}

void writeInteger(qint64 number, TextOut& text)
{
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, number);
    text.append(digits, int(written.ptr - digits));
}

void writeNumber(double number, TextOut& text)
{
    if (!std::isfinite(number)) {
        text += "null";
    } else if (std::trunc(number) == number && std::fabs(number) <= MaxExactInteger) {
        writeInteger(qint64(number), text);
    } else {
        // Fractions and very large numbers keep the document model's own formatting.
        const QByteArray wrapped = QJsonDocument(QJsonArray{QJsonValue(number)}).toJson(QJsonDocument::Compact);
        text.append(wrapped.constData() + 1, wrapped.size() - 2);
    }
}

bool writeValue(const QVariant& value, TextOut& text)
{
    switch (value.userType()) {
    case QMetaType::UnknownType:
    case QMetaType::Nullptr:
        text += "null";
        return true;
    case QMetaType::Bool:
        text += value.toBool() ? "true" : "false";
        return true;
    case QMetaType::Int:
        writeInteger(*static_cast<const int*>(value.constData()), text);
        return true;
    case QMetaType::UInt:
        writeInteger(*static_cast<const uint*>(value.constData()), text);
        return true;
    case QMetaType::LongLong: {
        // The document model carries every number as a double: larger integers go its way.
        const qint64 number = *static_cast<const qint64*>(value.constData());
        if (number >= -qint64(MaxExactInteger) && number <= qint64(MaxExactInteger))
            writeInteger(number, text);
        else
            writeNumber(double(number), text);
        return true;
    }
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        writeNumber(value.toDouble(), text);
        return true;
    case QMetaType::QString:
        writeString(*static_cast<const QString*>(value.constData()), text);
        return true;
    case QMetaType::QUuid:
        writeString(value.toUuid().toString(QUuid::WithoutBraces), text);
        return true;
    case QMetaType::QStringList: {
        const QStringList& list = *static_cast<const QStringList*>(value.constData());
        text += '[';
        for (int i = 0; i < list.size(); ++i) {
            if (i > 0)
                text += ',';
            writeString(list.at(i), text);
        }
        text += ']';
        return true;
    }
    case QMetaType::QVariantList: {
        const QVariantList& list = *static_cast<const QVariantList*>(value.constData());
        text += '[';
        for (int i = 0; i < list.size(); ++i) {
            if (i > 0)
                text += ',';
            if (!writeValue(list.at(i), text))
                return false;
        }
        text += ']';
        return true;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap& map = *static_cast<const QVariantMap*>(value.constData());
        text += '{';
        bool first = true;
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (!first)
                text += ',';
            first = false;
            writeString(it.key(), text);
            text += ':';
            if (!writeValue(it.value(), text))
                return false;
        }
        text += '}';
        return true;
    }
    default:
        return false;
    }
}

} // namespace

bool read(const QByteArray& text, QVariant& value, Syntax syntax)
{
    const char* begin = text.constData();
    const char* const end = begin + text.size();
    // The model reads a byte-order mark at the very start as white space.
    if (end - begin >= 3 && std::memcmp(begin, "\xef\xbb\xbf", 3) == 0)
        begin += 3;
    while (begin < end && (*begin == ' ' || *begin == '\n' || *begin == '\r' || *begin == '\t'))
        ++begin;
    if (begin == end || (*begin != '{' && *begin != '['))
        return false;
    if (syntax == Syntax::Lenient)
        return DirectReader<true>(begin, end).document(value);
    return DirectReader<false>(begin, end).document(value);
}

bool write(const QVariant& value, QByteArray& text)
{
    TextOut out(text);
    const bool written = writeValue(value, out);
    out.finish();
    return written;
}

} // namespace Records::JsonDirect
