#include "records/json/JsonText.h"

#include "records/RecordsLogging.h"
#include "records/json/JsonDirect.h"

#include <QtCore/QDebug>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonParseError>

namespace Records::JsonText {

namespace {

// The text with a byte-order mark at the start of a string written as its escape: the model drops
// one there unless the string holds an escape, which it then reads character by character.
QByteArray withStringMarksEscaped(const QByteArray& text)
{
    static const QByteArray mark("\xef\xbb\xbf");
    if (!text.contains(mark))
        return text;
    QByteArray escaped;
    escaped.reserve(text.size() + 16);
    for (int i = 0; i < text.size(); ++i) {
        escaped += text.at(i);
        if (text.at(i) != '"')
            continue;
        // An opening quote: the string runs to the next quote that no backslash escapes.
        if (text.mid(i + 1, 3) == mark) {
            escaped += "\\ufeff";
            i += 3;
        }
        for (++i; i < text.size() && text.at(i) != '"'; ++i) {
            escaped += text.at(i);
            if (text.at(i) == '\\' && i + 1 < text.size())
                escaped += text.at(++i);
        }
        if (i < text.size())
            escaped += '"';
    }
    return escaped;
}

} // namespace

bool isContainer(const QVariant& value)
{
    switch (value.userType()) {
    case QMetaType::QVariantMap:
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        return true;
    default:
        return false;
    }
}

QByteArray printed(const QVariant& value, QJsonDocument::JsonFormat format)
{
    return QJsonDocument::fromVariant(value).toJson(format);
}

} // namespace Records::JsonText

QVariant jsonToVariant(const QByteArray& json)
{
    // The lenient reading only after the strict one failed: it costs nothing on the common road, and
    // keeps text that only the document model takes to the same rule for repeated keys.
    QVariant direct;
    if (Records::JsonDirect::read(json, direct)
        || Records::JsonDirect::read(json, direct, Records::JsonDirect::Syntax::Lenient))
        return direct;
    // The model reads a byte-order mark at the very start as white space, but not once a bare value
    // is wrapped in an array: it goes before either.
    const int markBytes = json.startsWith("\xef\xbb\xbf") ? 3 : 0;
    const QByteArray text = markBytes > 0 ? json.mid(markBytes) : json;
    const bool container = text.startsWith('[') || text.startsWith('{');
    QJsonParseError error{};
    const QByteArray escaped = Records::JsonText::withStringMarksEscaped(text);
    if (container) {
        const QJsonDocument document = QJsonDocument::fromJson(escaped, &error);
        if (error.error == QJsonParseError::NoError)
            return document.toVariant();
        if (escaped != text)
            QJsonDocument::fromJson(text, &error);
    } else {
        // A bare value is no document: wrapping it in an array lets the document parser read it.
        const QJsonDocument document = QJsonDocument::fromJson('[' + escaped + ']', &error);
        if (error.error == QJsonParseError::NoError) {
            const QJsonArray array = document.array();
            return array.isEmpty() ? QVariant() : array.first().toVariant();
        }
        if (escaped != text)
            QJsonDocument::fromJson('[' + text + ']', &error);
    }
    // The offset counts in the text given, not in the array wrapped around a bare value.
    const int offset = markBytes + (container ? error.offset : qMax(0, error.offset - 1));
    qCWarning(Records::lcJson) << "JSON - parse error:" << error.errorString() << "at offset" << offset << "of"
                               << Records::quoted(json);
    return QVariant();
}

QVariant jsonToVariant(const QString& json)
{
    return jsonToVariant(json.toUtf8());
}

QByteArray variantToJson(const QVariant& value)
{
    if (!value.isValid())
        return QByteArrayLiteral("null");
    QByteArray direct;
    if (Records::JsonDirect::write(value, direct))
        return direct;
    if (Records::JsonText::isContainer(value))
        return Records::JsonText::printed(value, QJsonDocument::Compact);
    const QByteArray text = Records::JsonText::printed(QVariantList{value}, QJsonDocument::Compact);
    if (text.size() < 3)
        return text;
    return text.mid(1, text.size() - 2);
}

QString variantToJsonText(const QVariant& value)
{
    if (!value.isValid())
        return QStringLiteral("null");
    if (Records::JsonText::isContainer(value))
        return QString::fromUtf8(Records::JsonText::printed(value, QJsonDocument::Indented));
    QByteArray text = Records::JsonText::printed(QVariantList{value}, QJsonDocument::Indented);
    static const QByteArray head = QByteArrayLiteral("[\n    ");
    static const QByteArray tail = QByteArrayLiteral("]\n");
    if (text.startsWith(head))
        text.remove(0, head.size());
    if (text.endsWith(tail))
        text.chop(tail.size());
    return QString::fromUtf8(text);
}
