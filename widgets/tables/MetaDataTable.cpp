#include "widgets/tables/MetaDataTable.h"

#include "widgets/buttons/ImageButton.h"
#include "widgets/tables/MetaDataTableForm.h"
#include "widgets/tables/SubjectModel.h"
#include "widgets/views/DropIndicatorTableView.h"

#include <QtWidgets/QHeaderView>

class MetaDataTable::MetaDataTablePrivate : public QObject
{
    Q_OBJECT

public:
    explicit MetaDataTablePrivate(MetaDataTable* owner)
        : QObject(owner)
        , owner(owner)
    {}

    int currentRow() const
    {
        const QModelIndex current = tableView->currentIndex();
        return current.isValid() ? current.row() : -1;
    }

public slots:
    void onDataChanged()
    {
        emit owner->dataChanged();
        tableView->resizeRowsToContents();
    }

    void onItemMoved(const QModelIndex& moved)
    {
        tableView->clearSelection();
        tableView->selectionModel()->setCurrentIndex(moved,
                                                     QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        emit owner->dataChanged();
    }

    void onAdd()
    {
        const int row = currentRow();
        model->insertRows(row < 0 ? -1 : row + 1, 1);
    }

    void onRemove()
    {
        const int row = currentRow();
        if (row < 0)
            return;
        model->removeRows(row, 1);
        if (model->rowCount() == 0)
            emit owner->dataChanged();
    }

    void onUp()
    {
        const int row = currentRow();
        if (row >= 0)
            model->moveItem(row, row - 2);
    }

    void onDown()
    {
        const int row = currentRow();
        if (row >= 0)
            model->moveItem(row, row + 1);
    }

public:
    MetaDataTable* owner;
    DropIndicatorTableView* tableView = nullptr;
    SubjectModel* model = nullptr;
};

MetaDataTable::MetaDataTable(QWidget* parent, Qt::WindowFlags flags)
    : QFrame(parent, flags)
    , d(new MetaDataTablePrivate(this))
{
    Ui::MetaDataTable form;
    form.setupUi(this);
    d->tableView = form.tableView;

    d->model = new SubjectModel(this);
    QTableView* view = d->tableView;
    view->setModel(d->model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->verticalHeader()->hide();
    view->setShowGrid(false);
    view->horizontalHeader()->setSectionsClickable(false);
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Fixed);
    view->horizontalHeader()->resizeSection(0, 40);
    view->setDragEnabled(true);
    view->setDragDropMode(QAbstractItemView::DragDrop);

    connect(form.pushButton_up, &QAbstractButton::clicked, d, &MetaDataTablePrivate::onUp);
    connect(form.pushButton_down, &QAbstractButton::clicked, d, &MetaDataTablePrivate::onDown);
    connect(form.pushButton_add, &QAbstractButton::clicked, d, &MetaDataTablePrivate::onAdd);
    connect(form.pushButton_remove, &QAbstractButton::clicked, d, &MetaDataTablePrivate::onRemove);
    connect(d->model, &QAbstractItemModel::dataChanged, d, &MetaDataTablePrivate::onDataChanged);
    connect(d->model, &SubjectModel::itemMoved, d, &MetaDataTablePrivate::onItemMoved);
}

MetaDataTable::~MetaDataTable() = default;

void MetaDataTable::setSubject(const QList<QPair<QString, QString>>& subjects)
{
    const bool blocked = blockSignals(true);
    d->model->setSubject(subjects);
    d->tableView->resizeRowsToContents();
    blockSignals(blocked);
}

QList<QPair<QString, QString>> MetaDataTable::subjects() const
{
    return d->model->subjects();
}

DropIndicatorTableView* MetaDataTable::tableView() const
{
    return d->tableView;
}

SubjectModel* MetaDataTable::model() const
{
    return d->model;
}

#include "MetaDataTable.moc"
