#pragma once

#include "search/description/SearchNode.h"

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QUuid>

class QDataStream;
class QDebug;

namespace Quarn {
class CustomMetaDataConfigurationData;
class MediaSpaceData;
} // namespace Quarn

namespace Search {

// A search: a name, an identity, a tree of criteria and the kinds of item it is about (a mask of
// Group bits). Stored in settings through its stream form, sent to the service as its root's JSON.
class Description
{
public:
    // Empty name, null uuid, empty root, mask 1023.
    Description() = default;
    explicit Description(const QString& name);
    // Everything in one media space: MEDIA_SPACES_UUIDS equal to a list of the space's braced uuid.
    explicit Description(const Quarn::MediaSpaceData& mediaSpace);
    // The quick search of typed text: hash tags choose the kinds of item, each word becomes a node that
    // looks for it in the text fields of those kinds and in the template's custom text fields.
    Description(const QString& text, const Quarn::CustomMetaDataConfigurationData& customTemplate);

    // The root nodes are equal; name, uuid and mask are not compared.
    bool operator==(const Description& other) const { return root == other.root; }
    bool operator!=(const Description& other) const { return !(*this == other); }

    bool hasCriteria() const { return root.isValid(); }
    // A copy whose root has gone through keyword expansion; name, uuid and mask unchanged.
    Description expandKeywords() const;

    QString name;
    QUuid uuid;
    SearchNode root;
    int searchTypes = SEARCH_ALL_FIELDS;
};

// Registers the search values and their stream operators with Qt's meta-type system; done once before
// main runs, calling it again does no harm.
void registerSearchMetaTypes();

} // namespace Search

Q_DECLARE_METATYPE(Search::Description)

// Written as version 3 (the version, name, uuid, root); versions 1 and 2 are read too. The mask is not
// part of the stream form.
QDataStream& operator<<(QDataStream& stream, const Search::Description& description);
QDataStream& operator>>(QDataStream& stream, Search::Description& description);
QDebug operator<<(QDebug debug, const Search::Description& description);
