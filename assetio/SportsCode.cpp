/*
 * Reads SportsCode XML into plain instances and turns those into log entries. The constructor
 * keeps times as seconds; the frame rate comes in only with logEntriesFromSportsCodeInstances, so
 * one parsed document can serve several rates. Unreadable numbers become 0 and the instance is
 * still kept.
 */
#include "assetio/SportsCode.h"

#include "assetio/AssetIOLogging.h"
#include "assetio/XmlParse.h"
#include "core/xml/XmlReaders.h"
#include "media/time/TimecodeHelpers.h"

#include <QtCore/QDebug>
#include <QtCore/QLocale>

#include <cmath>

SportsCodeDocument::SportsCodeDocument(const QByteArray& data)
{
    // After a failed parse the list stays empty, just as for a document without instances.
    QDomDocument document;
    if (AssetIO::readXmlDocument(document, data))
        instances = AssetIO::readSportsCodeInstances(document);
}

namespace AssetIO {

namespace {

// Seconds in the C locale; 0 when missing, not a number, or too large for a time of day.
double sportsCodeSeconds(const QString& text)
{
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    // "12.48" gives 12.48 and "1e12" gives 0. Negative values above -1e9 pass unchanged.
    return ok && std::isfinite(value) && std::fabs(value) < 1e9 ? value : 0;
}

} // namespace

QList<SportsCodeInstance> readSportsCodeInstances(const QDomDocument& document)
{
    QList<SportsCodeInstance> instances;
    // Finds the elements at any depth, whatever encloses them.
    const QDomNodeList nodes = document.elementsByTagName(QStringLiteral("instance"));
    for (int i = 0; i < nodes.count(); ++i) {
        const QDomElement element = nodes.item(i).toElement();
        SportsCodeInstance instance;
        instance.id = elementText(element, QStringLiteral("ID")).trimmed().toInt();
        instance.start = sportsCodeSeconds(elementText(element, QStringLiteral("start")));
        instance.end = sportsCodeSeconds(elementText(element, QStringLiteral("end")));
        instance.code = elementText(element, QStringLiteral("code"));
        if (instance.code.isEmpty())
            qCDebug(lcImport) << "empty code for" << instance.id;
        // Only direct children are read. A label without a group has no key and is skipped, one
        // without text is kept with an empty value, and a later label replaces an earlier one of
        // the same group.
        for (QDomElement label = element.firstChildElement(QStringLiteral("label")); !label.isNull();
             label = label.nextSiblingElement(QStringLiteral("label"))) {
            const QString group = elementText(label, QStringLiteral("group"));
            const QString text = elementText(label, QStringLiteral("text"));
            if (text.isEmpty())
                qCDebug(lcImport) << "empty text";
            if (group.isEmpty()) {
                qCDebug(lcImport) << "empty group";
                continue;
            }
            instance.labels.insert(group, text);
        }
        instances.append(instance);
    }
    return instances;
}

QList<Quarn::LogEntryData> logEntriesFromSportsCodeInstances(const SportsCodeDocument& document,
                                                             const Media::FrameRate& rate)
{
    QList<Quarn::LogEntryData> entries;
    for (const SportsCodeInstance& instance : document.instances) {
        const Media::Timecode in = timecodeFromSeconds(instance.start, rate);
        const Media::Timecode out = timecodeFromSeconds(instance.end, rate);
        // One null time alone does not drop the instance.
        if (in.isNull() && out.isNull())
            continue;
        Quarn::LogEntryData entry(in, out, instance.code, QString(), QColor());
        // The same for each entry; nothing read from the document sets it.
        entry.setRating(3);
        QVariantMap custom;
        for (auto it = instance.labels.cbegin(); it != instance.labels.cend(); ++it)
            custom.insert(it.key(), it.value());
        entry.setCustom(custom);
        entries.append(entry);
    }
    return entries;
}

} // namespace AssetIO
