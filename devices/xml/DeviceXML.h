#pragma once

#include "media/time/FrameRate.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtCore/QXmlStreamReader>
#include <QtXml/QDomDocument>
#include <QtXml/QDomElement>

// Reading the XML files that camera cards keep beside their clips. Every function answers an empty
// text, a null element, an invalid list or value instead of failing; look-ups that expect something
// warn with "DeviceXML:" and what was missing. Stateless: safe on any thread.
namespace DeviceXML {

// {found, value}
using Found = QPair<bool, QString>;

// Cards are outside input: larger files are refused unread.
constexpr qint64 maxClipDataBytes = 4 * 1024 * 1024;
// Element nesting deeper than this is refused before a DOM is built.
constexpr int maxElementDepth = 256;

// Elements found by a look-up. Invalid (and empty) when there was no node to look in.
class ElementList
{
public:
    ElementList() = default;
    ElementList(bool valid, const QList<QDomElement>& elements);

    bool isValid() const { return m_valid; }
    int size() const { return m_valid ? m_elements.size() : 0; }
    const QList<QDomElement>& elements() const { return m_elements; }

    // The attribute of each element in order (empty where absent); invalid for an invalid list or
    // one that holds a null element.
    QPair<bool, QStringList> attributeValues(const QString& name) const;
    // The elements without the attribute; invalid for an invalid list.
    ElementList withoutAttribute(const QString& name) const;
    ElementList copy() const { return *this; }

private:
    bool m_valid = false;
    QList<QDomElement> m_elements;
};

// An expression parsed: "Device:serialNo", "Device serialNo" or "Meta name=Model content".
struct Query
{
    QString element;
    QString matchAttribute;
    QString matchValue;
    QString targetAttribute;
};

// Loads a card XML file of the card whose root folder is cardRoot. A missing, unreadable or oversized
// file, one that declares entities, nests too deeply or does not parse gives a null document and a
// warning naming the file (and for a parse failure its line and column). A file that is, or lies
// behind, a link to a place off the card is not read: a null document, and a warning the first time
// the path is met in the process.
QDomDocument readClipData(const QString& path, const QString& cardRoot);
// True when path, with links resolved, lies at or below folder (also resolved).
bool liesWithin(const QString& path, const QString& folder);
// Whether a card file may be read: true when path, with links resolved, lies on the card at
// cardRoot; otherwise false, with a warning the first time the path is met in the process.
bool isOnCard(const QString& path, const QString& cardRoot);
// The checks and parsing of readClipData on bytes already read; source names them in warnings.
QDomDocument parseClipData(const QByteArray& bytes, const QString& source);

// The size and time of a card file as the file system has them (size -1: there is none), to tell
// whether it changed since it was read.
struct FileStamp
{
    qint64 sizeBytes = -1;
    qint64 modifiedNs = 0;
    bool operator==(const FileStamp& other) const
    {
        return sizeBytes == other.sizeBytes && modifiedNs == other.modifiedNs;
    }
    bool operator!=(const FileStamp& other) const { return !(*this == other); }
};
// One system call, and no time zone looked up as a QDateTime of the file's time does.
FileStamp fileStamp(const QString& path);

// The bytes of a card XML file with readClipData's checks and warnings before it is parsed (missing,
// off the card, larger than the cap, not a file that opens); false otherwise, with the reason fit to
// show ("it is missing") when reason is given, and the stamp of the file looked at when stamp is.
bool loadClipData(const QString& path, const QString& cardRoot, QByteArray* bytes, QString* reason = nullptr,
                  FileStamp* stamp = nullptr);
// For readers that walk a stream of card XML themselves: whether the token the reader stands on may
// be read on, given the depth of open elements before it (kept up to date here). Entity declarations
// and nesting deeper than maxElementDepth are refused with readClipData's warning and a reason.
bool admitsToken(const QXmlStreamReader& reader, int* depth, const QString& source, QString* reason = nullptr);
// The reader's error, warned as readClipData warns it, as a reason fit to show.
QString parseFailure(const QXmlStreamReader& reader, const QString& source);

QString firstElementAttribute(const QDomDocument& doc, const QString& tag, const QString& attribute, bool quiet);
QString firstElementText(const QDomDocument& doc, const QString& tag);
int elementCount(const QDomDocument& doc, const QString& tag);
// The document element when its tag name is tag, else a null element.
QDomElement rootElement(const QDomDocument& doc, const QString& tag);

// The data of the node's first child when that is text or character data, else empty.
QString nodeText(const QDomNode& node);
Found optionalText(const QDomNode& node);
Found optionalAttribute(const QDomElement& element, const QString& name);
QDomElement firstChildElement(const QDomNode& node, const QString& tag);
// The one descendant named tag; null when there are none or several.
QDomElement singleElement(const QDomElement& element, const QString& tag);
ElementList childElements(const QDomNode& node, const QString& tag);

Query parseQuery(const QString& expression);
QString evaluate(const QDomDocument& doc, const Query& query);
QString value(const QDomDocument& doc, const QString& expression);
// The query's text converted to the QMetaType type (16, QDateTime, through capturedDateTime); an
// invalid value when the text is empty or does not convert (with a warning).
QVariant typedValue(const QDomDocument& doc, const Query& query, int type);
QVariant typedValue(const QDomDocument& doc, const QString& expression, int type);

// An ISO 8601 date-time as UTC; invalid when the text does not parse.
QDateTime capturedDateTime(const QString& text);
// A card's rate text ("25p", "59.94i" ...); the null rate (with a warning) for any other text.
Media::FrameRate frameRate(const QString& text, bool dropFrame);

} // namespace DeviceXML
