#pragma once

#include "ingest/panels/CropPreset.h"

#include <QtCore/QAbstractItemModel>

// The crop presets as a flat one-column list: the name shown, the rectangle as Qt::UserRole; one
// "None available" row when there are none.
class PresetModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit PresetModel(const QList<CropPreset>& presets, QObject* parent = nullptr);
    ~PresetModel() override;

    QList<CropPreset> presets() const { return m_presets; }

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<CropPreset> m_presets;
};
