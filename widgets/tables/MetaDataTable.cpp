#include "widgets/tables/MetaDataTable.h"

#include "widgets/buttons/ImageButton.h"
#include "widgets/tables/SubjectModel.h"
#include "widgets/views/DropIndicatorTableView.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

class MetaDataTable::MetaDataTablePrivate : public QObject
{
    Q_OBJECT

public:
    explicit MetaDataTablePrivate(MetaDataTable* owner)
        : QObject(owner)
        , owner(owner)
    {}

    ImageButton* addButton(QHBoxLayout* layout, const QString& name, const QString& picture)
    {
        auto* button = new ImageButton(owner);
        button->setObjectName(QStringLiteral("pushButton_") + name);
        button->setProperty("image", QPixmap(picture));
        button->setProperty("hoverImage", QPixmap(picture + QStringLiteral("_hover")));
        button->setProperty("pressedImage", QPixmap(picture + QStringLiteral("_on")));
        layout->addWidget(button);
        return button;
    }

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
    setObjectName(QStringLiteral("MetaDataTable"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    auto* vertical = new QVBoxLayout(this);
    vertical->setObjectName(QStringLiteral("verticalLayout"));
    vertical->setSpacing(0);
    vertical->setContentsMargins(0, 0, 0, 0);
    d->tableView = new DropIndicatorTableView(this);
    d->tableView->setObjectName(QStringLiteral("tableView"));
    vertical->addWidget(d->tableView);
    auto* horizontal = new QHBoxLayout;
    horizontal->setObjectName(QStringLiteral("horizontalLayout"));
    vertical->addLayout(horizontal);
    horizontal->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    ImageButton* up = d->addButton(horizontal, QStringLiteral("up"), QStringLiteral(":/buttons/up"));
    ImageButton* down = d->addButton(horizontal, QStringLiteral("down"), QStringLiteral(":/buttons/down"));
    ImageButton* add = d->addButton(horizontal, QStringLiteral("add"), QStringLiteral(":/buttons/add"));
    ImageButton* remove = d->addButton(horizontal, QStringLiteral("remove"), QStringLiteral(":/buttons/remove"));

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

    connect(up, &QAbstractButton::clicked, d, &MetaDataTablePrivate::onUp);
    connect(down, &QAbstractButton::clicked, d, &MetaDataTablePrivate::onDown);
    connect(add, &QAbstractButton::clicked, d, &MetaDataTablePrivate::onAdd);
    connect(remove, &QAbstractButton::clicked, d, &MetaDataTablePrivate::onRemove);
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
