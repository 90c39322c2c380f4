/*
 * Shows clips in timecode order, checks that they follow one another frame by frame and merges
 * them into one new capture. setEntries() takes the clips and fills the form; rebuild() sorts
 * them, fills the table and enables OK only for a list without gaps. setEntries() does not call
 * rebuild(), so updateClipList() must follow it. The Sort button rebuilds from the typed start
 * timecode, and accept() passes the clips on in their current order and closes the dialog only on
 * success. The clip list and the start timecode are the state these steps share.
 */
#include "browser/assets/MergeClipsDialog.h"

#include "browser/BrowserLogging.h"
#include "database/capture/CaptureRows.h"
#include "database/log/LogMoveRows.h"
#include "media/time/TimecodePeriod.h"
#include "records/clip/ClipMetaData.h"
#include "widgets/general/ControlTexts.h"
#include "widgets/metadata/ThumbnailPainters.h"
#include "widgets/time/TimecodeEdit.h"

#include <QtCore/QLocale>
#include <QtCore/QSet>
#include <QtGui/QFont>
#include <QtGui/QIcon>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpacerItem>
#include <QtWidgets/QTableView>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

QString mergeTimeText(const QDateTime& time)
{
    return time.isValid() ? QLocale::system().toString(time.toLocalTime(), QLocale::LongFormat) : QString();
}

QString mergeTimecodeText(const Media::Timecode& timecode)
{
    return timecode.toString(Media::Timecode::FormatPlain);
}

} // namespace

// Holds the form's controls and the clip list. Because Q_OBJECT stands in a source file, the moc
// output has to be included at the end.
class MergeClipsDialog::MergeClipsDialogPrivate : public QObject
{
    Q_OBJECT

public:
    explicit MergeClipsDialogPrivate(MergeClipsDialog* owner);

    void buildForm();
    void rebuild();
    void setMessage(const QString& text, bool error);
    QPushButton* okButton() const { return buttonBox->button(QDialogButtonBox::Ok); }

    MergeClipsDialog* dialog;
    TimecodeEdit* startTimeEdit = nullptr;
    QPushButton* sortButton = nullptr;
    QLineEdit* source = nullptr;
    QLineEdit* project = nullptr;
    QLineEdit* tape = nullptr;
    QTableView* table = nullptr;
    QLabel* message = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    // In table order, which is also the order accept() merges in; rebuild() sorts this list
    // itself.
    QList<AssetEntry> clips;
    // Where the ordering day begins; while it is null, rebuild() leaves the clips as given.
    Media::Timecode start;
    QStandardItemModel* model = nullptr;

public slots:
    void onUpdateClipList();
};

MergeClipsDialog::MergeClipsDialogPrivate::MergeClipsDialogPrivate(MergeClipsDialog* owner)
    : QObject(owner)
    , dialog(owner)
{
    buildForm();
}

void MergeClipsDialog::MergeClipsDialogPrivate::buildForm()
{
    dialog->setObjectName(QStringLiteral("Dialog"));
    dialog->resize(766, 508);
    dialog->setWindowTitle(MergeClipsDialog::tr("Create Capture"));
    auto* layout = new QVBoxLayout(dialog);

    auto* startRow = new QHBoxLayout;
    auto* startLabel = new QLabel(MergeClipsDialog::tr("Start Timecode:"), dialog);
    startLabel->setObjectName(QStringLiteral("startLabel"));
    startRow->addWidget(startLabel);
    startTimeEdit = new TimecodeEdit(dialog);
    startTimeEdit->setObjectName(QStringLiteral("startTimeEdit"));
    startTimeEdit->setDisplayFormat(QStringLiteral("HH:mm:ss:zzz"));
    startTimeEdit->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    startRow->addWidget(startTimeEdit);
    sortButton = new QPushButton(MergeClipsDialog::tr("Sort"), dialog);
    sortButton->setObjectName(QStringLiteral("pushButton_update"));
    sortButton->setToolTip(
        MergeClipsDialog::tr("Set Start Timecode and 'Sort' to order clips based on alternate Start Timecode"));
    startRow->addWidget(sortButton);
    startRow->addStretch(1);
    layout->addLayout(startRow);

    auto* captureRow = new QHBoxLayout;
    auto addField = [&](const char* labelName, const QString& text, const char* editName) {
        auto* label = new QLabel(text, dialog);
        label->setObjectName(QLatin1String(labelName));
        captureRow->addWidget(label);
        auto* edit = new QLineEdit(dialog);
        edit->setObjectName(QLatin1String(editName));
        label->setBuddy(edit);
        captureRow->addWidget(edit);
        return edit;
    };
    source = addField("sourceLabel", MergeClipsDialog::tr("Source:"), "lineEdit_source");
    captureRow->addSpacing(12);
    project = addField("projectLabel", MergeClipsDialog::tr("Project:"), "lineEdit_project");
    captureRow->addSpacing(12);
    tape = addField("tapeLabel", MergeClipsDialog::tr("Tape:"), "lineEdit_tape");
    layout->addLayout(captureRow);

    table = new QTableView(dialog);
    table->setObjectName(QStringLiteral("clipsTable"));
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Standard items are editable by default; text typed here would change no clip and be lost at
    // the next rebuild().
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    layout->addWidget(table, 1);

    message = new QLabel(MergeClipsDialog::tr("Error"), dialog);
    message->setObjectName(QStringLiteral("message"));
    layout->addWidget(message);

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Close, Qt::Horizontal, dialog);
    buttonBox->setObjectName(QStringLiteral("dialogButtons"));
    okButton()->setText(MergeClipsDialog::tr("Create Capture"));
    buttonBox->button(QDialogButtonBox::Close)->setText(MergeClipsDialog::tr("Close"));
    layout->addWidget(buttonBox);
    startLabel->setBuddy(startTimeEdit);

    // The form's controls as a screen reader says them, with their tool tips; Sort's is its own.
    const std::pair<QWidget*, Widgets::ControlTexts> explained[] = {
        {startTimeEdit,
         {nullptr,
          QT_TRANSLATE_NOOP("MergeClipsDialog",
                            "The timecode the clips are ordered from, as hh:mm:ss:ff; "
                            "Sort orders them again")}},
        {source, {nullptr, QT_TRANSLATE_NOOP("MergeClipsDialog", "The source of the new capture")}},
        {project, {nullptr, QT_TRANSLATE_NOOP("MergeClipsDialog", "The project of the new capture")}},
        {tape, {nullptr, QT_TRANSLATE_NOOP("MergeClipsDialog", "The tape of the new capture")}},
        {table,
         {QT_TRANSLATE_NOOP("MergeClipsDialog", "Clips to merge"),
          QT_TRANSLATE_NOOP("MergeClipsDialog",
                            "The clips that become the new capture, in timecode order, with the "
                            "gaps between them")}},
        {okButton(),
         {nullptr,
          QT_TRANSLATE_NOOP("MergeClipsDialog",
                            "Move the clips, their log entries and markers into one new "
                            "capture")}},
    };
    // The context name must equal the one in the marks above, under which the texts are filed for
    // translation.
    for (const auto& [control, texts] : explained)
        Widgets::applyControlTexts(control, "MergeClipsDialog", texts);

    connect(buttonBox, &QDialogButtonBox::accepted, dialog, &MergeClipsDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    connect(sortButton, &QPushButton::clicked, this, &MergeClipsDialogPrivate::onUpdateClipList);
}

void MergeClipsDialog::MergeClipsDialogPrivate::setMessage(const QString& text, bool error)
{
    message->setText(text);
    message->setProperty("error", error);
    // A short dummy style sheet makes the style read the property again.
    message->setStyleSheet(QStringLiteral("foo"));
}

void MergeClipsDialog::MergeClipsDialogPrivate::onUpdateClipList()
{
    start = startTimeEdit->timecode();
    rebuild();
}

// Works in three steps: sort the clips, fill the table while looking for gaps, then set the
// message and the OK button. The table is emptied first, so the call can be repeated.
void MergeClipsDialog::MergeClipsDialogPrivate::rebuild()
{
    // Without a start timecode there is no day to order by, and the given order stays. At 25
    // frames a second a start of 22:00:00:00 puts a clip at 23:00:00:00 before one at 01:00:00:00,
    // and the day ends on 21:59:59:24.
    if (!start.isNull() && !clips.isEmpty()) {
        // A whole day from the start timecode on: a clip starting just before it sorts last.
        const Media::TimecodePeriod day(start,
                                        Media::Timecode::fromFrameCount(start.toFrameCount() - 1, start.frameRate()));
        // Stable, so clips with equal start timecodes keep their order from one rebuild to the
        // next.
        std::stable_sort(clips.begin(), clips.end(), [&day](const AssetEntry& a, const AssetEntry& b) {
            return day.compare(a.clip->startTimecode(), b.clip->startTimecode());
        });
    }

    // Created once: removeRows() below leaves the header labels and the column widths, including
    // those the user has dragged, as they are.
    if (!model) {
        model = new QStandardItemModel(0, 5, this);
        model->setHorizontalHeaderLabels({MergeClipsDialog::tr("Name"), MergeClipsDialog::tr("Start"),
                                          MergeClipsDialog::tr("End"), MergeClipsDialog::tr("Captured"),
                                          MergeClipsDialog::tr("Modified")});
        table->setModel(model);
        table->horizontalHeader()->resizeSection(0, 300);
    }
    model->removeRows(0, model->rowCount());

    // A set, so a capture with several clips in the list has its entries and markers counted once.
    QSet<int> oldCaptures;
    bool gap = false;
    Media::Timecode previousEnd;
    for (int i = 0; i < clips.size(); ++i) {
        AssetEntry& entry = clips[i];
        const Quarn::ClipPtr& clip = entry.clip;
        oldCaptures.insert(clip->captureData().captureID());
        const Media::Timecode clipStart = clip->startTimecode();
        if (i > 0) {
            // A clip's end timecode is its last frame: the next clip follows without a gap when it
            // starts on the frame after it.
            const Media::Timecode next = previousEnd.addFrames(1);
            // At 25 frames a second an end of 01:00:09:24 makes next 01:00:10:00. A clip starting
            // at 01:00:12:00 then gets a gap row from 01:00:10:00 to 01:00:11:24. A start other
            // than next counts as a gap, an overlap included, and so does a change of frame rate,
            // even where the timecodes read alike.
            if (!(next.frameRate() == clipStart.frameRate() && next == clipStart)) {
                auto* gapItem
                    = new QStandardItem(QIcon(QStringLiteral(":/icons/warning")), MergeClipsDialog::tr("Gap"));
                QFont italic = gapItem->font();
                italic.setItalic(true);
                gapItem->setData(italic, Qt::FontRole);
                model->appendRow({gapItem, new QStandardItem(mergeTimecodeText(next)),
                                  new QStandardItem(mergeTimecodeText(clipStart.addFrames(-1)))});
                gap = true;
            }
        }
        auto* nameItem = new QStandardItem(clip->name());
        const QPixmap thumbnail = entry.thumbnailPixmap();
        if (!thumbnail.isNull())
            nameItem->setData(
                decoratedThumbnail(smallThumbnailIcon(thumbnail), clip->statusFlags(), QColor(), false, false, 0),
                Qt::DecorationRole);
        model->appendRow({nameItem, new QStandardItem(mergeTimecodeText(clipStart)),
                          new QStandardItem(mergeTimecodeText(clip->endTimecode())),
                          new QStandardItem(mergeTimeText(clip->metaData().captured())),
                          new QStandardItem(mergeTimeText(entry.modified()))});
        previousEnd = clip->endTimecode();
    }

    QString reason;
    if (gap)
        reason = MergeClipsDialog::tr("Timecode gap between clips.");
    else if (clips.isEmpty())
        reason = MergeClipsDialog::tr("No clips to create capture from.");
    const QString text = reason.isEmpty() ? QString() : reason + MergeClipsDialog::tr("Can't create Capture.");
    // An empty text means that the list can be merged: it clears an earlier error mark and enables
    // OK.
    setMessage(text, !text.isEmpty());
    okButton()->setEnabled(text.isEmpty());
    if (!text.isEmpty())
        return;
    int logEntries = 0;
    int markers = 0;
    for (int id : qAsConst(oldCaptures)) {
        if (id <= 0)
            continue;
        logEntries += qMax(0, SQL::Logging::logEntryCount(id, 0));
        markers += qMax(0, SQL::Markers::markerCount(id));
    }
    // Set directly, since setMessage() above has already cleared the error mark.
    message->setText(
        QStringLiteral("Merging %1 Log Entries and %2 Markers into new Capture.").arg(logEntries).arg(markers));
}

// The private object builds the whole form. Until the first rebuild() the table has no model and
// the message still reads "Error".
MergeClipsDialog::MergeClipsDialog(QWidget* parent)
    : QDialog(parent)
    , d(new MergeClipsDialogPrivate(this))
{}

MergeClipsDialog::~MergeClipsDialog() = default;

// Replaces the previous list. Entries without a valid clip are dropped, and of several with the
// same clip id only the first stays: ids 4, 7, 4 give two clips.
void MergeClipsDialog::setEntries(const QList<AssetEntry>& entries)
{
    d->clips.clear();
    d->start = Media::Timecode();
    QSet<int> taken;
    for (const AssetEntry& entry : entries) {
        if (!entry.hasValidClip() || taken.contains(entry.clip->clipId()))
            continue;
        taken.insert(entry.clip->clipId());
        // The new entry is built from the clip alone, so the thumbnail has to be carried over for
        // rebuild() to draw.
        AssetEntry copy(entry.clip);
        copy.setThumbnailPixmap(AssetEntry(entry).thumbnail());
        d->clips.append(copy);
    }
    QString source;
    QString project;
    QString tape;
    // The first clip as given, before sorting, provides the start timecode and the capture texts:
    // with clips at 02:00:00:00 and 01:00:00:00 the start is 02:00:00:00, and the second clip
    // stays last. An empty list leaves the texts blank and the start null.
    if (!d->clips.isEmpty()) {
        const Quarn::ClipPtr& first = d->clips.first().clip;
        d->start = first->startTimecode();
        source = first->captureData().source();
        project = first->captureData().project();
        tape = first->captureData().tape();
    }
    d->startTimeEdit->setTimecode(d->start);
    d->source->setText(source);
    d->project->setText(project);
    d->tape->setText(tape);
}

// Unlike the Sort button, this keeps the stored start timecode and ignores what was typed into the
// field.
void MergeClipsDialog::updateClipList()
{
    d->rebuild();
}

void MergeClipsDialog::accept()
{
    QList<Quarn::ClipData> records;
    for (const AssetEntry& entry : qAsConst(d->clips))
        records.append(entry.clip->data());
    if (!records.isEmpty()) {
        // The form's texts travel in the capture of the first record, taken by reference so that
        // the record in the list changes; the other records are passed on with their captures as
        // they are.
        Quarn::CaptureData& capture = records.first().capture();
        capture.setSource(d->source->text().trimmed());
        capture.setProject(d->project->text().trimmed());
        capture.setTape(d->tape->text().trimmed());
    }
    QString reason;
    const Quarn::CaptureData merged = SQL::Capture::mergeClipsIntoCapture(records, &reason);
    // An invalid capture is the sign of failure; the reason may still be empty, hence the two
    // messages.
    if (!merged.isValid()) {
        qCWarning(Browser::lcAssetView) << "MergeClipsDialog: the clips were not merged:" << reason;
        d->setMessage(reason.isEmpty()
                          ? tr("Failed to create new capture")
                          : tr("Failed to create new capture: %1. The clips are left as they were.").arg(reason),
                      true);
        // Returning without the base accept() keeps the dialog open with the message, and OK stays
        // enabled for another try.
        return;
    }
    QDialog::accept();
}

#include "MergeClipsDialog.moc"
