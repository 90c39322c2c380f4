/*
 * Shows one restore job as a collapsible row and writes the user's changes to the job as they are
 * made. setJob loads a job into the controls and connects its signals; from then on the control
 * handlers store changes in the job, and the job's signals refresh the name, the state and the
 * bar. The flag updating keeps a load from being taken for user input. The job holds the restore
 * folder as a full path, the text field shows it without the prefix of its media space, and the
 * static functions at the end convert between the two.
 */
#include "archive/restore/VaulkItem.h"

#include "archive/ArchiveLogging.h"
#include "archive/restore/RestoreSettings.h"
#include "assets/user/CurrentUser.h"
#include "core/settings/Settings.h"
#include "core/util/SystemInfo.h"
#include "records/storage/MediaSpaceCredentials.h"
#include "rpc/storage/StorageServer.h"
#include "widgets/buttons/ImageButton.h"
#include "widgets/general/ControlTexts.h"

#include <QtCore/QPointer>
#include <QtGui/QMouseEvent>
#include <QtGui/QTextDocument>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QTimeEdit>
#include <QtWidgets/QVBoxLayout>

#include <utility>

namespace Vaulk {

namespace {

// Structure types of a media space that keep each user's media in a folder of its own.
const int structureAvidMxf = 1;
const int structureUniversal = 4;
const int structureAvidStyle = 5;
// Has to end in a slash: completeUserLocationForSpace recognises a path without a last folder by
// its ending "/MXF/".
const QString mxfFolder = QStringLiteral("Avid MediaFiles/MXF/");

// Decides whether the user is offered a folder of their own. Every other structure type has only
// the typed folder.
bool hasUserFolders(int structure)
{
    return structure == structureAvidMxf || structure == structureUniversal || structure == structureAvidStyle;
}

// The part of a restore path that the text field leaves out. For types 1 and 4, user "user1" on
// share "edit" gives "user1_edit/". Type 5 has user folders too, but they lie under "Content/" as
// with the remaining types.
QString spacePrefix(const Quarn::MediaSpaceData& space, const QString& userName)
{
    const int structure = space.projectType();
    if (structure == structureAvidMxf || structure == structureUniversal)
        return QStringLiteral("%1_%2/").arg(userName, space.credentials().corvanel.smbShare);
    return QStringLiteral("Content/");
}

// The pressed and hover pictures are found by name: ":/icons/cogs" also loads ":/icons/cogs_on"
// and ":/icons/cogs_hover". A new button needs its pictures named this way.
ImageButton* vaulkImageButton(QWidget* parent, const QString& name, const QString& image)
{
    auto* button = new ImageButton(parent);
    button->setObjectName(name);
    button->setImage(QPixmap(image));
    button->setPressedImage(QPixmap(image + QStringLiteral("_on")));
    button->setHoverImage(QPixmap(image + QStringLiteral("_hover")));
    return button;
}

} // namespace

VaulkItemHeader::VaulkItemHeader(QWidget* parent)
    : QFrame(parent)
{}

// Accepting the press ends it here, so it is not passed on to the parent widget. Presses that a
// child such as the start button accepts do not arrive here and do not count as header clicks.
void VaulkItemHeader::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    emit clicked();
}

// Controls, state and slots of the row. It is a QObject child of the item, so it is deleted with
// the item, and its connections to the job and the storage server end with it.
class VaulkItem::VaulkItemPrivate : public QObject
{
    Q_OBJECT

public:
    explicit VaulkItemPrivate(VaulkItem* item)
        : QObject(item)
        , q(item)
    {}

    VaulkItem* const q;
    Vaulk::VaulkJobPtr job;
    bool active = false;
    // True while setJob fills the controls. The date, time and check box signals also fire on
    // changes made by code, and their handlers return early on this flag.
    bool updating = false;
    // True from the first progress notice of a burst until the queued redraw runs.
    bool progressUpdatePending = false;
    // True while this row itself renames the job, so that the nameChanged it causes does not reset
    // the field.
    bool selfEdit = false;
    // All spaces the server reported, including those not offered as targets.
    QList<Quarn::MediaSpaceData> mediaSpaces;
    QString userName;
    QString hostName;

    VaulkItemHeader* headerFrame = nullptr;
    QLabel* headerIcon = nullptr;
    QLineEdit* jobName = nullptr;
    ImageButton* startButton = nullptr;
    QProgressBar* progressBar = nullptr;
    ImageButton* settingsButton = nullptr;
    QFrame* detailsFrame = nullptr;
    QDateEdit* restoreDate = nullptr;
    QTimeEdit* restoreTimeEdit = nullptr;
    QCheckBox* restoreNow = nullptr;
    QComboBox* restoreTarget = nullptr;
    QComboBox* locationCombo = nullptr;
    QLineEdit* locationText = nullptr;
    QCheckBox* linkToSource = nullptr;

    void buildForm();

    // Found by uuid, which each entry of the target list carries as its data, so two spaces with
    // the same name stay apart. With no match the result is a default-built record.
    Quarn::MediaSpaceData selectedMediaSpace() const
    {
        const QString uuid = restoreTarget->currentData().toString();
        for (const Quarn::MediaSpaceData& space : mediaSpaces)
            if (space.uuid().toString() == uuid)
                return space;
        return Quarn::MediaSpaceData();
    }

    // 1 stands for a typed folder, 2 for the user's own. A space without user folders is 1,
    // whatever the hidden combo box holds.
    int locationChoice() const
    {
        if (!hasUserFolders(selectedMediaSpace().projectType()))
            return 1;
        return locationCombo->currentData().toInt();
    }

    // The data values are the numbers locationChoice returns. The user's own folder is added
    // first, and Qt selects the first item added to an empty combo box, so it is the choice after
    // a change of target. Type 5 labels it with the host, the other two with the user.
    void fillLocationChoices()
    {
        locationCombo->clear();
        const int structure = selectedMediaSpace().projectType();
        if (structure == structureAvidMxf || structure == structureUniversal)
            locationCombo->addItem(tr("%1's MXF Directory").arg(userName), 2);
        else if (structure == structureAvidStyle)
            locationCombo->addItem(tr("%1's MXF Directory").arg(hostName), 2);
        locationCombo->addItem(tr("Other"), 1);
    }

    void showLocationChoices() { locationCombo->setVisible(hasUserFolders(selectedMediaSpace().projectType())); }

    void applyLocationReadOnly() { locationText->setReadOnly(locationChoice() == 2); }

    // Builds the full path to store in the job. A typed folder is trimmed, completed and prefixed,
    // in that order. On a space of type 5 with host HOST, an empty field becomes "Avid
    // MediaFiles/MXF/", then "Avid MediaFiles/MXF/HOST.1/", then "Content/Avid
    // MediaFiles/MXF/HOST.1/", which is the same path that choice 2 gives.
    QString restoreLocationForJob() const
    {
        const Quarn::MediaSpaceData space = selectedMediaSpace();
        switch (locationChoice()) {
        case 1:
            return VaulkItem::addPrefixForSpace(
                VaulkItem::completeUserLocationForSpace(locationText->text().trimmed(), space, hostName), space,
                userName);
        case 2:
            return VaulkItem::defaultUserLocationForSpace(space, userName, hostName);
        default:
            return QString();
        }
    }

    // A choice that is not in the list leaves the selection as it is.
    void selectLocationChoice(int choice)
    {
        const int index = locationCombo->findData(choice);
        if (index >= 0)
            locationCombo->setCurrentIndex(index);
    }

public slots:
    // Offers only spaces of storage kind 1 that can be written to and are not removed. It adds to
    // the list without clearing it, so it must be called with an empty list or the targets would
    // appear twice.
    void initRestoreTargets()
    {
        mediaSpaces = Storage::Server::instance().mediaSpaces();
        for (const Quarn::MediaSpaceData& space : qAsConst(mediaSpaces))
            if (space.storageKind() == 1 && !space.isReadOnly() && !space.isRemoved())
                restoreTarget->addItem(space.name(), space.uuid().toString());
    }

    void onMediaSpacesChanged()
    {
        // Serves a row that was made before the server had any usable space. Once there are
        // targets, later changes leave the list and the user's choice alone.
        if (restoreTarget->count() > 0)
            return;
        initRestoreTargets();
        const Vaulk::VaulkJobPtr held = job;
        // While the list was empty setJob only kept the job. Letting go of it and setting it again
        // connects its signals and fills the controls, now that there are targets.
        q->setJob(Vaulk::VaulkJobPtr());
        q->setJob(held);
    }

    // Opens or closes the details and then reports a header click as well, so that a listener
    // treats the use of this button like a click on the row.
    void onSettingsClicked(bool b)
    {
        settingsButton->setChecked(b);
        detailsFrame->setVisible(b);
        emit q->headerClicked();
    }

    // Stores each keystroke, with the second argument false; only the finished name is set with
    // true. Without selfEdit the resulting nameChanged would call setText(), which moves the
    // cursor to the end while the user is typing.
    void onJobNameEdited(QString text)
    {
        if (updating || !job)
            return;
        selfEdit = true;
        job->setName(text, false);
        selfEdit = false;
    }

    void onJobNameEditingFinished()
    {
        // Only a name the user typed: the focus passing through the field would send a finished job back
        // to the server as one being configured, its restore gone.
        if (updating || !job || !jobName->isVisible() || !jobName->isModified())
            return;
        // Typing sets the modified flag of the field. Clearing it makes the next loss of focus
        // without typing fall out at the check above.
        jobName->setModified(false);
        selfEdit = true;
        // onJobNameEdited has already stored the typed text. Blanking the name first makes the
        // final one a change again, unless it is empty itself.
        job->setName(QString(), false);
        job->setName(jobName->text().trimmed(), true);
        selfEdit = false;
    }

    void onStartVaulkJob();

    // Date and time share this slot, as the job takes both as one value.
    void onDateTimeChanged()
    {
        if (updating || !job || !job->isEditable())
            return;
        storeRestoreTime();
    }

    // Date and time can be edited only while Now is off, and the job is told at once: ticking Now
    // discards the stored time, clearing it stores what the two fields show.
    void onRestoreNowChanged(int state)
    {
        if (updating || !job)
            return;
        restoreDate->setEnabled(state != Qt::Checked);
        restoreTimeEdit->setEnabled(state != Qt::Checked);
        storeRestoreTime();
    }

    // The target goes to the job by name. The old folder belonged to another space, so the field
    // is emptied, the choices are built for the new space, and the last call derives the new
    // folder, shows it and stores it.
    void onRestoreTargetChanged(int)
    {
        qCDebug(lcArchiveRestore) << "onRestoreTargetChanged";
        if (updating || !job)
            return;
        job->setRestoreTarget(restoreTarget->currentText(), true);
        locationText->clear();
        fillLocationChoices();
        showLocationChoices();
        onRestoreLocationChoiceChanged(locationCombo->currentIndex());
    }

    // Works out the folder for the current choice, shows it without its prefix and stores it in
    // full. The index is only logged; the choice is read from the combo box. This slot does not
    // look at updating, because setJob calls it on purpose to settle the folder of a job it loads.
    void onRestoreLocationChoiceChanged(int i)
    {
        qCDebug(lcArchiveRestore) << "onRestoreLocationChoiceChanged" << i;
        locationText->setReadOnly(locationChoice() == 2);
        const QString location = restoreLocationForJob();
        locationText->setText(VaulkItem::stripPrefixForSpaceType(location, selectedMediaSpace(), userName));
        if (job)
            job->setRestoreLocation(location, true);
    }

    // Corrects the path while it is typed. The field is rewritten only if the correction changed
    // something, since setText() moves the cursor to the end; it does not emit textEdited, so the
    // slot is not entered again. The job gets the completed path, while the field keeps showing
    // what was typed.
    void onRestoreLocationTextEdited(QString text)
    {
        qCDebug(lcArchiveRestore) << "onRestoreLocationTextEdited:" << text;
        const QString validated = VaulkItem::validateUserLocationForSpace(text, selectedMediaSpace());
        if (validated != text)
            locationText->setText(validated);
        if (job)
            job->setRestoreLocation(restoreLocationForJob(), true);
    }

    void onLinkToSourceChanged(int)
    {
        if (updating || !job || !job->isEditable())
            return;
        job->setLinkToMaster(linkToSource->isChecked(), true);
    }

    void onJobNameChanged(QString name)
    {
        if (!selfEdit)
            jobName->setText(name);
    }

    // Shows the state on the bar and locks the controls when the job can no longer be edited.
    // setJob calls it too, so it also has to put right what a previously shown job left behind.
    void onJobStateChanged(JobState state)
    {
        if (!job)
            return;
        switch (state) {
        case JobConfigured:
        case JobPending:
            progressBar->setFormat(tr("Queued"));
            break;
        case JobInProgress:
            progressBar->setFormat(tr("In Progress"));
            break;
        case JobComplete:
            progressBar->setFormat(tr("Complete"));
            break;
        case JobFailed:
            progressBar->setFormat(tr("Failed"));
            break;
        default:
            progressBar->setFormat(QString());
            break;
        }
        const bool editable = job->isEditable();
        for (QWidget* widget :
             {static_cast<QWidget*>(startButton), static_cast<QWidget*>(jobName), static_cast<QWidget*>(restoreNow),
              static_cast<QWidget*>(restoreTarget), static_cast<QWidget*>(linkToSource)})
            widget->setEnabled(editable);
        // The two time fields need both an editable job and Now switched off. This reads the check
        // box, so setJob must have set that before it calls here.
        restoreDate->setEnabled(editable && !restoreNow->isChecked());
        restoreTimeEdit->setEnabled(editable && !restoreNow->isChecked());
        onJobProgressChanged();
    }

    // A restore sends a notice per item and tenth, many in one read: the bar is drawn once per burst.
    void scheduleProgressUpdate()
    {
        if (progressUpdatePending)
            return;
        progressUpdatePending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before drawing, so a notice that arrives during the redraw books another
                // one and is not lost. Queued on this object, the call is dropped if the row is
                // deleted first.
                progressUpdatePending = false;
                onJobProgressChanged();
            },
            Qt::QueuedConnection);
    }

    void onJobProgressChanged()
    {
        // Also covers the row without a job and the job without items, where the bar goes to 0 and
        // the old tooltip is removed.
        progressBar->setRange(0, 100);
        if (!job || job->itemCount() <= 0) {
            progressBar->setValue(0);
            progressBar->setToolTip(QString());
            return;
        }
        progressBar->setValue(job->progress());
        QString tip = tr("Restored %1 of %2.").arg(job->completedCount()).arg(job->itemCount());
        const int failed = job->failedCount();
        if (failed > 0)
            tip += tr("%1 failed.").arg(failed);
        const QStringList errors = job->errorMessages();
        if (!errors.isEmpty())
            tip += (errors.size() == 1 ? tr("  Error: ") : tr("  Errors: ")) + errors.join(QStringLiteral(", "));
        // The server's messages are shown as they are, never read as markup.
        progressBar->setToolTip(Qt::convertFromPlainText(tip, Qt::WhiteSpacePre));
    }

private:
    // A null time stands for now; setJob reads it the same way and ticks Now for it. Any other
    // time is taken as local time.
    void storeRestoreTime()
    {
        if (restoreNow->isChecked())
            job->setRestoreTime(QDateTime(), true);
        else
            job->setRestoreTime(QDateTime(restoreDate->date(), restoreTimeEdit->time(), Qt::LocalTime), true);
    }
};

// Creates the header and the details below it. The constructor calls this before anything else and
// connects the signals afterwards, so the initial values set here reach no handler. The details
// are built visible, and setActive(false) at the end of the constructor folds them away.
void VaulkItem::VaulkItemPrivate::buildForm()
{
    q->setObjectName(QStringLiteral("VaulkItem"));
    q->resize(523, 280);
    q->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    q->setMaximumHeight(280);
    auto* outer = new QVBoxLayout(q);
    outer->setObjectName(QStringLiteral("itemLayout"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);

    headerFrame = new VaulkItemHeader(q);
    headerFrame->setObjectName(QStringLiteral("header_frame"));
    headerFrame->setMaximumHeight(40);
    auto* header = new QHBoxLayout(headerFrame);
    header->setObjectName(QStringLiteral("headerLayout"));
    header->setSpacing(2);
    header->setContentsMargins(9, 5, 9, 5);
    headerIcon = new QLabel(headerFrame);
    headerIcon->setObjectName(QStringLiteral("header_icon"));
    headerIcon->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    header->addWidget(headerIcon);
    header->addItem(new QSpacerItem(10, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    jobName = new QLineEdit(headerFrame);
    jobName->setObjectName(QStringLiteral("vaulk_job_name"));
    // The name and the bar give way in a narrow pane, so the settings button stays in sight.
    QSizePolicy namePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    namePolicy.setVerticalStretch(1);
    jobName->setSizePolicy(namePolicy);
    jobName->setAutoFillBackground(false);
    jobName->setProperty("lineWidth", 0);
    header->addWidget(jobName);
    startButton
        = vaulkImageButton(headerFrame, QStringLiteral("start_button"), QStringLiteral(":/vaulk/buttons/start"));
    startButton->setDisabledImage(QPixmap(QStringLiteral(":/vaulk/buttons/start_disabled")));
    header->addWidget(startButton);
    header->addItem(new QSpacerItem(10, 20, QSizePolicy::Maximum, QSizePolicy::Minimum));
    progressBar = new QProgressBar(headerFrame);
    progressBar->setObjectName(QStringLiteral("jobProgress"));
    progressBar->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    progressBar->setMinimumWidth(60);
    progressBar->setMaximumHeight(15);
    progressBar->setValue(0);
    progressBar->setTextVisible(true);
    header->addWidget(progressBar);
    settingsButton = vaulkImageButton(headerFrame, QStringLiteral("settings_button"), QStringLiteral(":/icons/cogs"));
    settingsButton->setCheckable(true);
    settingsButton->setChecked(true);
    header->addWidget(settingsButton);
    outer->addWidget(headerFrame);

    detailsFrame = new QFrame(q);
    detailsFrame->setObjectName(QStringLiteral("details_frame"));
    detailsFrame->setFrameShape(QFrame::StyledPanel);
    detailsFrame->setFrameShadow(QFrame::Raised);
    detailsFrame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* detailsLayout = new QVBoxLayout(detailsFrame);
    detailsLayout->setObjectName(QStringLiteral("detailsLayout"));
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    auto* subwidget = new QWidget(detailsFrame);
    subwidget->setObjectName(QStringLiteral("details_subwidget"));
    auto* form = new QFormLayout(subwidget);
    form->setObjectName(QStringLiteral("detailsForm"));
    const auto formLabel = [&](const char* name, const QString& text) {
        auto* label = new QLabel(text, subwidget);
        label->setObjectName(QString::fromLatin1(name));
        label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        return label;
    };
    auto* timeRow = new QHBoxLayout;
    timeRow->setObjectName(QStringLiteral("timeRow"));
    restoreDate = new QDateEdit(subwidget);
    restoreDate->setObjectName(QStringLiteral("restore_date"));
    restoreDate->setEnabled(false);
    restoreDate->setCalendarPopup(true);
    restoreTimeEdit = new QTimeEdit(subwidget);
    restoreTimeEdit->setObjectName(QStringLiteral("restore_time"));
    restoreTimeEdit->setEnabled(false);
    restoreNow = new QCheckBox(tr("Now"), subwidget);
    restoreNow->setObjectName(QStringLiteral("restore_now"));
    restoreNow->setLayoutDirection(Qt::RightToLeft);
    // Matches the two time fields above, which start disabled.
    restoreNow->setChecked(true);
    timeRow->addWidget(restoreDate);
    timeRow->addWidget(restoreTimeEdit);
    timeRow->addWidget(restoreNow);
    form->addRow(formLabel("restoreTimeLabel", tr("Restore Time:")), timeRow);
    restoreTarget = new QComboBox(subwidget);
    restoreTarget->setObjectName(QStringLiteral("restore_target"));
    restoreTarget->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    form->addRow(formLabel("restoreToLabel", tr("Restore To:")), restoreTarget);
    auto* locationRow = new QHBoxLayout;
    locationRow->setObjectName(QStringLiteral("locationRow"));
    locationCombo = new QComboBox(subwidget);
    locationCombo->setObjectName(QStringLiteral("restore_location_combo"));
    locationText = new QLineEdit(subwidget);
    locationText->setObjectName(QStringLiteral("restore_location_text"));
    locationRow->addWidget(locationCombo);
    locationRow->addWidget(locationText);
    form->addRow(formLabel("locationLabel", tr("Location:")), locationRow);
    linkToSource = new QCheckBox(tr("Link partially restored clips to original master clips"), subwidget);
    linkToSource->setObjectName(QStringLiteral("link_to_source"));
    form->addRow(linkToSource);
    detailsLayout->addWidget(subwidget);
    outer->addWidget(detailsFrame);

    // The job's controls as a screen reader says them; the labelled ones are named by their labels.
    const std::pair<QWidget*, Widgets::ControlTexts> named[] = {
        {jobName,
         {QT_TRANSLATE_NOOP("Vaulk::VaulkItem", "Restore job name"),
          QT_TRANSLATE_NOOP("Vaulk::VaulkItem", "The name of this restore job; type to rename it")}},
        {startButton,
         {QT_TRANSLATE_NOOP("Vaulk::VaulkItem", "Start restore"),
          QT_TRANSLATE_NOOP("Vaulk::VaulkItem", "Start this restore job")}},
        {settingsButton,
         {QT_TRANSLATE_NOOP("Vaulk::VaulkItem", "Restore settings"),
          QT_TRANSLATE_NOOP("Vaulk::VaulkItem", "Show or hide the settings of this restore job")}},
        {restoreDate,
         {QT_TRANSLATE_NOOP("Vaulk::VaulkItem", "Restore date"),
          QT_TRANSLATE_NOOP("Vaulk::VaulkItem", "The day the restore starts; clear Now to choose one")}},
        {restoreTimeEdit,
         {QT_TRANSLATE_NOOP("Vaulk::VaulkItem", "Restore time"),
          QT_TRANSLATE_NOOP("Vaulk::VaulkItem", "The time of day the restore starts; clear Now to choose one")}},
        {restoreNow,
         {nullptr, QT_TRANSLATE_NOOP("Vaulk::VaulkItem", "Start the restore as soon as the job is started")}},
        {restoreTarget,
         {nullptr, QT_TRANSLATE_NOOP("Vaulk::VaulkItem", "The media space the clips are restored into")}},
        {locationCombo,
         {nullptr,
          QT_TRANSLATE_NOOP("Vaulk::VaulkItem",
                            "Where in the media space the clips go: your own folder, or one typed beside")}},
        {locationText,
         {QT_TRANSLATE_NOOP("Vaulk::VaulkItem", "Location folder"),
          QT_TRANSLATE_NOOP("Vaulk::VaulkItem", "The folder in the media space the clips are restored into")}},
        {linkToSource,
         {nullptr,
          QT_TRANSLATE_NOOP("Vaulk::VaulkItem",
                            "Link clips restored only in part to the master clips they "
                            "came from, instead of making new clips of them")}},
    };
    for (const auto& [control, texts] : named)
        Widgets::applyControlTexts(control, "Vaulk::VaulkItem", texts);
}

void VaulkItem::VaulkItemPrivate::onStartVaulkJob()
{
    if (!job)
        return;
    // Target and link flag are remembered for later jobs. This comes before the checks below, so
    // the choices are kept even if the start is turned down.
    Settings::instance()->setValue(RestoreSettings::linkToMaster, job->linkToMaster());
    Settings::instance()->setValue(RestoreSettings::preferredMediaSpace, job->restoreTarget());
    job->update();
    // Counted after update(). A job without items or without a target is not started; the user
    // gets a message and the row stays as it is.
    if (job->itemCount() == 0) {
        QMessageBox::warning(nullptr, tr("Vaulk Restore"), tr("There are no files that can be restored."));
        return;
    }
    if (job->restoreTarget().isEmpty()) {
        QMessageBox::warning(nullptr, tr("Vaulk Restore"), tr("No restore target has been chosen."));
        return;
    }
    job->start();
}

VaulkItem::VaulkItem(QWidget* parent, Qt::WindowFlags f)
    : QWidget(parent, f)
    , d(new VaulkItemPrivate(this))
{
    d->buildForm();
    QPalette palette = d->progressBar->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Text, QColor(119, 119, 139));
    d->progressBar->setPalette(palette);
    d->progressBar->setMinimum(0);
    d->restoreTarget->clear();
    // User and host name are needed for folder labels and paths, so they are set before any job
    // can be loaded. The host is kept in capitals and goes into the paths that way.
    d->userName = Assets::CurrentUser::username();
    d->hostName = SystemInfo::instance()->localHostName().toUpper();
    d->initRestoreTargets();
    d->restoreTimeEdit->setTime(QTime::currentTime());
    d->restoreDate->setDate(QDate::currentDate());

    // textEdited and activated are sent for the user's actions only, while dateTimeChanged and
    // stateChanged also follow changes made by code. The handlers of the latter two therefore have
    // to check updating.
    connect(d->headerFrame, &VaulkItemHeader::clicked, this, &VaulkItem::headerClicked);
    connect(d->jobName, &QLineEdit::textEdited, d, &VaulkItemPrivate::onJobNameEdited);
    connect(d->jobName, &QLineEdit::editingFinished, d, &VaulkItemPrivate::onJobNameEditingFinished);
    connect(d->restoreDate, &QDateTimeEdit::dateTimeChanged, d, &VaulkItemPrivate::onDateTimeChanged);
    connect(d->restoreTimeEdit, &QDateTimeEdit::dateTimeChanged, d, &VaulkItemPrivate::onDateTimeChanged);
    connect(d->restoreNow, &QCheckBox::stateChanged, d, &VaulkItemPrivate::onRestoreNowChanged);
    connect(d->restoreTarget, QOverload<int>::of(&QComboBox::activated), d, &VaulkItemPrivate::onRestoreTargetChanged);
    connect(d->locationCombo, QOverload<int>::of(&QComboBox::activated), d,
            &VaulkItemPrivate::onRestoreLocationChoiceChanged);
    connect(d->locationText, &QLineEdit::textEdited, d, &VaulkItemPrivate::onRestoreLocationTextEdited);
    connect(d->startButton, &QPushButton::clicked, d, &VaulkItemPrivate::onStartVaulkJob);
    connect(d->settingsButton, &QPushButton::clicked, d, &VaulkItemPrivate::onSettingsClicked);
    connect(d->linkToSource, &QCheckBox::stateChanged, d, &VaulkItemPrivate::onLinkToSourceChanged);
    setActive(false);
    connect(&Storage::Server::instance(), &Storage::Server::mediaSpacesChanged, d,
            &VaulkItemPrivate::onMediaSpacesChanged);
}

// d needs no delete here, as the item is its QObject parent.
VaulkItem::~VaulkItem() = default;

// Shows the given job, or none if it is null. The steps build on each other: target first, then
// the folder choices for that target, then the folder, and the state last.
void VaulkItem::setJob(Vaulk::VaulkJobPtr job)
{
    // Notices of the job shown before must no longer reach this row, or they would overwrite the
    // name and progress of the new one.
    if (d->job)
        disconnect(d->job.data(), nullptr, d, nullptr);
    d->job = job;
    // Without targets there is nothing to fill in yet. The job is kept, and onMediaSpacesChanged
    // calls again when spaces arrive.
    if (d->restoreTarget->count() == 0)
        return;
    d->updating = true;
    if (job) {
        connect(job.data(), &VaulkJob::nameChanged, d, &VaulkItemPrivate::onJobNameChanged);
        connect(job.data(), &VaulkJob::stateChanged, d, &VaulkItemPrivate::onJobStateChanged);
        connect(job.data(), &VaulkJob::progressChanged, d, &VaulkItemPrivate::scheduleProgressUpdate);
        d->jobName->setText(job->name());
    }
    // A job with the id -1 gets its name and its connections, but its other values are not loaded
    // into the controls.
    if (job && job->id() != -1) {
        const QDateTime time = job->restoreTime();
        d->restoreNow->setChecked(time.isNull());
        d->restoreTimeEdit->setTime(time.isNull() ? QTime::currentTime() : time.time());
        d->restoreDate->setDate(time.isNull() ? QDate::currentDate() : time.date());
        d->linkToSource->setChecked(job->linkToMaster());
        const int target = d->restoreTarget->findText(job->restoreTarget(), Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (target >= 0) {
            d->restoreTarget->setCurrentIndex(target);
        } else {
            // The stored target is empty or no longer offered. The first one is selected and
            // written to the job, so that row and job agree.
            d->restoreTarget->setCurrentIndex(0);
            job->setRestoreTarget(d->restoreTarget->currentText(), true);
        }
        d->fillLocationChoices();
        const Quarn::MediaSpaceData space = d->selectedMediaSpace();
        int choice = 1;
        if (hasUserFolders(space.projectType())) {
            const QString location = job->restoreLocation();
            // An empty folder or exactly the default one counts as the user's own. For user
            // "user1" on share "edit" with type 1 that is "user1_edit/Avid MediaFiles/MXF/1"; the
            // same path ending in 2 selects Other and is shown as typed text.
            choice = location.isEmpty() || location == defaultUserLocationForSpace(space, d->userName, d->hostName) ? 2
                                                                                                                    : 1;
        }
        d->selectLocationChoice(choice);
        d->showLocationChoices();
        d->applyLocationReadOnly();
        // Has to be filled before the next call: with Other selected, that call reads the field to
        // build the path it stores in the job.
        d->locationText->setText(stripPrefixForSpaceType(job->restoreLocation(), space, d->userName));
        d->onRestoreLocationChoiceChanged(d->locationCombo->currentIndex());
        // Sets which controls are enabled, including date and time, since onRestoreNowChanged
        // returned early while updating was set.
        d->onJobStateChanged(job->state());
        d->onJobProgressChanged();
    }
    d->updating = false;
}

Vaulk::VaulkJobPtr VaulkItem::job() const
{
    return d->job;
}

// Marks the row as the active one or not. Becoming inactive also folds the details; becoming
// active does not open them, that is left to the settings button.
void VaulkItem::setActive(bool active)
{
    d->active = active;
    d->headerIcon->setPixmap(QPixmap(active ? QStringLiteral(":/vaulk/vaulk") : QStringLiteral(":/vaulk/vaulk_grey")));
    d->headerFrame->setProperty("active", active);
    // Changing a property does not restyle a widget by itself. Setting a style sheet makes Qt
    // apply the rules again, so those that depend on "active" take hold.
    d->headerFrame->setStyleSheet(QStringLiteral("foo"));
    if (!active) {
        // setChecked() does not emit clicked, so onSettingsClicked is not called and the details
        // are hidden by the next line.
        d->settingsButton->setChecked(false);
        d->detailsFrame->hide();
    }
}

bool VaulkItem::isActive() const
{
    return d->active;
}

// The full path of the user's own folder, empty for a structure without user folders. Type 5 with
// host HOST gives "Content/Avid MediaFiles/MXF/HOST.1/". setJob compares stored paths with this
// text exactly, so it has to stay equal to what completing an empty typed folder yields, down to
// the last slash.
QString VaulkItem::defaultUserLocationForSpace(const Quarn::MediaSpaceData& space, const QString& userName,
                                               const QString& hostName)
{
    QString location;
    const int structure = space.projectType();
    if (structure == structureAvidMxf || structure == structureUniversal)
        location = QStringLiteral("%1_%2/Avid MediaFiles/MXF/1").arg(userName, space.credentials().corvanel.smbShare);
    else if (structure == structureAvidStyle)
        location = QStringLiteral("Content/Avid MediaFiles/MXF/%1.1/").arg(hostName);
    qCDebug(lcArchiveRestore) << "defaultUserLocationForSpace:" << structure << space.name();
    qCDebug(lcArchiveRestore) << "  default location:" << location;
    return location;
}

// Undone by stripPrefixForSpaceType; both take the prefix from spacePrefix, so they fit together
// only for the same space and user.
QString VaulkItem::addPrefixForSpace(const QString& text, const Quarn::MediaSpaceData& space, const QString& userName)
{
    const QString location = spacePrefix(space, userName) + text;
    qCDebug(lcArchiveRestore) << "addPrefixForSpace:" << text;
    qCDebug(lcArchiveRestore) << "  full location:" << location;
    return location;
}

// On a "Content/" space, "Content/a/b" gives "a/b". A path that does not start with the prefix of
// this space gives an empty text, so a folder from another space is not shown here.
QString VaulkItem::stripPrefixForSpaceType(const QString& text, const Quarn::MediaSpaceData& space,
                                           const QString& userName)
{
    const QString prefix = spacePrefix(space, userName);
    const QString location = text.startsWith(prefix) ? text.mid(prefix.size()) : QString();
    qCDebug(lcArchiveRestore) << "stripPrefixForSpaceType:" << text;
    qCDebug(lcArchiveRestore) << "  user location:" << location;
    return location;
}

// Brings typed text into the form used in paths: forward slashes and no leading one. "\a\b"
// becomes "a/b". On a space with user folders the text must also lie under the MXF folder, and
// what is missing of that is put back.
QString VaulkItem::validateUserLocationForSpace(const QString& text, const Quarn::MediaSpaceData& space)
{
    QString location = text;
    location.replace(QLatin1Char('\\'), QLatin1Char('/'));
    location.replace(QStringLiteral("//"), QStringLiteral("/"));
    if (location.startsWith(QLatin1Char('/')))
        location.remove(0, 1);
    // Repairs a damaged or missing folder start. Characters that equal the MXF folder at the same
    // position are dropped and the rest is put behind the full folder. With the last slash
    // deleted, "Avid MediaFiles/MXF" matches throughout, nothing is kept, and the folder comes
    // back whole; "5" matches nowhere and becomes "Avid MediaFiles/MXF/5".
    if (hasUserFolders(space.projectType()) && !location.startsWith(mxfFolder)) {
        QString kept;
        for (int i = 0; i < location.size(); ++i)
            if (!(i < mxfFolder.size() && location.at(i) == mxfFolder.at(i)))
                kept += location.at(i);
        location = mxfFolder + kept;
    }
    qCDebug(lcArchiveRestore) << "validateUserLocationForSpace:" << text;
    qCDebug(lcArchiveRestore) << "  validated users location:" << location;
    return location;
}

// Adds a last folder when the text stops at the MXF folder: "1" for types 1 and 4, the host
// followed by ".1/" for type 5. A text that already names a folder, such as "Avid
// MediaFiles/MXF/7", stays as validated. It is used for the job only, so the text field does not
// grow while the user types.
QString VaulkItem::completeUserLocationForSpace(const QString& text, const Quarn::MediaSpaceData& space,
                                                const QString& hostName)
{
    QString location = validateUserLocationForSpace(text, space);
    if (location.endsWith(QStringLiteral("/MXF/"))) {
        const int structure = space.projectType();
        if (structure == structureAvidMxf || structure == structureUniversal)
            location += QStringLiteral("1");
        else if (structure == structureAvidStyle)
            location += QStringLiteral("%1.1/").arg(hostName);
    }
    return location;
}

} // namespace Vaulk

#include "VaulkItem.moc"
