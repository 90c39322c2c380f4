/*
 * Builds the restore page and keeps its rows in step with the archive server's restore jobs. The
 * page forwards its work to a private QObject that holds the row list, the row layout and the two
 * buttons. Rows come from two roads: init() lists what the server has, and createJob() makes a new
 * job there first and then shows it. Which row is current is stored in the rows themselves, and
 * setCurrentItem() is the one place that changes it and announces the job through
 * currentJobChanged. The form must be built before rows are added, since buildForm() creates the
 * layout that addItem() fills.
 */
#include "archive/restore/VaulkPage.h"

#include "archive/ArchiveLogging.h"
#include "archive/restore/RestoreSettings.h"
#include "archive/restore/VaulkItem.h"
#include "core/settings/Settings.h"
#include "rpc/archiveserver/VaulkServerProxy.h"
#include "widgets/buttons/ImageButton.h"
#include "widgets/general/ControlTexts.h"
#include "widgets/splash/SplashScreen.h"

#include <QtCore/QFile>
#include <QtCore/QTimer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QVBoxLayout>

// Resources of a static library are registered by hand, outside any namespace.
static void initVaulkResources()
{
    // The linker may drop a static library's resource object that nothing refers to; this call is
    // the reference that keeps it and registers its contents.
    Q_INIT_RESOURCE(vaulk);
}

namespace Vaulk {

namespace {

// Derives the three looks from one base path: ":/buttons/large/add" also loads
// ":/buttons/large/add_on" for pressed and ":/buttons/large/add_hover" for hover, so a new button
// needs three images named this way.
ImageButton* vaulkPageButton(QWidget* parent, const QString& name, const QString& image)
{
    auto* button = new ImageButton(parent);
    button->setObjectName(name);
    button->setMaximumWidth(16);
    button->setImage(QPixmap(image));
    button->setPressedImage(QPixmap(image + QStringLiteral("_on")));
    button->setHoverImage(QPixmap(image + QStringLiteral("_hover")));
    return button;
}

} // namespace

// A QObject child of the page, so Qt deletes it together with the page and nobody deletes d by
// hand. Because Q_OBJECT stands in a source file, the "VaulkPage.moc" include at the end is
// required for its slots to link.
class VaulkPage::VaulkPagePrivate : public QObject
{
    Q_OBJECT

public:
    explicit VaulkPagePrivate(VaulkPage* page)
        : QObject(page)
        , q(page)
    {}

    VaulkPage* const q;
    // Rows in display order. The widgets belong to their Qt parent, so a row that is deleted must
    // also leave this list.
    QList<VaulkItem*> items;
    QVBoxLayout* itemsLayout = nullptr;
    ImageButton* addButton = nullptr;
    ImageButton* removeButton = nullptr;

    void buildForm()
    {
        if (q->objectName().isEmpty())
            q->setObjectName(QStringLiteral("VaulkPage"));
        q->resize(462, 386);
        q->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        q->setAcceptDrops(true);
        auto* outer = new QVBoxLayout(q);
        outer->setObjectName(QStringLiteral("outer"));
        outer->setSpacing(0);
        outer->setContentsMargins(0, 0, 0, 0);
        auto* header = new QFrame(q);
        header->setObjectName(QStringLiteral("frame_header_pagexx"));
        header->setFrameShape(QFrame::StyledPanel);
        header->setFrameShadow(QFrame::Raised);
        header->setProperty("quarn-frame", QStringLiteral("sunken-top"));
        auto* headerLayout = new QHBoxLayout(header);
        headerLayout->setObjectName(QStringLiteral("headerLayout"));
        headerLayout->setSpacing(0);
        // Keeps the style's own left margin and replaces only the other three sides.
        const QMargins margins = headerLayout->contentsMargins();
        headerLayout->setContentsMargins(margins.left(), 3, 2, 3);
        auto* title = new QLabel(tr("Restore Jobs:"), header);
        title->setObjectName(QStringLiteral("vaulk_restore_jobs"));
        title->setFont(QFont(QStringLiteral("Arial"), 13, QFont::Normal));
        QSizePolicy titlePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // The title is the one stretching entry of the header, which pushes both buttons to the
        // right edge.
        titlePolicy.setHorizontalStretch(1);
        title->setSizePolicy(titlePolicy);
        title->setTextInteractionFlags(Qt::NoTextInteraction);
        headerLayout->addWidget(title);
        addButton = vaulkPageButton(header, QStringLiteral("add_vaulk_button"), QStringLiteral(":/buttons/large/add"));
        headerLayout->addWidget(addButton);
        headerLayout->addItem(new QSpacerItem(2, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
        removeButton
            = vaulkPageButton(header, QStringLiteral("remove_vaulk_button"), QStringLiteral(":/buttons/large/remove"));
        headerLayout->addWidget(removeButton);
        outer->addWidget(header);
        // QT_TRANSLATE_NOOP only marks the texts for the translation tools and passes them on
        // untranslated, together with the context needed to look them up later.
        Widgets::applyControlTexts(addButton, "Vaulk::VaulkPage",
                                   {QT_TRANSLATE_NOOP("Vaulk::VaulkPage", "Add restore job"),
                                    QT_TRANSLATE_NOOP("Vaulk::VaulkPage", "Add a restore job")});
        Widgets::applyControlTexts(removeButton, "Vaulk::VaulkPage",
                                   {QT_TRANSLATE_NOOP("Vaulk::VaulkPage", "Remove restore job"),
                                    QT_TRANSLATE_NOOP("Vaulk::VaulkPage", "Remove the chosen restore job")});

        auto* jobsLayout = new QVBoxLayout;
        jobsLayout->setObjectName(QStringLiteral("jobsLayout"));
        jobsLayout->setSpacing(0);
        auto* jobs = new QFrame(q);
        jobs->setObjectName(QStringLiteral("vaulk_jobs"));
        jobs->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        auto* jobsInner = new QVBoxLayout(jobs);
        jobsInner->setObjectName(QStringLiteral("jobsLayout"));
        jobsInner->setSpacing(0);
        jobsInner->setContentsMargins(0, 0, 0, 0);
        auto* scroll = new QScrollArea(jobs);
        scroll->setObjectName(QStringLiteral("vaulk_scroll_area"));
        scroll->setFrameShape(QFrame::NoFrame);
        // Lets the contents follow the width of the viewport, so rows fill the page; the geometry
        // set on the contents below is just a starting size.
        scroll->setWidgetResizable(true);
        auto* contents = new QFrame;
        contents->setObjectName(QStringLiteral("jobsContents"));
        contents->setFrameShape(QFrame::StyledPanel);
        contents->setFrameShadow(QFrame::Sunken);
        contents->setGeometry(0, 0, 460, 350);
        contents->setProperty("quarn-frame", QStringLiteral("sunken-bottom"));
        auto* contentsLayout = new QVBoxLayout(contents);
        contentsLayout->setObjectName(QStringLiteral("contentsLayout"));
        contentsLayout->setSpacing(0);
        contentsLayout->setContentsMargins(0, 0, 0, 0);
        auto* itemsOuter = new QVBoxLayout;
        itemsOuter->setObjectName(QStringLiteral("verticalLayout_items_outer"));
        itemsOuter->setSpacing(0);
        itemsLayout = new QVBoxLayout;
        itemsLayout->setObjectName(QStringLiteral("verticalLayout_items"));
        itemsLayout->setSpacing(0);
        itemsOuter->addLayout(itemsLayout);
        // The expanding spacer sits below the rows and takes the spare height, so a few rows stay
        // at the top instead of spreading out.
        itemsOuter->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
        contentsLayout->addLayout(itemsOuter);
        // The contents frame was made without a parent; the scroll area takes ownership of it
        // here.
        scroll->setWidget(contents);
        jobsInner->addWidget(scroll);
        jobsLayout->addWidget(jobs);
        outer->addLayout(jobsLayout);
    }

    // Returns null for a null job and adds nothing. The new row is not made current; callers
    // decide that through setCurrentItem().
    VaulkItem* addItem(const Vaulk::VaulkJobPtr& job)
    {
        if (!job)
            return nullptr;
        auto* item = new VaulkItem(q);
        connect(item, &VaulkItem::headerClicked, this, &VaulkPagePrivate::onHeaderClicked);
        // Adding the row to the layout moves it from the page to the scrolled contents frame as
        // its parent widget.
        itemsLayout->addWidget(item);
        item->setJob(job);
        items.append(item);
        return item;
    }

    // Accepts null, which makes no row active and announces a null job, as happens after the last
    // row is removed. The signal goes out on every call, even when the item was current already.
    void setCurrentItem(VaulkItem* item)
    {
        if (item)
            item->setActive(true);
        for (VaulkItem* other : qAsConst(items))
            if (other != item)
                other->setActive(false);
        emit q->currentJobChanged(item ? item->job() : Vaulk::VaulkJobPtr());
    }

    // Asks the rows for their active flag, so there is no second record of the selection to keep
    // in step. Gives null when no row is active, for example when init() filled a hidden page.
    VaulkItem* currentItem() const
    {
        for (VaulkItem* item : items)
            if (item->isActive())
                return item;
        return nullptr;
    }

    // Takes the user's link and target settings, has the server create the job, and only then
    // names and shows it. Returns null without adding a row when the server gives no id.
    Vaulk::VaulkJobPtr createJob(const QString& name)
    {
        Vaulk::VaulkJobPtr job(new VaulkJob);
        Settings* settings = Settings::instance();
        job->setLinkToMaster(settings->value(RestoreSettings::linkToMaster, true).toBool(), false);
        job->setRestoreTarget(settings->value(RestoreSettings::preferredMediaSpace, QString()).toString(), false);
        const int id = restoreServer().createRestoreJob();
        if (id == -1)
            return Vaulk::VaulkJobPtr();
        // The id has to be in place before the name is set, as the name is the first value set
        // with true as its second argument; the two settings above passed false while the job had
        // no id.
        job->setId(id);
        job->setName(name, true);
        // While disabled, the layout does not rearrange the rows, so adding one and switching the
        // current one shows as a single change.
        itemsLayout->setEnabled(false);
        setCurrentItem(addItem(job));
        itemsLayout->setEnabled(true);
        return job;
    }

public slots:
    void clear()
    {
        // A deleted widget leaves its layout by itself, so only the list needs emptying.
        qDeleteAll(items);
        items.clear();
    }

    // Can run more than once, from the constructor's timer and after a connection change; the id
    // check in the loop keeps a second run from doubling rows. With a row for job 7 shown and
    // records 4 and 7 received, only job 4 is added.
    void init()
    {
        const QList<Vaulk::RestoreJob> records = restoreServer().getRestoreJobs();
        if (!restoreServer().enabled()) {
            qCDebug(lcArchiveRestore) << "Vaulk integration is disabled on the server";
            return;
        }
        for (const Vaulk::RestoreJob& record : records) {
            // A job made here before the list arrived has its row already.
            const bool shown = std::any_of(items.cbegin(), items.cend(), [&](const VaulkItem* item) {
                return item->job() && item->job()->id() == record.id;
            });
            if (shown)
                continue;
            Vaulk::VaulkJobPtr job(new VaulkJob);
            job->setJobConfig(record);
            addItem(job);
        }
        // On a hidden page no row is picked, so listeners are not told of a current job that
        // nobody sees.
        if (!items.isEmpty() && q->isVisible())
            setCurrentItem(items.first());
    }

    // Losing the connection leaves the rows as they are. A new connection rebuilds them, and
    // clear() must come first because init() skips ids that still have a row.
    void onVaulkServerConnectionChanged(bool b)
    {
        if (!b)
            return;
        clear();
        init();
    }

    void onAddVaulkClicked()
    {
        // Shared by all pages of the process and counted up per click, also when the server then
        // refuses the job. The first name is "Restore Job 1"; the number is a label only, the
        // server id tells jobs apart.
        static int counter = 0;
        createJob(tr("Restore Job %1").arg(++counter));
    }

    // Works in three steps that may each end it: confirm if the job is not editable, have the
    // server remove it, then drop the row and choose a neighbour.
    void onRemoveVaulkClicked()
    {
        VaulkItem* item = currentItem();
        if (!item)
            return;
        const Vaulk::VaulkJobPtr job = item->job();
        if (job && !job->isEditable()) {
            qCDebug(lcArchiveRestore) << "can't remove job - maybe it is in progress";
            QMessageBox box(
                QMessageBox::Question, tr("Active Restore Job"),
                tr("Restore Job '%1' is in progress.\nAre you sure you want to remove it?").arg(job->name()),
                QMessageBox::Yes | QMessageBox::Cancel);
            // The job name is part of the message, and plain text keeps a name with angle brackets
            // from being shown as markup.
            box.setTextFormat(Qt::PlainText);
            box.setInformativeText(tr("Removing a restore job will stop any partial file restoration that has already "
                                      "started.  Full file restores will not be stopped."));
            box.setButtonText(QMessageBox::Yes, tr("Remove Job"));
            // Escape or closing the box counts as Cancel, so only an explicit press of the remove
            // button goes on.
            if (box.exec() != QMessageBox::Yes)
                return;
        }
        // A job the server keeps stays listed: removing only the row would hide a job that still runs.
        if (job && !job->remove()) {
            QMessageBox box(QMessageBox::Warning, tr("Vaulk Restore"),
                            tr("The archive server did not remove the restore job '%1'.").arg(job->name()),
                            QMessageBox::Ok);
            box.setTextFormat(Qt::PlainText);
            box.exec();
            return;
        }
        // The index is kept to find the neighbour. Of three rows, removing index 1 selects the row
        // that moves up to index 1; removing index 2 leaves two rows, so the last one is selected.
        const int index = items.indexOf(item);
        // The row leaves the list before it is deleted, because setCurrentItem() below walks the
        // list and would touch a dead widget.
        items.removeAt(index);
        itemsLayout->setEnabled(false);
        delete item;
        if (items.isEmpty())
            setCurrentItem(nullptr);
        else
            setCurrentItem(index < items.size() ? items.at(index) : items.last());
        itemsLayout->setEnabled(true);
    }

    void onHeaderClicked()
    {
        itemsLayout->setEnabled(false);
        // sender() names the clicked row, so this works only when called through a signal; a plain
        // call changes nothing.
        if (auto* item = qobject_cast<VaulkItem*>(sender()))
            setCurrentItem(item);
        itemsLayout->setEnabled(true);
    }
};

VaulkPage::VaulkPage(QWidget* parent, Qt::WindowFlags f)
    : QWidget(parent, f)
    , d(new VaulkPagePrivate(this))
{
    // Must come before the style sheet is opened below, which is read from a resource path.
    initVaulkResources();
    d->buildForm();
    connect(d->addButton, &QPushButton::clicked, d, &VaulkPagePrivate::onAddVaulkClicked);
    connect(d->removeButton, &QPushButton::clicked, d, &VaulkPagePrivate::onRemoveVaulkClicked);
    Server& server = restoreServer();
    // When the server is connected already, no change signal may follow, so the list is fetched by
    // a short timer after construction. With d as context, the timer does nothing if the page is
    // gone by then.
    if (server.isConnected())
        QTimer::singleShot(100, d, &VaulkPagePrivate::init);
    connect(&server, &Server::connectionChanged, d, &VaulkPagePrivate::onVaulkServerConnectionChanged);
    if (SplashScreen* splash = SplashScreen::instance())
        splash->showMessage(tr("Initializing Vaulk..."));
    QFile style(QStringLiteral(":/vaulk/style"));
    // Without the style resource the page keeps the application's look.
    if (style.open(QIODevice::ReadOnly))
        setStyleSheet(QString::fromUtf8(style.readAll()));
}

// Nothing to release here: d is a child object and goes with the page.
VaulkPage::~VaulkPage() = default;

// Does nothing for an empty list. A name "Reel 4" gives the job name "Restore 'Reel 4'"; without a
// name, three entries give the counted text, whose plural form is picked by the translation.
void VaulkPage::createRestoreJob(QString name, Vaulk::VaulkRestoreEntryList entries)
{
    if (entries.isEmpty())
        return;
    const QString jobName = name.isEmpty()
        ? tr("Restore of %n clip(s)", "%n is number of clips (0 or more)", entries.size())
        : tr("Restore '%1'").arg(name);
    const Vaulk::VaulkJobPtr job = d->createJob(jobName);
    if (!job)
        return;
    // The job is created and its row made current before the entries go in, so listeners of
    // currentJobChanged first see it without them. A failed creation returns above, and the page
    // is then not activated.
    fillJobFromRestoreEntries(*job, entries);
    emit activate();
}

} // namespace Vaulk

#include "VaulkPage.moc"
