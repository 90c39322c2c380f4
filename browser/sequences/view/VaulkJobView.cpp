#include "browser/sequences/view/VaulkJobView.h"

#include "browser/sequences/VaulkJobModel.h"
#include "browser/sequences/view/EntryPaneSupport.h"
#include "widgets/general/ControlTexts.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QShortcut>

class VaulkJobView::VaulkJobViewPrivate : public QObject
{
    Q_OBJECT

public:
    explicit VaulkJobViewPrivate(VaulkJobView* owner)
        : QObject(owner)
        , view(owner)
    {}

    VaulkJobView* view;

    VaulkJobModel* jobModel() const
    {
        auto* model = qobject_cast<VaulkJobModel*>(view->model());
        return model && model->job() ? model : nullptr;
    }

    QModelIndexList selectedRows() const { return Browser::EntryPanes::selectedRows(view); }

public slots:
    void onCustomContextMenuRequested(QPoint pos)
    {
        const QModelIndexList rows = selectedRows();
        VaulkJobModel* model = jobModel();
        if (rows.isEmpty() || !model)
            return;
        QStringList names;
        for (const QModelIndex& row : rows) {
            const QString name = model->job()->entry(row.row()).name();
            if (!name.isEmpty())
                names << name;
        }
        auto* menu = new QMenu(view);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        if (!model->isReadOnly())
            menu->addAction(Browser::EntryPanes::removeActionText(names, rows.size(),
                                                                  VaulkJobView::tr("Remove entries from Job"),
                                                                  VaulkJobView::tr("Remove '%1' from Job")),
                            this, &VaulkJobViewPrivate::onDeleteCurrentItem);
        if (rows.size() == 1)
            menu->addAction(
                names.isEmpty()
                    ? VaulkJobView::tr("Open Parent Clip")
                    : VaulkJobView::tr("Open Parent Clip of '%1'").arg(Browser::EntryPanes::menuText(names.first())),
                this, &VaulkJobViewPrivate::onOpenCurrentItem);
        if (menu->actions().isEmpty()) {
            delete menu;
            return;
        }
        menu->popup(view->viewport()->mapToGlobal(pos));
    }

    void onDeleteCurrentItem()
    {
        auto* model = qobject_cast<VaulkJobModel*>(view->model());
        if (model && model->isReadOnly())
            return;
        Browser::EntryPanes::removeSelectedRows(view);
    }

    void onOpenCurrentItem()
    {
        VaulkJobModel* model = jobModel();
        const QModelIndexList rows = selectedRows();
        if (model && rows.size() == 1)
            emit view->openEntry(model->job()->entry(rows.first().row()));
    }
};

VaulkJobView::VaulkJobView(QWidget* parent)
    : DropIndicatorTableView(parent)
    , d(std::make_unique<VaulkJobViewPrivate>(this))
{
    Widgets::applyControlTexts(this, "VaulkJobView",
                               {QT_TRANSLATE_NOOP("VaulkJobView", "Restore job entries"),
                                QT_TRANSLATE_NOOP("VaulkJobView",
                                                  "The clips of the restore job and how far each has "
                                                  "come: Return plays the chosen one; drop clips here to "
                                                  "add them")});
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDropIndicatorShown(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, d.get(), &VaulkJobViewPrivate::onCustomContextMenuRequested);
    auto* remove = new QShortcut(QKeySequence::Delete, this);
    remove->setContext(Qt::WidgetWithChildrenShortcut);
    connect(remove, &QShortcut::activated, d.get(), &VaulkJobViewPrivate::onDeleteCurrentItem);
}

VaulkJobView::~VaulkJobView()
{
    d->setParent(nullptr);
}

#include "VaulkJobView.moc"
