// Stored searches: the stream form of descriptions (versions 1 to 3), nodes, filters and search fields
// as the settings hold them, read, written and read again, then sent as JSON.
#include "FuzzSupport.h"
#include "search/description/Description.h"

FUZZ_TARGET(searchstream)(const uint8_t* data, size_t size)
{
    Fuzz::Input input(data, size);
    const int kind = input.choice(3);
    const QByteArray rest = input.rest();
    QDataStream stream(rest);
    switch (kind) {
    case 0: {
        Search::Description description;
        if (Fuzz::readAndRewrite(stream, description)) {
            description.root.toJSON(0);
            description.expandKeywords();
        }
        break;
    }
    case 1: {
        Search::SearchNode node;
        if (Fuzz::readAndRewrite(stream, node))
            node.toJSON(1);
        break;
    }
    default: {
        // As a settings store hands one over: a variant naming the description's type, read by Qt,
        // which calls the description's own reader. A variant of any other type is no stored search.
        QDataStream head(rest);
        quint32 type = 0;
        qint8 isNull = 0;
        QByteArray name;
        head >> type >> isNull >> name;
        if (type != QMetaType::User || name != QByteArrayLiteral("Search::Description\0"))
            break;
        QVariant value;
        stream >> value;
        if (value.canConvert<Search::Description>())
            value.value<Search::Description>().root.toJSON(0);
        break;
    }
    }
    return 0;
}
