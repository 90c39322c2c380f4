/*
 * Edits key/value pairs in a table and converts them to and from JSON text. value() builds a list
 * of two-element lists and serialises it; setValue() parses the text, drops elements of the wrong
 * shape and hands the rest to the table. Order and repeated keys survive the conversion, as the
 * pairs travel in a list rather than a map.
 */
#include "widgets/metadata/MetaDataTableCustomUI.h"

#include "records/json/JsonText.h"
#include "widgets/WidgetsLogging.h"
#include "widgets/tables/MetaDataTable.h"

MetaDataTableCustomUI::MetaDataTableCustomUI(QObject* parent)
    : CustomUIWidget(new MetaDataTable, parent)
    , m_table(static_cast<MetaDataTable*>(widget()))
{
    connect(m_table, &MetaDataTable::dataChanged, this, &CustomUIWidget::valueChanged);
}

QVariant MetaDataTableCustomUI::value() const
{
    if (!widget())
        return QVariant();
    const QList<QPair<QString, QString>> entries = m_table->subjects();
    qCDebug(Widgets::lcEditors) << "entries:" << entries.size();
    // No pairs give an empty text rather than "[]", and setValue() reads that back as an empty
    // table without a warning.
    if (entries.isEmpty())
        return QString();
    QVariantList pairs;
    // The inner list is wrapped in a QVariant because appending a bare QVariantList would splice
    // in its elements: one pair must give [["a","1"]], not ["a","1"].
    for (const QPair<QString, QString>& entry : entries)
        pairs.append(QVariant(QVariantList{entry.first, entry.second}));
    return QString::fromUtf8(variantToJson(pairs));
}

void MetaDataTableCustomUI::setValue(const QVariant& value)
{
    if (!widget())
        return;
    // Other types count as no text; a number, say, would otherwise convert to digits and be parsed
    // as JSON.
    const QString text = value.userType() == QMetaType::QString || value.userType() == QMetaType::QByteArray
        ? value.toString()
        : QString();
    qCDebug(Widgets::lcEditors) << "JSON:" << text;
    QList<QPair<QString, QString>> entries;
    if (!text.isEmpty()) {
        const QVariant parsed = jsonToVariant(text);
        const bool isList = parsed.userType() == QMetaType::QVariantList;
        if (!isList)
            qCWarning(Widgets::lcEditors)
                << "MetaDataTableCustomUI::setValue: not a JSON array of pairs, table emptied";
        const QVariantList elements = isList ? parsed.toList() : QVariantList();
        // From [["k","v"],["x"],3] the first element alone becomes an entry.
        for (const QVariant& element : elements) {
            if (element.userType() != QMetaType::QVariantList)
                continue;
            const QVariantList pair = element.toList();
            if (pair.size() == 2)
                entries.append({pair.at(0).toString(), pair.at(1).toString()});
        }
    }
    // Reached for empty and unusable input too, so pairs of an earlier value do not stay behind.
    m_table->setSubject(entries);
}
