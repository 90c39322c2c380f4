#pragma once

#include "records/base/SystemData.h"
#include "records/custom/CustomMetaDataFieldData.h"

#include <QtCore/QPoint>
#include <QtCore/QSize>

namespace Quarn {

// One named group of custom fields, a box on the grid of the custom-metadata panel. It marks no
// field.
class CustomMetaDataUIGroupData : public SystemData
{
public:
    CustomMetaDataUIGroupData() = default;
    CustomMetaDataUIGroupData(const CustomMetaDataUIGroupData& other) = default;
    CustomMetaDataUIGroupData& operator=(const CustomMetaDataUIGroupData& other) = default;
    ~CustomMetaDataUIGroupData() override;

    // With ChangesOnly only the id.
    QVariant toJSON(int flags = 0) const override;
    // Reads every key; missing numbers give 0. Always true.
    bool fromJSON(const QVariant& value) override;

    int id() const { return m_id; }
    void setID(int id) { m_id = id; }
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    int row() const { return m_row; }
    int column() const { return m_column; }
    void setCell(int row, int column)
    {
        m_row = row;
        m_column = column;
    }
    int rowSpan() const { return m_rowSpan; }
    int columnSpan() const { return m_columnSpan; }

private:
    int m_id = -1;
    QString m_name;
    int m_row = 0;
    int m_column = 0;
    int m_rowSpan = 1;
    int m_columnSpan = 1;
};

// One box of the arranged grid: a group with the fields shown in it and where it is placed.
struct CustomMetaDataGroupItem
{
    CustomMetaDataUIGroupData group;
    QList<CustomMetaDataFieldData> fields;
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
};

// The first cell of the start cell's row, from its column rightwards, that no item covers. The
// search never leaves the row.
QPoint findFreeGridCell(const QList<CustomMetaDataGroupItem>& items, const QPoint& start, const QSize& size);

// One item per group, placed where the group asks or right of it when taken, each holding its
// fields sorted by row, column and name; the fields of no group go in a last item right of the
// bottom row's rightmost group.
QList<CustomMetaDataGroupItem> arrangeCustomFieldGroups(const QList<CustomMetaDataFieldData>& fields,
                                                        const QList<CustomMetaDataUIGroupData>& groups);

} // namespace Quarn
