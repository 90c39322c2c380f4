/*
 * Turns the bytes of an XML document into flat lists and answers tree questions by index
 * arithmetic on them. read() makes one pass over the stream reader's tokens with a stack of open
 * elements: a start tag appends an element, its end tag fills in where the elements and texts
 * below it stop. Text runs and attribute values lie end to end in one character buffer and are
 * kept as offset and size. The queries expect element numbers from 0 to elementCount() less one,
 * so they follow a read() that returned true.
 */
#include "assetio/XmlTree.h"

#include <QtCore/QHash>
#include <QtCore/QVector>
#include <QtCore/QXmlStreamReader>

#include <algorithm>

namespace AssetIO {

class XmlTree::XmlTreePrivate
{
public:
    // Ranges are half open. For an element a with text x, an empty child b and then text y, a is 0
    // with end 2 and texts 0 to 2, while b is 1 with end 2 and texts 1 to 1, which is none.
    struct Element
    {
        int name = -1;
        int end = 0;
        // The run that is the first child, when the first child is text.
        int firstText = -1;
        int textsBegin = 0;
        int textsEnd = 0;
        int attributesBegin = 0;
        int attributesEnd = 0;
    };

    // An offset rather than a pointer, as the buffer may move while it grows.
    struct Run
    {
        int at = 0;
        int size = 0;
    };

    struct Attribute
    {
        int name = -1;
        Run value;
    };

    // Equal names share one number, for elements and attributes alike, so the queries compare
    // integers instead of strings.
    int intern(QStringView name)
    {
        const auto found = numbers.constFind(name);
        if (found != numbers.cend())
            return found.value();
        names.append(name.toString());
        // The key views the stored name, whose characters stay where they are as the list grows.
        numbers.insert(QStringView(names.constLast()), names.size() - 1);
        return names.size() - 1;
    }

    QString textOf(const Run& run) const { return characters.mid(run.at, run.size); }

    // Names and the views that key numbers go together; a view must not outlive its string.
    void clear() { *this = XmlTreePrivate(); }

    QVector<QString> names;
    QHash<QStringView, int> numbers;
    QVector<Element> elements;
    QVector<Run> texts;
    QVector<Attribute> attributes;
    QString characters;
};

XmlTree::XmlTree()
    : d(std::make_unique<XmlTreePrivate>())
{}

XmlTree::~XmlTree() = default;

bool XmlTree::read(const QByteArray& bytes)
{
    // A second read() starts from nothing, and element numbers of the first lose their meaning.
    d->clear();
    d->names.reserve(64);
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);
    // The open elements, each with whether a child has come yet.
    QVector<QPair<int, bool>> open;
    // Where the open run starts in characters; -1 while no run is open.
    int runStart = -1;
    // A run of text ends at the next tag: the DOM parser leaves it out when it is white space alone.
    const auto endRun = [this, &open, &runStart] {
        if (runStart < 0)
            return;
        const QStringView run = QStringView(d->characters).mid(runStart);
        if (std::all_of(run.cbegin(), run.cend(), [](QChar c) { return c.isSpace(); })) {
            // Cutting the buffer back works because an open run is its last content: attribute
            // values are added after endRun().
            d->characters.truncate(runStart);
        } else {
            // No child has come before this run, so it is the first child. Text y after child b
            // finds the flag set and leaves firstText at -1.
            if (!open.constLast().second)
                d->elements[open.constLast().first].firstText = d->texts.size();
            open.last().second = true;
            d->texts.append(XmlTreePrivate::Run{runStart, int(run.size())});
        }
        runStart = -1;
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartDocument:
        case QXmlStreamReader::EndDocument:
            break;
        case QXmlStreamReader::StartElement: {
            // Must come before the element takes textsBegin, or the parent's preceding text would
            // count as the new element's own.
            endRun();
            if (!open.isEmpty())
                open.last().second = true;
            XmlTreePrivate::Element element;
            element.name = d->intern(reader.qualifiedName());
            element.textsBegin = d->texts.size();
            element.attributesBegin = d->attributes.size();
            for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                const int at = d->characters.size();
                d->characters += attribute.value();
                d->attributes.append(
                    XmlTreePrivate::Attribute{d->intern(attribute.qualifiedName()), {at, attribute.value().size()}});
            }
            element.attributesEnd = d->attributes.size();
            open.append({d->elements.size(), false});
            d->elements.append(element);
            break;
        }
        case QXmlStreamReader::EndElement: {
            endRun();
            XmlTreePrivate::Element& element = d->elements[open.takeLast().first];
            // Everything appended since the start tag lies below this element, so the present
            // sizes are its ends.
            element.end = d->elements.size();
            element.textsEnd = d->texts.size();
            break;
        }
        case QXmlStreamReader::Characters:
            // Character data is a node of its own in the DOM tree.
            if (reader.isCDATA()) {
                d->clear();
                return false;
            }
            // Outside the root there is white space alone.
            if (open.isEmpty())
                break;
            // The reader may hand out one text in several pieces; those after the first extend the
            // open run.
            if (runStart < 0)
                runStart = d->characters.size();
            d->characters += reader.text();
            break;
        default:
            // Anything but elements and text, a fault included.
            d->clear();
            return false;
        }
    }
    if (reader.hasError() || d->elements.isEmpty()) {
        d->clear();
        return false;
    }
    return true;
}

bool XmlTree::isEmpty() const
{
    return d->elements.isEmpty();
}

int XmlTree::elementCount() const
{
    return d->elements.size();
}

int XmlTree::nameNumber(QStringView name) const
{
    return d->numbers.value(name, -1);
}

int XmlTree::nameNumber(QLatin1String name) const
{
    // A document uses a few dozen names: a look at each is quicker than making a text to hash.
    const auto found = std::find(d->names.cbegin(), d->names.cend(), name);
    return found == d->names.cend() ? -1 : int(found - d->names.cbegin());
}

int XmlTree::nameOf(int element) const
{
    return d->elements.at(element).name;
}

int XmlTree::end(int element) const
{
    return d->elements.at(element).end;
}

int XmlTree::firstBelow(int element, int name) const
{
    for (int below = element + 1, last = end(element); below < last; ++below) {
        if (d->elements.at(below).name == name)
            return below;
    }
    return -1;
}

int XmlTree::childNamed(int element, int name) const
{
    // end(child) is the next sibling. With b at 1 holding c at 2, and d at 3, the step goes from 1
    // to 3 and never looks at c.
    for (int child = element + 1, last = end(element); child < last; child = end(child)) {
        if (d->elements.at(child).name == name)
            return child;
    }
    return -1;
}

QString XmlTree::firstText(int element) const
{
    const int run = d->elements.at(element).firstText;
    return run < 0 ? QString() : d->textOf(d->texts.at(run));
}

QString XmlTree::text(int element) const
{
    const XmlTreePrivate::Element& found = d->elements.at(element);
    QString text;
    // Runs are stored in document order, so the range takes in the texts of the descendants as
    // well as the element's own.
    for (int run = found.textsBegin; run < found.textsEnd; ++run)
        text.append(d->characters.constData() + d->texts.at(run).at, d->texts.at(run).size);
    return text;
}

QString XmlTree::attribute(int element, int name) const
{
    const XmlTreePrivate::Element& found = d->elements.at(element);
    for (int at = found.attributesBegin; at < found.attributesEnd; ++at) {
        if (d->attributes.at(at).name == name)
            return d->textOf(d->attributes.at(at).value);
    }
    return QString();
}

} // namespace AssetIO
