#include "devices/xml/Outline.h"

#include "devices/DevicesLogging.h"

#include <QtCore/QXmlStreamReader>

#include <algorithm>
#include <utility>

namespace DeviceXML {

class Outline::OutlinePrivate
{
public:
    // What a document's look-ups see of an element's first child.
    enum class FirstChild : quint8 { None, Text, Other };

    // One element of a wanted name. Elements are numbered in document order; the elements below
    // one are those numbered after it up to its end.
    struct Node
    {
        int name;
        int number; // of the element in document order
        int parentNumber; // of the element it lies in; -1 for the document element
        int endNumber = 0; // one past the number of its last descendant
        FirstChild firstChild = FirstChild::None;
        bool hasAttributes = false;
        QString text; // of the first child when that is text or a comment
        QVector<QString> attributes; // by attribute name; null when absent
    };

    // An element open while reading.
    struct Open
    {
        int number;
        int node; // -1 when its name is not wanted
        bool firstChildSeen = false;
    };

    QStringList elementNameList;
    QStringList attributeNames;
    QVector<Node> nodes;
    QVector<QVector<int>> nodesOfName;
    int documentNode = -1;
    QString errorString;
    bool read = false;

    void clear();
    bool parse(const QByteArray& bytes, const QString& source);
    // The first child of the innermost open element, as the token the reader stands on makes it.
    void noteChild(QVector<Open>& open, FirstChild kind, const QString& text = QString());
    bool valid(int element) const { return element >= 0 && element < nodes.size(); }
};

void Outline::OutlinePrivate::clear()
{
    nodes.clear();
    for (QVector<int>& list : nodesOfName)
        list.clear();
    documentNode = -1;
    errorString.clear();
    read = false;
}

void Outline::OutlinePrivate::noteChild(QVector<Open>& open, FirstChild kind, const QString& text)
{
    if (open.isEmpty())
        return;
    Open& parent = open.last();
    if (parent.firstChildSeen)
        return;
    parent.firstChildSeen = true;
    if (parent.node < 0)
        return;
    Node& node = nodes[parent.node];
    node.firstChild = kind;
    if (kind == FirstChild::Text)
        node.text = text;
}

namespace {

// A NUL character, which XML does not allow: the stream reader passes over it, a document's reader
// ends the text there. Text of two or four bytes a character holds zero bytes of its own.
bool holdsNulCharacter(const QByteArray& bytes)
{
    if (!bytes.contains('\0'))
        return false;
    const QByteArray start = bytes.left(2);
    return start != QByteArray("\xff\xfe", 2) && start != QByteArray("\xfe\xff", 2) && start != QByteArray("<\0", 2)
        && start != QByteArray("\0<", 2) && start != QByteArray("\0\0", 2);
}

// The position of the name in the list, without making a text of it: most elements of a file are
// not asked for.
int nameIndex(const QStringList& names, const QStringRef& name)
{
    for (int i = 0; i < names.size(); ++i) {
        const QString& candidate = names.at(i);
        if (candidate.size() == name.size() && candidate == name)
            return i;
    }
    return -1;
}

} // namespace

bool Outline::OutlinePrivate::parse(const QByteArray& bytes, const QString& source)
{
    clear();
    if (holdsNulCharacter(bytes)) {
        qCWarning(Devices::lcDeviceXml) << "DeviceXML: cannot parse" << source << "holding a NUL character";
        errorString = QStringLiteral("it holds a NUL character, which XML does not allow");
        return false;
    }
    // Refusing what readClipData refuses, undeclared prefixes too; names are taken as written,
    // prefixes and all, as its documents have them.
    QXmlStreamReader reader(bytes);
    QVector<Open> open;
    int depth = 0;
    int number = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        QString refused;
        if (!admitsToken(reader, &depth, source, &refused)) {
            clear();
            errorString = refused;
            return false;
        }
        switch (token) {
        case QXmlStreamReader::StartElement: {
            noteChild(open, FirstChild::Other);
            const int wanted = nameIndex(elementNameList, reader.qualifiedName());
            Open element{number, -1};
            if (wanted >= 0) {
                Node node;
                node.name = wanted;
                node.number = number;
                node.parentNumber = open.isEmpty() ? -1 : open.last().number;
                const QXmlStreamAttributes attributes = reader.attributes();
                // A document without namespace processing counts declarations as attributes.
                node.hasAttributes = !attributes.isEmpty() || !reader.namespaceDeclarations().isEmpty();
                if (node.hasAttributes && !attributeNames.isEmpty()) {
                    node.attributes.resize(attributeNames.size());
                    // Present but empty is not absent.
                    const auto keep = [&node, this](int at, const QStringRef& value) {
                        if (at >= 0)
                            node.attributes[at] = value.isEmpty() ? QStringLiteral("") : value.toString();
                    };
                    for (const QXmlStreamAttribute& attribute : attributes)
                        keep(nameIndex(attributeNames, attribute.qualifiedName()), attribute.value());
                    for (const QXmlStreamNamespaceDeclaration& declaration : reader.namespaceDeclarations()) {
                        const QString name = declaration.prefix().isEmpty()
                            ? QStringLiteral("xmlns")
                            : QStringLiteral("xmlns:") + declaration.prefix();
                        keep(int(attributeNames.indexOf(name)), declaration.namespaceUri());
                    }
                }
                element.node = nodes.size();
                nodesOfName[node.name].append(element.node);
                nodes.append(std::move(node));
            }
            if (open.isEmpty() && element.node >= 0)
                documentNode = element.node;
            open.append(element);
            ++number;
            break;
        }
        case QXmlStreamReader::EndElement:
            if (!open.isEmpty()) {
                if (open.last().node >= 0)
                    nodes[open.last().node].endNumber = number;
                open.removeLast();
            }
            break;
        case QXmlStreamReader::Characters: {
            if (reader.isCDATA()) {
                // A document keeps a section of character data, but not as text.
                noteChild(open, FirstChild::Other);
                break;
            }
            // A document leaves out text of white space alone.
            const QStringRef text = reader.text();
            if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); }))
                break;
            noteChild(open, FirstChild::Text, text.toString());
            break;
        }
        case QXmlStreamReader::Comment:
            // A comment is character data to a document's look-ups.
            noteChild(open, FirstChild::Text, reader.text().toString());
            break;
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::EntityReference:
            noteChild(open, FirstChild::Other);
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        clear();
        errorString = parseFailure(reader, source);
        return false;
    }
    read = true;
    return true;
}

Outline::Outline(const QStringList& elementNames, const QStringList& attributeNames)
    : d(std::make_unique<OutlinePrivate>())
{
    d->elementNameList = elementNames;
    d->attributeNames = attributeNames;
    d->nodesOfName.resize(elementNames.size());
}

Outline::~Outline() = default;
Outline::Outline(Outline&& other) noexcept = default;
Outline& Outline::operator=(Outline&& other) noexcept = default;

bool Outline::read(const QString& path, const QString& cardRoot, FileStamp* stamp)
{
    d->clear();
    QByteArray bytes;
    if (!loadClipData(path, cardRoot, &bytes, &d->errorString, stamp))
        return false;
    return d->parse(bytes, path);
}

bool Outline::parse(const QByteArray& bytes, const QString& source)
{
    d->clear();
    if (bytes.size() > maxClipDataBytes) {
        d->errorString = QStringLiteral("it is larger than %1 MB").arg(maxClipDataBytes / (1024 * 1024));
        return false;
    }
    return d->parse(bytes, source);
}

QString Outline::errorString() const
{
    return d->errorString;
}

bool Outline::isNull() const
{
    return !d->read;
}

int Outline::documentElement(int name) const
{
    return d->valid(d->documentNode) && d->nodes.at(d->documentNode).name == name ? d->documentNode : -1;
}

int Outline::first(int name) const
{
    const QVector<int>& list = d->nodesOfName.value(name);
    return list.isEmpty() ? -1 : list.constFirst();
}

int Outline::count(int name) const
{
    return d->nodesOfName.value(name).size();
}

QVector<int> Outline::elements(int name) const
{
    return d->nodesOfName.value(name);
}

int Outline::single(int element, int name) const
{
    if (!d->valid(element) || name < 0 || name >= d->nodesOfName.size())
        return -1;
    const OutlinePrivate::Node& parent = d->nodes.at(element);
    const QVector<int>& list = d->nodesOfName.at(name);
    // The elements of the name after this one in document order, up to its end, lie below it.
    const auto from = std::upper_bound(list.cbegin(), list.cend(), element);
    int found = -1;
    for (auto it = from; it != list.cend() && d->nodes.at(*it).number < parent.endNumber; ++it) {
        if (found >= 0)
            return -1;
        found = *it;
    }
    return found;
}

int Outline::firstChild(int element, int name) const
{
    if (!d->valid(element) || name < 0 || name >= d->nodesOfName.size())
        return -1;
    const OutlinePrivate::Node& parent = d->nodes.at(element);
    const QVector<int>& list = d->nodesOfName.at(name);
    for (auto it = std::upper_bound(list.cbegin(), list.cend(), element);
         it != list.cend() && d->nodes.at(*it).number < parent.endNumber; ++it) {
        if (d->nodes.at(*it).parentNumber == parent.number)
            return *it;
    }
    return -1;
}

int Outline::childCount(int element, int name) const
{
    if (!d->valid(element) || name < 0 || name >= d->nodesOfName.size())
        return 0;
    const OutlinePrivate::Node& parent = d->nodes.at(element);
    const QVector<int>& list = d->nodesOfName.at(name);
    int children = 0;
    for (auto it = std::upper_bound(list.cbegin(), list.cend(), element);
         it != list.cend() && d->nodes.at(*it).number < parent.endNumber; ++it) {
        if (d->nodes.at(*it).parentNumber == parent.number)
            ++children;
    }
    return children;
}

QString Outline::text(int element) const
{
    return d->valid(element) ? d->nodes.at(element).text : QString();
}

Found Outline::optionalText(int element) const
{
    if (!d->valid(element))
        return {false, {}};
    const OutlinePrivate::Node& node = d->nodes.at(element);
    switch (node.firstChild) {
    case OutlinePrivate::FirstChild::None:
        return {true, {}};
    case OutlinePrivate::FirstChild::Text:
        return {true, node.text};
    default:
        return {false, {}};
    }
}

bool Outline::hasAttributes(int element) const
{
    return d->valid(element) && d->nodes.at(element).hasAttributes;
}

QString Outline::attribute(int element, int attribute) const
{
    if (!d->valid(element))
        return {};
    const QString value = d->nodes.at(element).attributes.value(attribute);
    return value.isNull() ? QString() : value;
}

bool Outline::hasAttribute(int element, int attribute) const
{
    return d->valid(element) && !d->nodes.at(element).attributes.value(attribute).isNull();
}

QString Outline::firstElementText(int name) const
{
    const int element = first(name);
    if (element < 0) {
        qCWarning(Devices::lcDeviceXml) << "DeviceXML: no" << d->elementNameList.value(name) << "nodes in xml file";
        return {};
    }
    return text(element);
}

QString Outline::firstElementAttribute(int name, int attribute, bool quiet) const
{
    const int element = first(name);
    if (element < 0) {
        qCWarning(Devices::lcDeviceXml) << "DeviceXML: no" << d->elementNameList.value(name) << "nodes";
        return {};
    }
    if (!hasAttributes(element))
        return {};
    if (!hasAttribute(element, attribute)) {
        if (!quiet)
            qCWarning(Devices::lcDeviceXml) << "DeviceXML: no" << d->attributeNames.value(attribute) << "attribute on"
                                            << d->elementNameList.value(name) << "element";
        return {};
    }
    return this->attribute(element, attribute);
}

} // namespace DeviceXML
