#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QVariant>

namespace Media {
class Timecode;
}

namespace Quarn {

// The base of every server record. A record remembers which of its fields were set (by a setter
// that changed them, or by fromJSON finding their keys) as field ids, and which custom-metadata
// keys were; toJSON with ChangesOnly writes just those, which is how partial updates are sent.
// Each copy owns its own marks.
class SystemData
{
public:
    // Bits of the flags argument of toJSON.
    enum JsonFlag {
        ChangesOnly = 0x1, // only the marked fields: the body of a partial update
        DisplayValues = 0x8, // add texts for display ("display_name", "status_text")
        WithoutCustomTypes = 0x20, // leave "customtypes" out beside "custom"
        MaskSecrets = 0x40 // passwords and secret keys written as "******"
    };

    SystemData() = default;
    SystemData(const SystemData& other) = default;
    SystemData& operator=(const SystemData& other) = default;
    virtual ~SystemData();

    // A QVariant holding a QVariantMap.
    virtual QVariant toJSON(int flags = 0) const = 0;
    // False when the value is no record of its kind; the keys found are marked.
    virtual bool fromJSON(const QVariant& value) = 0;
    // Clears the marks of the records this one owns; records without children do nothing.
    virtual void clearChildMarks();

    void markFieldSet(int id);
    // Forgets one mark, so that the field is no longer sent as changed.
    void unmarkFieldSet(int id);
    bool isFieldSet(int id) const;
    QSet<int> setFields() const;
    // Any field id or custom key marked.
    bool hasSetFields() const;
    // Both sets of marks, then those of the owned records.
    void clearSetFields();

    void markCustomKeySet(const QString& key);
    void unmarkCustomKeySet(const QString& key);
    bool isCustomKeySet(const QString& key) const;
    QSet<QString> setCustomKeys() const;

    // The value under the key as an int; -1 when missing or not an integer.
    static int intFromJSON(const QVariantMap& map, const QString& key);
    // Empty, "null", "nan", or containing "undefined", in any case.
    static bool isNullText(const QString& text);
    // ISO 8601 text; empty text gives an invalid date-time without failure.
    static QDateTime dateTimeFromJSON(const QString& text, bool* ok = nullptr);
    // UTC ISO 8601 without milliseconds; an invalid time is null.
    static QVariant dateTimeToJSON(const QDateTime& time);
    // The id when greater than 0, else null.
    static QVariant idToJSON(int id);
    // The text when not empty, else null.
    static QVariant textToJSON(const QString& text);
    // The timecode's text in the style (a Media::Timecode::Format), null for a null timecode.
    static QVariant timecodeToJSON(const Media::Timecode& timecode, int style);

protected:
    // Whether toJSON with these flags writes the field of that id.
    bool writesField(int flags, int id) const { return !(flags & ChangesOnly) || isFieldSet(id); }

private:
    // Field ids below 64 live in a bit mask, so that marking costs no allocation; others in the set.
    quint64 m_fieldBits = 0;
    QSet<int> m_otherFields;
    QSet<QString> m_customKeys;
};

} // namespace Quarn
