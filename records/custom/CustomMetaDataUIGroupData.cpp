/*
 * Converts a group of custom fields to and from JSON and arranges groups and fields as boxes on a
 * grid. arrangeCustomFieldGroups() first places the groups, then hands out the fields, then adds a
 * box for ungrouped fields, and finally sorts each box. The groups' order matters, because
 * findFreeGridCell() sees only the boxes placed so far: the earlier group gets a contested cell.
 */
#include "records/custom/CustomMetaDataUIGroupData.h"

#include "records/RecordsLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QRect>

#include <algorithm>

namespace Quarn {

CustomMetaDataUIGroupData::~CustomMetaDataUIGroupData() = default;

QVariant CustomMetaDataUIGroupData::toJSON(int flags) const
{
    QVariantMap map;
    if (m_id != -1)
        map.insert(QStringLiteral("custom_metadata_group_id"), m_id);
    if (flags & ChangesOnly)
        return map;
    if (!m_name.isEmpty())
        map.insert(QStringLiteral("name"), m_name);
    // A number of -1 counts as unset and its key is left out; 0 is written.
    const auto number = [&](const char* key, int value) {
        if (value != -1)
            map.insert(QLatin1String(key), value);
    };
    number("row", m_row);
    number("column", m_column);
    number("row_span", m_rowSpan);
    number("column_span", m_columnSpan);
    return map;
}

bool CustomMetaDataUIGroupData::fromJSON(const QVariant& value)
{
    // A value that is no map gives an empty map here, so every member is overwritten with 0 or an
    // empty name instead of keeping its old content.
    const QVariantMap map = value.toMap();
    m_id = map.value(QStringLiteral("custom_metadata_group_id")).toInt();
    m_name = map.value(QStringLiteral("name")).toString();
    m_row = map.value(QStringLiteral("row")).toInt();
    m_column = map.value(QStringLiteral("column")).toInt();
    m_rowSpan = map.value(QStringLiteral("row_span")).toInt();
    m_columnSpan = map.value(QStringLiteral("column_span")).toInt();
    return true;
}

QPoint findFreeGridCell(const QList<CustomMetaDataGroupItem>& items, const QPoint& start, const QSize& size)
{
    QRect candidate(start, size);
    for (;;) {
        const bool taken = std::any_of(items.begin(), items.end(), [&](const CustomMetaDataGroupItem& item) {
            // QRect takes x before y and width before height, hence column before row.
            return QRect(item.column, item.row, item.columnSpan, item.rowSpan).intersects(candidate);
        });
        if (!taken)
            return candidate.topLeft();
        // One step to the right each round. The list is finite, so a cell past its rightmost box
        // ends the loop at the latest.
        candidate.translate(1, 0);
    }
}

QList<CustomMetaDataGroupItem> arrangeCustomFieldGroups(const QList<CustomMetaDataFieldData>& fields,
                                                        const QList<CustomMetaDataUIGroupData>& groups)
{
    QList<CustomMetaDataGroupItem> items;
    int bottomRow = 0;
    int rightmostColumn = 0;
    for (const CustomMetaDataUIGroupData& group : groups) {
        qCDebug(Records::lcCustom) << "group:" << group.name() << group.row() << group.column();
        CustomMetaDataGroupItem item;
        item.group = group;
        // Negative positions are clamped to 0. Two groups that both ask for row 0, column 0 end up
        // in columns 0 and 1.
        const QPoint cell = findFreeGridCell(items, QPoint(qMax(0, group.column()), qMax(0, group.row())), QSize(1, 1));
        item.column = cell.x();
        item.row = cell.y();
        items.append(item);
        if (item.row == bottomRow) {
            rightmostColumn = qMax(rightmostColumn, item.column);
        } else if (item.row > bottomRow) {
            // A lower row restarts the column count. Boxes at row 0, column 3 and then row 1,
            // column 0 leave bottomRow 1 and rightmostColumn 0, and a later box in row 0 changes
            // neither.
            bottomRow = item.row;
            rightmostColumn = item.column;
        }
    }
    QList<CustomMetaDataFieldData> ungrouped;
    for (const CustomMetaDataFieldData& field : fields) {
        // Ids below 1 mean no group, so these fields wait for the last box.
        if (field.groupId() < 1) {
            ungrouped.append(field);
            continue;
        }
        for (CustomMetaDataGroupItem& item : items) {
            if (item.group.id() == field.groupId()) {
                item.fields.append(field);
                break;
            }
        }
    }
    if (!ungrouped.isEmpty()) {
        CustomMetaDataGroupItem item;
        item.fields = ungrouped;
        // The search starts on the bottom row's rightmost box, which is taken, and so moves right
        // of it. Without groups it starts at row 0, column 0 and stays there.
        const QPoint cell = findFreeGridCell(items, QPoint(rightmostColumn, bottomRow), QSize(1, 1));
        item.column = cell.x();
        item.row = cell.y();
        items.append(item);
    }
    for (CustomMetaDataGroupItem& item : items) {
        // The sort is stable: fields with equal row, column and name keep their input order.
        std::stable_sort(item.fields.begin(), item.fields.end(),
                         [](const CustomMetaDataFieldData& a, const CustomMetaDataFieldData& b) {
                             if (a.uiGroupRow() != b.uiGroupRow())
                                 return a.uiGroupRow() < b.uiGroupRow();
                             if (a.uiGroupColumn() != b.uiGroupColumn())
                                 return a.uiGroupColumn() < b.uiGroupColumn();
                             return QString::localeAwareCompare(a.name(), b.name()) < 0;
                         });
    }
    return items;
}

} // namespace Quarn
