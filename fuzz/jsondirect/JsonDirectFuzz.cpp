// JSON text read straight into variants against the document model reading the same text. The direct
// reader, strict or lenient, takes only what the model takes and gives the same values of the same
// types, with two exceptions: a key repeated in an object keeps its last value, whatever the count,
// where the model keeps the last of up to 16 members and an arbitrary one beyond, and a byte-order mark
// at the start of a string is kept, where the model drops it; so the model reads the text with the
// earlier members of every repeated key taken out and such marks written as escapes. The lenient reader takes all the
// model takes but raw NULs (the model compares keys only up to one) and escapes of non-ASCII bytes
// (which it reads as garbage), and what the direct reader read is written back as the model writes it.
#include "FuzzSupport.h"
#include "records/json/JsonDirect.h"
#include "records/json/JsonText.h"

#include <QtCore/QDataStream>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QVector>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

// Types and values byte for byte, doubles by their bits.
QByteArray streamed(const QVariant& value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << value;
    return bytes;
}

[[noreturn]] void differs(const char* what, const QByteArray& text)
{
    std::fprintf(stderr, "jsondirect: %s for %s\n", what, text.left(200).toPercentEncoding().constData());
    std::abort();
}

// The end of the string token that starts at `at` (its opening quote), one past its closing quote.
int stringTokenEnd(const QByteArray& text, int at)
{
    int i = at + 1;
    while (i < text.size() && text.at(i) != '"')
        i += text.at(i) == '\\' ? 2 : 1;
    return i + 1;
}

// The text, which the model takes, without the members of an object whose key a later member of the
// same object repeats: a member is cut from its key to the next member's key, so the commas stay
// right. Keys are compared as the model decodes them.
QByteArray withoutRepeatedKeys(const QByteArray& text)
{
    struct Member
    {
        int keyAt;
        QString key;
    };
    struct Level
    {
        bool object;
        bool expectKey;
        QVector<Member> members;
    };
    QVector<Level> levels;
    QVector<std::pair<int, int>> cuts;
    for (int i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '"') {
            const int end = stringTokenEnd(text, i);
            if (!levels.isEmpty() && levels.last().object && levels.last().expectKey) {
                const QByteArray token = text.mid(i, end - i);
                const QString key = QJsonDocument::fromJson('[' + token + ']').array().at(0).toString();
                levels.last().members.append({i, key});
                levels.last().expectKey = false;
            }
            i = end - 1;
        } else if (c == '{' || c == '[') {
            levels.append({c == '{', c == '{', {}});
        } else if (c == ',' && !levels.isEmpty() && levels.last().object) {
            levels.last().expectKey = true;
        } else if ((c == '}' || c == ']') && !levels.isEmpty()) {
            const QVector<Member> members = levels.takeLast().members;
            for (int m = 0; m + 1 < members.size(); ++m) {
                const auto later = std::find_if(members.cbegin() + m + 1, members.cend(),
                                                [&](const Member& other) { return other.key == members[m].key; });
                if (later != members.cend())
                    cuts.append({members[m].keyAt, members[m + 1].keyAt});
            }
        }
    }
    if (cuts.isEmpty())
        return text;
    std::sort(cuts.begin(), cuts.end());
    QByteArray kept;
    int from = 0;
    for (const auto& cut : qAsConst(cuts)) {
        if (cut.first >= from)
            kept += text.mid(from, cut.first - from);
        from = qMax(from, cut.second);
    }
    return kept + text.mid(from);
}

// The text with a byte-order mark at the start of a string written as its escape: the model drops one
// there where no escape follows, but it is a character of the string, as the direct reader keeps it.
QByteArray withStringMarksEscaped(const QByteArray& text)
{
    QByteArray escaped;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) != '"') {
            escaped += text.at(i);
            continue;
        }
        const int end = std::min(stringTokenEnd(text, i), int(text.size()));
        QByteArray token = text.mid(i, end - i);
        if (token.mid(1, 3) == "\xef\xbb\xbf")
            token.replace(1, 3, "\\ufeff");
        escaped += token;
        i = end - 1;
    }
    return escaped;
}

// Whether the text holds a NUL or a backslash before a non-ASCII byte.
bool leftToTheModel(const QByteArray& text)
{
    if (text.contains('\0'))
        return true;
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) == '\\') {
            if (static_cast<unsigned char>(text.at(i + 1)) >= 0x80)
                return true;
            ++i;
        }
    }
    return false;
}

} // namespace

FUZZ_TARGET(jsondirect)(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), int(size));
    QVariant strict;
    const bool strictRead = Records::JsonDirect::read(text, strict);
    QVariant lenient;
    const bool lenientRead = Records::JsonDirect::read(text, lenient, Records::JsonDirect::Syntax::Lenient);
    if (strictRead && !lenientRead)
        differs("taken strictly but not leniently", text);
    QJsonParseError error{};
    QJsonDocument::fromJson(text, &error);
    const bool modelRead = error.error == QJsonParseError::NoError;
    if (!lenientRead) {
        if (modelRead && !leftToTheModel(text))
            differs("refused though the model takes it", text);
        return 0;
    }
    if (!modelRead)
        differs("taken though the model refuses it", text);
    const QByteArray expected
        = streamed(QJsonDocument::fromJson(withoutRepeatedKeys(withStringMarksEscaped(text))).toVariant());
    if (streamed(lenient) != expected)
        differs("read leniently otherwise than the model", text);
    if (strictRead && streamed(strict) != expected)
        differs("read otherwise than the model", text);
    if (variantToJson(lenient) != QJsonDocument::fromVariant(lenient).toJson(QJsonDocument::Compact))
        differs("written otherwise than the model", text);
    return 0;
}
