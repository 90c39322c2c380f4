// JSON text read straight into variants against the document model reading the same text: the
// direct reader takes only what the model takes and gives the same values of the same types, and
// what it read is written back as the model writes it.
#include "FuzzSupport.h"
#include "records/json/JsonDirect.h"
#include "records/json/JsonText.h"

#include <QtCore/QDataStream>
#include <QtCore/QJsonDocument>

#include <cstdio>
#include <cstdlib>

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

} // namespace

FUZZ_TARGET(jsondirect)(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), int(size));
    QVariant direct;
    if (!Records::JsonDirect::read(text, direct))
        return 0;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        differs("taken though the model refuses it", text);
    if (streamed(direct) != streamed(document.toVariant()))
        differs("read otherwise than the model", text);
    if (variantToJson(direct) != QJsonDocument::fromVariant(direct).toJson(QJsonDocument::Compact))
        differs("written otherwise than the model", text);
    return 0;
}
