#include "widgets/tables/SubjectModel.h"

#include "widgets/WidgetsLogging.h"

#include <QtCore/QDataStream>
#include <QtCore/QMimeData>
#include <QtCore/QPointer>

#include <algorithm>

namespace {

const QString internalIndexMimeType = QStringLiteral("application/internal-index");

// Drag data that remembers the model that made it, so that a drop can tell its own rows from bytes
// another program or another table put under the same type.
class SubjectMimeData : public QMimeData
{
    Q_OBJECT

public:
    explicit SubjectMimeData(const SubjectModel* source)
        : source(source)
    {}

    QPointer<const SubjectModel> source;
};

bool isEmptySubject(const SubjectModel::Subject& subject)
{
    return subject.first.isEmpty() && subject.second.isEmpty();
}

} // namespace

SubjectModel::SubjectModel(QObject* parent)
    : QAbstractTableModel(parent)
    , m_titles({tr("No."), tr("Subject"), tr("Description")})
{}

int SubjectModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int SubjectModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_titles.size();
}

QVariant SubjectModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_titles.size())
        return m_titles.at(section);
    return QVariant();
}

QVariant SubjectModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::UserRole)
        return QVariant();
    switch (index.column()) {
    case 0:
        return QStringLiteral("%1").arg(index.row() + 1, 3, 10, QLatin1Char('0'));
    case 1:
        return m_rows.at(index.row()).first;
    case 2:
        return m_rows.at(index.row()).second;
    default:
        return QVariant();
    }
}

Qt::ItemFlags SubjectModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (m_editable) {
        result |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
        if (index.column() == 1 || index.column() == 2)
            result |= Qt::ItemIsEditable;
    }
    return result;
}

bool SubjectModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= m_rows.size())
        return false;
    if (index.column() == 1)
        m_rows[index.row()].first = value.toString();
    else if (index.column() == 2)
        m_rows[index.row()].second = value.toString();
    else
        return false;
    emit dataChanged(index, index);
    keepTrailingEmptyRow();
    return true;
}

bool SubjectModel::insertRows(int row, int, const QModelIndex&)
{
    const int place = row < 0 ? m_rows.size() : std::max(0, std::min(row, int(m_rows.size())));
    beginInsertRows(QModelIndex(), place, place);
    m_rows.insert(place, Subject());
    endInsertRows();
    emit itemMoved(index(place, 0));
    return true;
}

bool SubjectModel::removeRows(int row, int, const QModelIndex&)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    if (!m_rows.isEmpty())
        emit itemMoved(index(std::min(row, int(m_rows.size()) - 1), 0));
    keepTrailingEmptyRow();
    return true;
}

QStringList SubjectModel::mimeTypes() const
{
    return {internalIndexMimeType};
}

QMimeData* SubjectModel::mimeData(const QModelIndexList& indexes) const
{
    QList<int> rows;
    for (const QModelIndex& index : indexes) {
        if ((index.column() == 0 || index.column() == 1) && !rows.contains(index.row()))
            rows.append(index.row());
    }
    if (rows.isEmpty())
        return nullptr;
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << int(rows.size());
    for (int row : qAsConst(rows))
        stream << row;
    auto* data = new SubjectMimeData(this);
    data->setData(internalIndexMimeType, bytes);
    return data;
}

bool SubjectModel::dropMimeData(const QMimeData* data, Qt::DropAction, int, int, const QModelIndex& parent)
{
    if (!data || !data->hasFormat(internalIndexMimeType))
        return false;
    const auto* own = qobject_cast<const SubjectMimeData*>(data);
    if (!own || own->source != this) {
        qCWarning(Widgets::lcViews) << "SubjectModel::dropMimeData: rows dragged from elsewhere are not taken";
        return false;
    }
    const QByteArray bytes = data->data(internalIndexMimeType);
    QDataStream stream(bytes);
    int count = 0;
    stream >> count;
    // Each row is one int of the stream; no more rows than the model has.
    const int available = (bytes.size() - int(sizeof(qint32))) / int(sizeof(qint32));
    if (stream.status() != QDataStream::Ok || count < 0 || count > available || count > m_rows.size()) {
        qCWarning(Widgets::lcViews) << "SubjectModel::dropMimeData: bad row count" << count << "in" << bytes.size()
                                    << "bytes";
        return false;
    }
    QList<int> rows;
    for (int i = 0; i < count; ++i) {
        int row = -1;
        stream >> row;
        if (stream.status() != QDataStream::Ok || row < 0 || row >= m_rows.size()) {
            qCWarning(Widgets::lcViews) << "SubjectModel::dropMimeData: bad row" << row << "at" << i;
            return false;
        }
        rows.append(row);
    }
    if (rows.isEmpty())
        return false;
    std::sort(rows.begin(), rows.end());
    if (parent.row() == rows.first())
        return true;
    return moveItem(rows.first(), parent.row());
}

void SubjectModel::setSubject(const QList<Subject>& subjects)
{
    qCDebug(Widgets::lcViews) << "setSubject:" << subjects.size();
    beginResetModel();
    m_rows = subjects;
    endResetModel();
    keepTrailingEmptyRow();
}

QList<SubjectModel::Subject> SubjectModel::subjects() const
{
    QList<Subject> result = m_rows;
    while (!result.isEmpty() && isEmptySubject(result.last()))
        result.removeLast();
    return result;
}

bool SubjectModel::moveItem(int from, int to)
{
    if (from < 0 || from >= m_rows.size() || to < -1 || to >= m_rows.size())
        return false;
    beginRemoveRows(QModelIndex(), from, from);
    const Subject moved = m_rows.takeAt(from);
    endRemoveRows();
    const int place = std::min(from >= to ? to + 1 : to, int(m_rows.size()));
    beginInsertRows(QModelIndex(), place, place);
    m_rows.insert(place, moved);
    endInsertRows();
    emit dataChanged(index(0, 0), index(m_rows.size() - 1, 2));
    qCDebug(Widgets::lcViews) << "item moved:" << place;
    emit itemMoved(index(place, 0));
    return true;
}

void SubjectModel::keepTrailingEmptyRow()
{
    if (m_editable && (m_rows.isEmpty() || !isEmptySubject(m_rows.last())))
        insertRows(m_rows.size(), 1);
}

#include "SubjectModel.moc"
