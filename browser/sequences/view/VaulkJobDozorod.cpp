/*
 * Assembles the entry table of one restore job and turns activations and requests to open an entry
 * into signals of the pane. The row height follows the thumbnail column: a resize of that column
 * and a change of the aspect-ratio setting both end in onSectionResized. The constructor puts
 * delegate, header and model into the view, then sizes the columns, and connects the signals only
 * after that. Unlike the sequence pane, this one does not share its selection.
 */
#include "browser/sequences/view/VaulkJobDozorod.h"

#include "browser/sequences/VaulkJobModel.h"
#include "browser/sequences/view/EntryPaneSupport.h"
#include "browser/sequences/view/VaulkJobModelItemDelegate.h"
#include "browser/sequences/view/VaulkJobView.h"
#include "widgets/views/HeaderStretcher.h"

#include <QtGui/QGuiApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QVBoxLayout>

class VaulkJobDozorod::VaulkJobDozorodPrivate : public QObject
{
    Q_OBJECT

public:
    explicit VaulkJobDozorodPrivate(VaulkJobDozorod* owner);

    VaulkJobDozorod* browser;
    QVBoxLayout* layout = nullptr;
    VaulkJobView* view = nullptr;
    HeaderStretcher* header = nullptr;
    VaulkJobModelItemDelegate* delegate = nullptr;
    VaulkJobModel* model = nullptr;

public slots:
    void onAspectRatioChanged()
    {
        delegate->setDisplayAspectRatio(Browser::EntryPanes::displayAspectRatio());
        // The width has not changed, only the ratio; the call runs the resize path again, which
        // ignores the old size given as -1.
        onSectionResized(VaulkJobModel::ThumbColumn, -1, header->sectionSize(VaulkJobModel::ThumbColumn));
    }

    void onSectionResized(int index, int, int newsize)
    {
        // Other columns have no influence on the row height.
        if (index != VaulkJobModel::ThumbColumn)
            return;
        // With a ratio of 4:3 and a width of 65, (65 - 16) / 1.333 is 36.75, so rows become 36
        // pixels high.
        Browser::EntryPanes::applyRowHeight(
            view, Browser::EntryPanes::rowHeightForThumbnail(newsize, delegate->displayAspectRatio()));
    }

    void onEntryActivated(const QModelIndex& index)
    {
        const Vaulk::VaulkJobPtr job = model->job();
        // The row is checked against the job itself, since the index comes from the table: row 3
        // of a job with three entries is ignored.
        if (!job || !index.isValid() || index.row() >= job->entryCount())
            return;
        const Vaulk::VaulkJobEntry entry = job->entry(index.row());
        if (QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier))
            emit browser->clipActivated(entry.clip());
        else
            emit browser->vaulkJobEntryActivated(job, entry);
    }

    void onOpenEntry(Vaulk::VaulkJobEntry entry)
    {
        // An entry without a clip is passed over silently.
        if (entry.clip())
            emit browser->clipActivated(entry.clip());
    }
};

VaulkJobDozorod::VaulkJobDozorodPrivate::VaulkJobDozorodPrivate(VaulkJobDozorod* owner)
    : QObject(owner)
    , browser(owner)
{
    view = new VaulkJobView(browser);
    Browser::EntryPanes::setUpPaneForm(browser, view, QStringLiteral("VaulkJobDozorod"),
                                       QStringLiteral("vaulkJobView"));
    layout = qobject_cast<QVBoxLayout*>(browser->layout());

    // Delegate and model are children of this helper, while the view is a child of the pane; the
    // view does not take ownership of either.
    delegate = new VaulkJobModelItemDelegate(this);
    delegate->setDisplayAspectRatio(Browser::EntryPanes::displayAspectRatio());
    view->setItemDelegate(delegate);
    header = new HeaderStretcher(view, VaulkJobModel::NameColumn);
    view->setHorizontalHeader(header);
    model = new VaulkJobModel(this);
    // Must precede the column set-up below, because the header has no sections before the view has
    // a model.
    view->setModel(model);
    // The slot is named as text, so a renamed slot is noticed only at run time.
    Browser::EntryPanes::followAspectRatio(this, SLOT(onAspectRatioChanged()));

    for (int column : {VaulkJobModel::NameColumn, VaulkJobModel::StartColumn, VaulkJobModel::EndColumn})
        header->setSectionResizeMode(column, QHeaderView::Fixed);
    // The header works out these two widths from their contents, so they are given no size below.
    for (int column : {VaulkJobModel::BackupColumn, VaulkJobModel::MediaSpaceColumn})
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    header->resizeSection(VaulkJobModel::ThumbColumn, 65);
    // Room for the longest state text, so that a running entry's percentage is not cut off.
    header->resizeSection(VaulkJobModel::ProgressColumn,
                          view->fontMetrics().horizontalAdvance(VaulkJobModel::tr("In Progress (%1%)").arg(100)) + 16);
    const int timeWidth = Browser::EntryPanes::timecodeColumnWidth(view);
    for (int column : {VaulkJobModel::StartColumn, VaulkJobModel::EndColumn})
        header->resizeSection(column, timeWidth);
    header->setStretchLastSection(false);
    header->setMinimumHeight(30);

    Browser::EntryPanes::setUpPaneRows(view);

    connect(view, &QAbstractItemView::activated, this, &VaulkJobDozorodPrivate::onEntryActivated);
    connect(view, &VaulkJobView::openEntry, this, &VaulkJobDozorodPrivate::onOpenEntry);
    // Connected after the widths are set, so the resizes above do not each recompute the row
    // height.
    connect(header, &QHeaderView::sectionResized, this, &VaulkJobDozorodPrivate::onSectionResized);
    connect(model, &VaulkJobModel::error, browser, &VaulkJobDozorod::error);
    // Once the header is followed, so that the rows take the thumbnail column's shape from the start.
    onAspectRatioChanged();
}

VaulkJobDozorod::VaulkJobDozorod(QWidget* parent, Qt::WindowFlags flags)
    : QFrame(parent, flags)
    , d(std::make_unique<VaulkJobDozorodPrivate>(this))
{
    zoomWidget = d->view;
}

VaulkJobDozorod::~VaulkJobDozorod()
{
    // Leaves the unique_ptr as the helper's only owner; until here the pane was its QObject parent
    // as well. Model and delegate go with the helper, before the view does.
    d->setParent(nullptr);
}

void VaulkJobDozorod::setJob(const Vaulk::VaulkJobPtr& job)
{
    d->model->setJob(job);
    d->header->setStretchColumn(VaulkJobModel::NameColumn);
    // Brings back columns that were hidden while an earlier job was shown.
    for (int column = 0; column < VaulkJobModel::ColumnCount; ++column)
        d->header->showSection(column);
}

Vaulk::VaulkJobPtr VaulkJobDozorod::job() const
{
    return d->model->job();
}

VaulkJobView* VaulkJobDozorod::view() const
{
    return d->view;
}

#include "VaulkJobDozorod.moc"
