#include "records/ingest/StringToken.h"

#include "records/RecordsLogging.h"
#include "records/search/SearchFields.h"

#include <QtCore/QDateTime>
#include <QtCore/QDebug>

namespace Records::StringTokenNames {

const char* const names[]
    = {"invalid", "free_text", "fixed_text", "list", "number", "time", "metadata", "auto_increment", "channel"};

StringToken::Type typeFromName(const QString& name)
{
    for (int type = StringToken::FreeText; type <= StringToken::Channel; ++type) {
        if (name == QLatin1String(names[type]))
            return StringToken::Type(type);
    }
    return StringToken::Invalid;
}

bool readsFormat(StringToken::Type type)
{
    return type == StringToken::FixedText || type == StringToken::Time || type == StringToken::Metadata
        || type == StringToken::Channel;
}

} // namespace Records::StringTokenNames

StringToken::StringToken(Type type, const QString& format, const QStringList& values, const QString& defaultValue)
    : m_type(type)
    , m_format(format)
    , m_label(format)
    , m_values(values)
    , m_defaultValue(defaultValue)
{
    updateCustomMetadata();
}

StringToken StringToken::freeText(const QString& defaultValue)
{
    return StringToken(FreeText, QString(), QStringList(), defaultValue);
}

StringToken StringToken::fixedText(const QString& text)
{
    return StringToken(FixedText, text, QStringList(), QString());
}

StringToken StringToken::list(const QStringList& values, const QString& defaultValue)
{
    return StringToken(List, QString(), values, defaultValue);
}

StringToken StringToken::number(int minimum, int maximum, int padding, int defaultNumber)
{
    StringToken token(Number, QString(), QStringList(), QString::number(defaultNumber));
    token.m_minimum = minimum;
    token.m_maximum = maximum;
    token.m_padding = padding;
    return token;
}

StringToken StringToken::time(const QString& format)
{
    return StringToken(Time, format, QStringList(), QString());
}

StringToken StringToken::metadata(const QString& field)
{
    return StringToken(Metadata, field, QStringList(), QString());
}

StringToken StringToken::autoIncrement(int start, int padding)
{
    StringToken token(AutoIncrement, QString(), QStringList(), QString());
    token.m_start = start;
    token.m_counter = start;
    token.m_padding = padding;
    return token;
}

void StringToken::updateCustomMetadata()
{
    m_customMetadata
        = m_type == Metadata && !m_format.isEmpty() && fieldFromString(m_format, false) == Search::NO_FIELD;
}

void StringToken::setValue(const QString& value)
{
    if (m_type == List && !m_values.contains(value))
        qCWarning(Records::lcIngest) << "StringToken::setValue" << Records::quoted(value)
                                     << "is not one of the allowed values" << m_values;
    m_value = value;
}

QString StringToken::counterText() const
{
    const QString text = QString::number(m_counter);
    return m_padding > 0 ? text.rightJustified(m_padding, QLatin1Char('0')) : text;
}

QString StringToken::valueText() const
{
    switch (m_type) {
    case FixedText:
        return m_format;
    case Time:
        if (m_value.isEmpty() && !m_format.isEmpty())
            return QDateTime::currentDateTime().toString(m_format);
        return m_value;
    case AutoIncrement:
        return counterText();
    default:
        return m_value;
    }
}

bool StringToken::fromJSON(const QVariant& value)
{
    const QVariantMap map = value.toMap();
    const auto at = [&](const char* key) { return map.value(QLatin1String(key)); };
    m_type = Records::StringTokenNames::typeFromName(at("type").toString());
    switch (m_type) {
    case List:
        m_values = at("values").toStringList();
        break;
    case Number:
        m_minimum = at("minimum").toInt();
        m_maximum = at("maximum").toInt();
        m_padding = at("padding").toInt();
        break;
    case AutoIncrement:
        m_start = at("start").toInt();
        m_counter = at("counter").toInt();
        m_padding = at("padding").toInt();
        break;
    default:
        if (Records::StringTokenNames::readsFormat(m_type)) {
            m_format = at("format").toString();
            m_label = m_format;
            if (m_type == Metadata)
                updateCustomMetadata();
        }
        break;
    }
    m_defaultValue = at("default_value").toString();
    m_value = at("value").toString();
    return true;
}

QVariantMap StringToken::toJSON() const
{
    const int type = (m_type >= FreeText && m_type <= Channel) ? m_type : Invalid;
    QVariantMap map{{QStringLiteral("type"), QLatin1String(Records::StringTokenNames::names[type])}};
    switch (type) {
    case List:
        map.insert(QStringLiteral("values"), m_values);
        break;
    case Number:
        map.insert(QStringLiteral("minimum"), m_minimum);
        map.insert(QStringLiteral("maximum"), m_maximum);
        map.insert(QStringLiteral("padding"), m_padding);
        break;
    case AutoIncrement:
        map.insert(QStringLiteral("start"), m_start);
        map.insert(QStringLiteral("counter"), m_counter);
        map.insert(QStringLiteral("padding"), m_padding);
        break;
    default:
        if (Records::StringTokenNames::readsFormat(Type(type)))
            map.insert(QStringLiteral("format"), m_format);
        break;
    }
    if (!m_defaultValue.isEmpty())
        map.insert(QStringLiteral("default_value"), m_defaultValue);
    if (!m_value.isEmpty())
        map.insert(QStringLiteral("value"), m_value);
    return map;
}

bool StringToken::operator==(const StringToken& other) const
{
    return m_type == other.m_type && m_format == other.m_format && m_values == other.m_values
        && m_value == other.m_value && m_defaultValue == other.m_defaultValue && m_minimum == other.m_minimum
        && m_maximum == other.m_maximum && m_padding == other.m_padding && m_counter == other.m_counter
        && m_start == other.m_start;
}

QString clipNameFromTokens(const QList<StringToken>& tokens)
{
    return tokenTexts(tokens).join(QString());
}

QStringList tokenTexts(const QList<StringToken>& tokens)
{
    QStringList texts;
    for (const StringToken& token : tokens)
        texts.append(token.valueText());
    return texts;
}

bool tokensFromJSON(QList<StringToken>& tokens, const QVariant& value)
{
    tokens.clear();
    const QVariantList list = value.toList();
    for (const QVariant& element : list) {
        StringToken token;
        token.fromJSON(element);
        tokens.append(token);
    }
    return true;
}

QVariant tokensToJSON(const QList<StringToken>& tokens)
{
    QVariantList list;
    for (const StringToken& token : tokens)
        list.append(token.toJSON());
    return list;
}
