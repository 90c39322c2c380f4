#pragma once

#include "widgets/metadata/CustomUIWidget.h"

class MetaDataTable;

// Key/value pairs in a table, carried as the JSON text of an array of [key, value] arrays.
class MetaDataTableCustomUI : public CustomUIWidget
{
    Q_OBJECT

public:
    explicit MetaDataTableCustomUI(QObject* parent = nullptr);

    // The compact JSON text; an empty text for no pairs.
    QVariant value() const override;
    // Elements that are no two-element array are skipped; text that is no JSON array empties the table.
    void setValue(const QVariant& value) override;
    int type() const override { return QMetaType::QString; }

private:
    MetaDataTable* m_table;
};
