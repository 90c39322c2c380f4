#pragma once

#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

// One token of a clip-name template: fixed text, a value the user gives, a number, the time, a
// metadata field or a counter. A template's clip name is the texts of its tokens joined.
class StringToken
{
public:
    enum Type {
        Invalid = 0,
        FreeText = 1,
        FixedText = 2,
        List = 3,
        Number = 4,
        Time = 5,
        Metadata = 6,
        AutoIncrement = 7,
        Channel = 8
    };

    StringToken() = default;
    StringToken(Type type, const QString& format, const QStringList& values, const QString& defaultValue);

    static StringToken freeText(const QString& defaultValue);
    static StringToken fixedText(const QString& text);
    static StringToken list(const QStringList& values, const QString& defaultValue);
    static StringToken number(int minimum, int maximum, int padding, int defaultNumber);
    static StringToken time(const QString& format);
    static StringToken metadata(const QString& field);
    static StringToken autoIncrement(int start, int padding);

    Type type() const { return m_type; }
    QString format() const { return m_format; }
    QString label() const { return m_label; }
    void setLabel(const QString& label) { m_label = label; }
    QString value() const { return m_value; }
    // A list token warns about a value outside its values, and keeps it.
    void setValue(const QString& value);
    QStringList values() const { return m_values; }
    QString defaultValue() const { return m_defaultValue; }
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }
    int padding() const { return m_padding; }
    int counter() const { return m_counter; }
    int start() const { return m_start; }
    // A metadata token naming no known field, so a custom one.
    bool isCustomMetadata() const { return m_type == Metadata && m_customMetadata; }

    // The text the token contributes to a clip name.
    QString valueText() const;
    // The counter, left-padded with zeros to the padding.
    QString counterText() const;
    void incrementCounter() { ++m_counter; }
    void resetCounter() { m_counter = m_start; }

    // Always true; fields that the token's type does not read keep their values.
    bool fromJSON(const QVariant& value);
    QVariantMap toJSON() const;

    // Label and custom-metadata flag are not compared.
    bool operator==(const StringToken& other) const;
    bool operator!=(const StringToken& other) const { return !(*this == other); }

private:
    void updateCustomMetadata();

    Type m_type = Invalid;
    QString m_format;
    QString m_label;
    QString m_value;
    QStringList m_values;
    QString m_defaultValue;
    int m_minimum = 0;
    int m_maximum = 9999;
    int m_padding = 0;
    int m_counter = 1;
    int m_start = 1;
    bool m_customMetadata = false;
};

QString clipNameFromTokens(const QList<StringToken>& tokens);
QStringList tokenTexts(const QList<StringToken>& tokens);
// Empties the list, then reads one token per element of a list value. Always true.
bool tokensFromJSON(QList<StringToken>& tokens, const QVariant& value);
QVariant tokensToJSON(const QList<StringToken>& tokens);
