#pragma once

#include "search/vocabulary/SearchVocabulary.h"

#include <QtCore/QList>
#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <QtCore/QVariantMap>

class QDataStream;
class QDebug;

namespace Search {

// What one criterion searches: a fixed field of the vocabulary, or a custom-metadata field by its
// database key, with the group of items the field belongs to and the Qt type of its values. The type
// decides how a criterion's value is sent.
class SearchField
{
public:
    // Bit 0 of toJSON's flags: only group, field, custom key and type.
    static constexpr int JsonShort = 1;

    // All defaults, value type 0.
    SearchField() = default;
    // A fixed field with the group and value type of searchFieldDefaults.
    explicit SearchField(Field field);
    // A custom field; its fixed field is 0.
    SearchField(Group group, const QString& customKey, int valueType);
    // A fixed field with an explicit group and type.
    SearchField(Group group, Field field, int valueType);

    // Same group, field and custom key; the rest is not compared.
    bool operator==(const SearchField& other) const;
    bool operator!=(const SearchField& other) const { return !(*this == other); }

    bool isCustom() const { return !customKey.isEmpty(); }
    QVariantMap toJSON(int flags = 0) const;
    // Sets the group and the value type the field id has by default.
    static void searchFieldDefaults(Field field, Group& group, int& valueType);

    int id = -1;
    QString name;
    QList<Match> matchOptions;
    Group group = SEARCH_NONE;
    Field field = NO_FIELD;
    QString customKey;
    int valueType = 0;
    bool readOnly = true;
    QVariantList allowedValues;
};

// The Qt name of a value type as the service reads it ("QString", "QDate"); empty for 0.
QString valueTypeName(int valueType);

} // namespace Search

Q_DECLARE_METATYPE(Search::SearchField)

// Group, field id and custom key; nothing else.
QDataStream& operator<<(QDataStream& stream, const Search::SearchField& field);
QDataStream& operator>>(QDataStream& stream, Search::SearchField& field);
QDebug operator<<(QDebug debug, const Search::SearchField& field);
