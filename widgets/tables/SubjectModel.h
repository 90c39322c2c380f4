#pragma once

#include <QtCore/QAbstractTableModel>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QStringList>

// The rows of a subject and description table: a running number, the subject and the description.
// An editable model always ends in one empty row to type into; that row is not part of subjects().
// Rows move by drags that carry "application/internal-index" data made by this model.
class SubjectModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using Subject = QPair<QString, QString>;

    explicit SubjectModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // One empty row at row (clamped; negative: the end); count is not used.
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    // The one row at row; count is not used.
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    // Takes only data this model made; the first dragged row moves to the row dropped on.
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

    void setSubject(const QList<Subject>& subjects);
    // The rows without the trailing empty ones.
    QList<Subject> subjects() const;
    // Moves row from to to + 1 when from >= to, else to; false when out of range.
    bool moveItem(int from, int to);

signals:
    void itemMoved(const QModelIndex& newIndex);

private:
    void keepTrailingEmptyRow();

    QList<Subject> m_rows;
    bool m_editable = true;
    QStringList m_titles;
};
