/*
 * Turns a card's XML file into a DOM document and answers look-ups on it. loadClipData fetches the
 * bytes, first by a short route for plain files and otherwise check by check. parseClipData then
 * walks them once as a stream, so that refused input never reaches the DOM, and builds the
 * document. Look-ups go either by tag name or through a Query, which parseQuery makes from an
 * expression, evaluate resolves to text and typedValue converts. admitsToken and parseFailure
 * serve this stream pass and other stream readers alike. The one state kept between calls is the
 * mutex-guarded set of paths already reported as linking off the card.
 */
#include "devices/xml/DeviceXML.h"

#include "core/xml/XmlReaders.h"
#include "devices/DevicesLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMetaType>
#include <QtCore/QMutex>
#include <QtCore/QSet>
#include <QtCore/QXmlStreamReader>
#include <QtXml/QDomNodeList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DeviceXML {

// Elements handed over with valid false are dropped, so elements() is empty for an invalid list
// just as size() is 0.
ElementList::ElementList(bool valid, const QList<QDomElement>& elements)
    : m_valid(valid)
    , m_elements(valid ? elements : QList<QDomElement>())
{}

QPair<bool, QStringList> ElementList::attributeValues(const QString& name) const
{
    if (!m_valid)
        return {false, {}};
    QStringList values;
    for (const QDomElement& element : m_elements) {
        // One null element voids the whole answer instead of leaving a gap: in a valid answer,
        // value i belongs to element i.
        if (element.isNull())
            return {false, {}};
        values << element.attribute(name);
    }
    return {true, values};
}

ElementList ElementList::withoutAttribute(const QString& name) const
{
    if (!m_valid)
        return {};
    QList<QDomElement> without;
    for (const QDomElement& element : m_elements) {
        if (!element.hasAttribute(name))
            without << element;
    }
    // Stays valid even when no element is left: empty means that each one had the attribute,
    // invalid that there was nowhere to look.
    return {true, without};
}

namespace {

void setReason(QString* reason, const QString& text)
{
    // The null test sits here so that callers can pass on an optional reason without testing it
    // themselves.
    if (reason)
        *reason = text;
}

// Refuses what a DOM parser would expand or recurse on: entity declarations (no entity bombs, no
// external entities) and very deep nesting. Also the one place that reports where the text breaks.
bool checkCardXml(const QByteArray& bytes, const QString& path)
{
    QXmlStreamReader reader(bytes);
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        // admitsToken has already warned at this point, so the refusal goes up without a second
        // message.
        if (!admitsToken(reader, &depth, path))
            return false;
    }
    // atEnd() also turns true on a parse error, so leaving the loop does not yet mean the text was
    // read through.
    if (reader.hasError()) {
        // Called for its warning; the reason it returns is not needed here.
        parseFailure(reader, path);
        return false;
    }
    return true;
}

QDomElement firstElementNamed(const QDomDocument& doc, const QString& tag)
{
    const QDomNodeList nodes = doc.elementsByTagName(tag);
    return nodes.isEmpty() ? QDomElement() : nodes.at(0).toElement();
}

// A device monitor looks at a card again and again: a refused link is reported the first time only.
// The set is bounded; past the bound a path may be reported once more.
bool firstReportOf(const QString& path)
{
    static QMutex lock;
    static QSet<QString> reported;
    constexpr int maxReported = 4096;
    QMutexLocker locker(&lock);
    if (reported.contains(path))
        return false;
    // Past the bound the set is emptied, not trimmed: with 4096 paths held, the next new one
    // clears them and is then the only entry.
    if (reported.size() >= maxReported)
        reported.clear();
    reported.insert(path);
    return true;
}

} // namespace

namespace {

// Whether path lies below folder with no link on the way: each step from the folder down to the file
// (without the file itself when withFile is false) is looked at, one system call each, instead of
// resolving both paths from the file system's root, which took a call for every folder of both, for
// every card file read. False when unsure.
bool liesWithinWithoutLinks(const QString& path, const QString& folder, bool withFile = true)
{
    // Trailing slashes go, so "/card/" and "/card" compare alike; a lone "/" is kept.
    QString base = folder;
    while (base.size() > 1 && base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // A comparison of text alone, before any system call. For folder "/card" the path
    // "/card2/a.xml" fails because the character after the prefix is "2", not a slash. The
    // cleanPath test refuses "..", "." and doubled slashes, with which a matching prefix would
    // prove nothing. A folder "/" ends here as well and is left to the resolving comparison in
    // liesWithin.
    if (base.isEmpty() || path.size() <= base.size() + 1 || !path.startsWith(base)
        || path.at(base.size()) != QLatin1Char('/') || QDir::cleanPath(path) != path)
        return false;
    // With folder "/card" and path "/card/A/b.xml", slash starts at 6 and end is 7, so "/card/A"
    // is looked at first. Then slash is 8, no further separator is found, and the whole path is
    // the last step. The folder itself is not looked at, so it may be a link.
    for (int slash = base.size() + 1; slash > 0; slash = path.indexOf(QLatin1Char('/'), slash) + 1) {
        const int end = path.indexOf(QLatin1Char('/'), slash);
        if (end < 0 && !withFile)
            return true;
        const QByteArray step = QFile::encodeName(end < 0 ? path : path.left(end));
        struct stat status;
        // lstat describes the link itself where stat would describe its target. A step that cannot
        // be looked at counts as unsure, too.
        if (::lstat(step.constData(), &status) != 0 || S_ISLNK(status.st_mode))
            return false;
        if (end < 0)
            return true;
    }
    return false;
}

} // namespace

bool liesWithin(const QString& path, const QString& folder)
{
    if (liesWithinWithoutLinks(path, folder))
        return true;
    // Reached when the quick look was unsure. Resolving both sides lets a link pass that leads to
    // another place inside the folder.
    const QString base = QFileInfo(folder).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty for something that does not exist, so a missing file is never
    // within a folder.
    if (base.isEmpty() || file.isEmpty())
        return false;
    // The separator is added before comparing so that "/card2/x" does not pass as below "/card"; a
    // base of "/" already ends in one.
    return file == base || file.startsWith(base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/'));
}

bool isOnCard(const QString& path, const QString& cardRoot)
{
    if (liesWithin(path, cardRoot))
        return true;
    // Only the warning is limited to the first time; the answer is false on each call.
    if (firstReportOf(path))
        qCWarning(Devices::lcDeviceXml) << "DeviceXML: not reading a card file that links off the card:" << path;
    return false;
}

namespace {

// The file's bytes when it is a plain file of at most the cap, opened without following a link,
// in folders below the card's root none of which is a link: the common case in a few system calls.
// False, reading nothing, in every other case, which the checks one by one then decide.
bool loadPlainClipData(const QString& path, const QString& cardRoot, QByteArray* bytes, FileStamp* stamp)
{
    if (path.isEmpty())
        return false;
    // O_NOFOLLOW makes the open fail when the file itself is a link. That settles the last step of
    // the path, which is why liesWithinWithoutLinks is asked below to leave the file out.
    // O_CLOEXEC keeps the descriptor from programs started meanwhile.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct stat status;
    // Measured through the descriptor, so type, size and time belong to the very file that is
    // read, even if the path comes to name another one. The cap is tested before any buffer is
    // made, which also keeps the size within an int.
    bool plain = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= maxClipDataBytes
        && liesWithinWithoutLinks(path, cardRoot, false);
    if (plain && stamp)
        *stamp = {qint64(status.st_size), qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
    if (plain) {
        // One byte more than measured tells a file that grew meanwhile.
        bytes->resize(int(status.st_size) + 1);
        // read may deliver less than asked for, so it is repeated until the buffer is full, the
        // file ends or an error comes; an interrupted call is simply tried again.
        qint64 filled = 0;
        while (filled < bytes->size()) {
            const ssize_t got = ::read(fd, bytes->data() + filled, size_t(bytes->size() - filled));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                break;
            filled += got;
        }
        // For a file measured at 100 bytes the buffer holds 101. Exactly 100 read is a match; 101
        // means it grew and 99 that it shrank or failed to read, and both send the caller to the
        // slower route with an emptied buffer.
        plain = filled == status.st_size;
        bytes->resize(plain ? int(filled) : 0);
    }
    ::close(fd);
    return plain;
}

} // namespace

// Follows links, so the stamp is that of the target.
FileStamp fileStamp(const QString& path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    // Seconds and nanoseconds in one number: 2 s and 5 ns give 2000000005. loadPlainClipData must
    // build its stamp the same way, or an unchanged file would compare as changed.
    return {qint64(status.st_size), qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

bool loadClipData(const QString& path, const QString& cardRoot, QByteArray* bytes, QString* reason, FileStamp* stamp)
{
    qCDebug(Devices::lcDeviceXml) << "\nreadClipData:" << path << "\n";
    if (loadPlainClipData(path, cardRoot, bytes, stamp))
        return true;
    // Taken before the bytes are read: if the file is changed after this, its later stamp can
    // differ from the one kept, and the change shows.
    if (stamp)
        *stamp = fileStamp(path);
    const QFileInfo info(path);
    // Asking for the type first takes one system call for an existing file; existence alone would be
    // a call of its own.
    const bool isFile = info.isFile();
    // A folder passes this test, since it exists, and is turned away further down as something
    // that cannot be opened. A link whose target is gone counts as missing.
    if (path.isEmpty() || (!isFile && !info.exists())) {
        qCWarning(Devices::lcDeviceXml) << "DeviceXML: didn't find clips xml file:" << path;
        setReason(reason, QStringLiteral("it is missing"));
        return false;
    }
    // Must follow the test for existence: isOnCard also answers false for a missing file, which
    // would then be reported as a link off the card.
    if (!isOnCard(path, cardRoot)) {
        setReason(reason, QStringLiteral("it links to a place off the card"));
        return false;
    }
    if (info.size() > maxClipDataBytes) {
        qCWarning(Devices::lcDeviceXml) << "DeviceXML: clips xml file larger than" << maxClipDataBytes
                                        << "bytes refused:" << path << info.size();
        setReason(reason, QStringLiteral("it is larger than %1 MB").arg(maxClipDataBytes / (1024 * 1024)));
        return false;
    }
    QFile file(path);
    if (!isFile || !file.open(QIODevice::ReadOnly)) {
        qCWarning(Devices::lcDeviceXml) << "DeviceXML: couldn't open clips xml file:" << path;
        setReason(reason, QStringLiteral("it cannot be opened"));
        return false;
    }
    // Read no more than the cap even when the file grew since it was measured, and make no buffer of
    // the cap's size for a small file.
    const qint64 measured = info.size() + 1;
    *bytes = file.read(measured);
    // A full buffer means the file is longer than measured. For a measured size of 1000 the first
    // read asks for 1001 bytes, and if all come, this one asks for at most 4194305 - 1001 =
    // 4193304 more.
    if (bytes->size() == measured)
        bytes->append(file.read(maxClipDataBytes + 1 - measured));
    // The one byte allowed past the cap is what tells a file that is too large from one that fits
    // exactly.
    if (bytes->size() > maxClipDataBytes) {
        qCWarning(Devices::lcDeviceXml) << "DeviceXML: clips xml file larger than" << maxClipDataBytes
                                        << "bytes refused:" << path;
        setReason(reason, QStringLiteral("it is larger than %1 MB").arg(maxClipDataBytes / (1024 * 1024)));
        return false;
    }
    return true;
}

// The depth is right only if the caller passes each token once and in order, starting from 0.
bool admitsToken(const QXmlStreamReader& reader, int* depth, const QString& source, QString* reason)
{
    switch (reader.tokenType()) {
    case QXmlStreamReader::DTD:
        // A document type declaration as such is let through; only one that declares entities is
        // refused.
        if (xmlDeclaresEntities(reader)) {
            qCWarning(Devices::lcDeviceXml) << "DeviceXML: entity declarations refused in" << source;
            setReason(reason, QStringLiteral("it declares entities"));
            return false;
        }
        return true;
    case QXmlStreamReader::StartElement:
        // Counted before it is compared: the 256th open element still passes, the 257th is
        // refused.
        if (++*depth > maxElementDepth) {
            qCWarning(Devices::lcDeviceXml) << "DeviceXML: elements nested deeper than" << maxElementDepth << "in"
                                            << source << "line" << reader.lineNumber();
            setReason(reason, QStringLiteral("its elements nest deeper than %1").arg(maxElementDepth));
            return false;
        }
        return true;
    case QXmlStreamReader::EndElement:
        // Taking closed elements off again makes this a measure of nesting, not of number: a root
        // with two empty children reaches 2, however many siblings follow.
        --*depth;
        return true;
    default:
        return true;
    }
}

QString parseFailure(const QXmlStreamReader& reader, const QString& source)
{
    const QString place = QStringLiteral("line %1 column %2").arg(reader.lineNumber()).arg(reader.columnNumber());
    qCWarning(Devices::lcDeviceXml).noquote()
        << "DeviceXML: cannot parse" << source << place + QLatin1Char(':') << reader.errorString();
    // Both texts go in through a single arg call, so a "%1" or "%2" inside the parser's message is
    // not taken for a placeholder.
    return QStringLiteral("it does not parse at %1: %2").arg(place, reader.errorString());
}

QDomDocument readClipData(const QString& path, const QString& cardRoot)
{
    QByteArray bytes;
    // The cause has been logged by loadClipData; the caller sees only a null document.
    if (!loadClipData(path, cardRoot, &bytes))
        return {};
    return parseClipData(bytes, path);
}

QDomDocument parseClipData(const QByteArray& bytes, const QString& source)
{
    // Repeated here because bytes may arrive without having passed through loadClipData.
    if (bytes.size() > maxClipDataBytes) {
        qCWarning(Devices::lcDeviceXml) << "DeviceXML: clips xml file larger than" << maxClipDataBytes
                                        << "bytes refused:" << source;
        return {};
    }
    // Has to come before setContent, which would expand entities and build the nested tree while
    // parsing.
    if (!checkCardXml(bytes, source))
        return {};
    QDomDocument doc;
    QString message;
    int line = 0;
    int column = 0;
    // Namespace processing is off, so names stay as written: an element "a:Clip" is found as
    // "a:Clip" and not as "Clip".
    if (!doc.setContent(bytes, false, &message, &line, &column)) {
        qCWarning(Devices::lcDeviceXml).noquote()
            << "DeviceXML: cannot parse" << source << QStringLiteral("line %1 column %2:").arg(line).arg(column)
            << message;
        return {};
    }
    return doc;
}

QString firstElementAttribute(const QDomDocument& doc, const QString& tag, const QString& attribute, bool quiet)
{
    const QDomElement element = firstElementNamed(doc, tag);
    if (element.isNull()) {
        qCWarning(Devices::lcDeviceXml) << "DeviceXML: no" << tag << "nodes";
        return {};
    }
    // An element with no attributes at all gives an empty text without a warning, whatever quiet
    // says.
    if (!element.hasAttributes())
        return {};
    if (!element.hasAttribute(attribute)) {
        // quiet silences only this warning; a missing element is reported in either case.
        if (!quiet)
            qCWarning(Devices::lcDeviceXml) << "DeviceXML: no" << attribute << "attribute on" << tag << "element";
        return {};
    }
    return element.attribute(attribute);
}

QString firstElementText(const QDomDocument& doc, const QString& tag)
{
    const QDomElement element = firstElementNamed(doc, tag);
    if (element.isNull()) {
        qCWarning(Devices::lcDeviceXml) << "DeviceXML: no" << tag << "nodes in xml file";
        return {};
    }
    return nodeText(element);
}

int elementCount(const QDomDocument& doc, const QString& tag)
{
    // Counts at any depth, not just among the children of the document element.
    return doc.elementsByTagName(tag).size();
}

QDomElement rootElement(const QDomDocument& doc, const QString& tag)
{
    const QDomElement root = doc.documentElement();
    return root.tagName() == tag ? root : QDomElement();
}

QString nodeText(const QDomNode& node)
{
    const QDomNode first = node.firstChild();
    // Only the first child counts: for an element that begins with a child element the result is
    // empty, even if text follows it.
    if (!first.isNull() && first.isCharacterData())
        return first.toCharacterData().data();
    return {};
}

// Tells apart what nodeText gives as one empty text: a null node is not found, a node without
// children is found and empty, and one that starts with something other than character data is not
// found.
Found optionalText(const QDomNode& node)
{
    if (node.isNull())
        return {false, {}};
    if (!node.hasChildNodes())
        return {true, {}};
    const QDomNode first = node.firstChild();
    if (first.isCharacterData())
        return {true, first.toCharacterData().data()};
    return {false, {}};
}

Found optionalAttribute(const QDomElement& element, const QString& name)
{
    if (element.isNull())
        return {false, {}};
    // Found speaks of the element, not of the attribute: an element lacking the attribute gives
    // true with an empty text.
    return {true, element.attribute(name)};
}

QDomElement firstChildElement(const QDomNode& node, const QString& tag)
{
    if (node.isNull())
        return {};
    return node.firstChildElement(tag);
}

QDomElement singleElement(const QDomElement& element, const QString& tag)
{
    if (element.isNull())
        return {};
    // Searches all levels below the element, so a second match nested deeper also makes the answer
    // null.
    const QDomNodeList nodes = element.elementsByTagName(tag);
    return nodes.size() == 1 ? nodes.at(0).toElement() : QDomElement();
}

ElementList childElements(const QDomNode& node, const QString& tag)
{
    if (node.isNull())
        return {};
    QList<QDomElement> children;
    // Direct children only. A node without matching children gives a valid, empty list, while a
    // null node gives an invalid one.
    for (QDomElement child = node.firstChildElement(tag); !child.isNull(); child = child.nextSiblingElement(tag))
        children << child;
    return {true, children};
}

// "Meta name=Model content" splits into three terms: element Meta, match name against Model,
// target content. "Device:serialNo" has no space and is divided at the colon into element and
// target. Unusual input is not reported; what does not fit is left out.
Query parseQuery(const QString& expression)
{
    Query query;
    const QString trimmed = expression.trimmed();
    QString elementText = trimmed;
    QStringList terms;
    if (trimmed.contains(QLatin1Char(' '))) {
        terms = trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        elementText = terms.takeFirst();
    }
    query.element = elementText;
    if (elementText.contains(QLatin1Char(':'))) {
        // Empty parts are skipped, so "Device:" names an element without a target, and ":" alone
        // leaves the element empty, for which evaluate gives an empty text.
        const QStringList parts = elementText.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        query.element = parts.value(0);
        if (parts.size() > 1)
            query.targetAttribute = parts.at(1);
    }
    // Later terms overwrite earlier ones: the last pair is the match, and the last bare name is
    // the target, even over one given after the colon.
    for (QString term : qAsConst(terms)) {
        // With quotes stripped, name="Model" and name=Model are the same term. The text was split
        // at spaces before this, so a quoted value that holds a space arrives as two terms.
        term.remove(QLatin1Char('"')).remove(QLatin1Char('\'')).remove(QLatin1Char('?'));
        const QStringList parts = term.split(QLatin1Char('='), Qt::SkipEmptyParts);
        if (parts.size() == 2) {
            query.matchAttribute = parts.at(0);
            query.matchValue = parts.at(1);
        } else if (parts.size() == 1) {
            query.targetAttribute = parts.at(0);
        }
    }
    return query;
}

QString evaluate(const QDomDocument& doc, const Query& query)
{
    if (doc.isNull() || query.element.isEmpty())
        return {};
    const QDomNodeList nodes = doc.elementsByTagName(query.element);
    if (nodes.isEmpty()) {
        qCWarning(Devices::lcDeviceXml) << "DeviceXML: no" << query.element << "nodes";
        return {};
    }
    QDomElement chosen;
    if (!query.matchAttribute.isEmpty()) {
        // Stops at the first match in document order; later elements with the same value are not
        // looked at.
        for (int i = 0; i < nodes.size() && chosen.isNull(); ++i) {
            const QDomElement element = nodes.at(i).toElement();
            // Asking for the attribute first keeps an element without it from matching an empty
            // matchValue, since attribute() gives an empty text for an absent one.
            if (element.hasAttributes() && element.hasAttribute(query.matchAttribute)
                && element.attribute(query.matchAttribute) == query.matchValue)
                chosen = element;
        }
        if (chosen.isNull()) {
            qCWarning(Devices::lcDeviceXml) << "DeviceXML: no" << query.element << "nodes with attribute"
                                            << query.matchAttribute << "=" << query.matchValue;
            return {};
        }
    } else {
        chosen = nodes.at(0).toElement();
    }
    // Without a target the answer is the element's text, as for an expression that is just a tag
    // name.
    if (query.targetAttribute.isEmpty())
        return nodeText(chosen);
    if (!chosen.hasAttribute(query.targetAttribute)) {
        qCWarning(Devices::lcDeviceXml) << "DeviceXML: no" << query.element << "nodes with attribute"
                                        << query.targetAttribute;
        return {};
    }
    return chosen.attribute(query.targetAttribute);
}

QString value(const QDomDocument& doc, const QString& expression)
{
    const Query query = parseQuery(expression);
    return query.element.isEmpty() ? QString() : evaluate(doc, query);
}

QVariant typedValue(const QDomDocument& doc, const Query& query, int type)
{
    const QString text = evaluate(doc, query);
    // Missing and empty look the same here: neither is converted, so an empty text does not become
    // a 0 or false.
    if (text.isEmpty())
        return {};
    // Dates bypass QVariant's own conversion so that they come out in UTC.
    if (type == QMetaType::QDateTime)
        return QVariant(capturedDateTime(text));
    QVariant converted(text);
    // Only the types Qt knows; a stray id from a mapping is a failed conversion, not a crash.
    if (type == QMetaType::UnknownType || !QMetaType::isRegistered(type) || !converted.convert(type)) {
        // The text comes from the card and may be nearly as long as the file, so the log quotes
        // just its first 64 characters.
        qCWarning(Devices::lcDeviceXml) << "can't convert" << text.left(64) << "to" << QMetaType::typeName(type);
        return {};
    }
    return converted;
}

QVariant typedValue(const QDomDocument& doc, const QString& expression, int type)
{
    return typedValue(doc, parseQuery(expression), type);
}

QDateTime capturedDateTime(const QString& text)
{
    qCDebug(Devices::lcDeviceXml) << "captured:" << text;
    // A text without a zone is read as local time of this machine, so its UTC result depends on
    // the machine's time zone.
    QDateTime captured = QDateTime::fromString(text, Qt::ISODate);
    if (!captured.isValid())
        return {};
    // Only logs which kind of time was read; the conversion that follows is the same for each.
    switch (captured.timeSpec()) {
    case Qt::LocalTime:
        qCDebug(Devices::lcDeviceXml) << "local time";
        break;
    case Qt::UTC:
        qCDebug(Devices::lcDeviceXml) << "utc time";
        break;
    case Qt::OffsetFromUTC:
        qCDebug(Devices::lcDeviceXml) << "offset time";
        break;
    default:
        break;
    }
    // "2020-01-01T12:00:00+02:00" becomes 10:00 UTC.
    captured = captured.toUTC();
    qCDebug(Devices::lcDeviceXml) << "captured (UTC):" << captured.toString(Qt::ISODate);
    return captured;
}

Media::FrameRate frameRate(const QString& text, bool dropFrame)
{
    // Applied only to 29.97 and 59.94 below; for the other rates dropFrame has no effect.
    const int drop = dropFrame ? Media::FrameRate::DropFrameFlag : 0;
    if (text == QLatin1String("23.98p") || text == QLatin1String("23.98"))
        return Media::FrameRate(int(Media::FrameRate::Fps23_98));
    // An interlaced rate counts fields, two to a frame: 50i is 25 frames a second, and 59.94i is
    // 29.97.
    if (text == QLatin1String("25p") || text == QLatin1String("50i"))
        return Media::FrameRate(int(Media::FrameRate::Fps25));
    if (text == QLatin1String("29.97p") || text == QLatin1String("59.94i"))
        return Media::FrameRate(Media::FrameRate::Fps29_97 | drop);
    if (text == QLatin1String("50p"))
        return Media::FrameRate(int(Media::FrameRate::Fps50));
    if (text == QLatin1String("59.94p"))
        return Media::FrameRate(Media::FrameRate::Fps59_94 | drop);
    if (text == QLatin1String("60p"))
        return Media::FrameRate(int(Media::FrameRate::Fps60));
    // The comparison is exact: apart from 23.98, a rate without its "p" or "i", such as "25", ends
    // here too.
    qCWarning(Devices::lcDeviceXml) << "DeviceXML: unsupported frameRate string:" << text.left(64);
    return {};
}

} // namespace DeviceXML
