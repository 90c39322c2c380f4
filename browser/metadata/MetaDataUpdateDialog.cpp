/*
 * Sets typed metadata values on many assets at once. setAssets() drops repeated assets and builds
 * a row per field; typing into a row marks it as edited and ticks it, and only rows that are both
 * take part. After a question the assets are copied to a queue. A timer takes one per tick, writes
 * the rows into its records and sends them, so the window can repaint and the run can be stopped
 * between assets. Once the queue is empty, the result text names the assets whose changes were not
 * sent.
 */
#include "browser/metadata/MetaDataUpdateDialog.h"

#include "assets/custom/CustomField.h"
#include "assets/custom/CustomUI.h"
#include "browser/BrowserLogging.h"
#include "core/text/NumberPattern.h"
#include "records/asset/AssetData.h"
#include "records/clip/CaptureData.h"
#include "records/clip/ClipData.h"
#include "records/clip/ClipMetaData.h"
#include "records/custom/CustomMetaDataFieldData.h"
#include "records/session/Apps.h"
#include "rpc/session/AdminSession.h"
#include "widgets/metadata/CustomUIStackedWidget.h"
#include "widgets/metadata/CustomUIWidget.h"

#include <QtCore/QCollator>
#include <QtCore/QCoreApplication>
#include <QtCore/QSet>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QKeyEvent>
#include <QtGui/QScreen>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// Row::valueType holds QMetaType ids, compared with these two. Text rows get a mode box and number
// patterns; map rows are aligned to the top and may grow in height.
const int textValueType = QMetaType::QString;
const int mapValueType = QMetaType::QVariantMap;

QString trUpdate(const char* text)
{
    return QCoreApplication::translate("MetaDataUpdateDialog::MetaDataUpdateDialogPrivate", text);
}

// Joins without a separator, so blanks must be typed: "Reel" with " 2" appended gives "Reel 2",
// and with "A_" prepended gives "A_Reel". A mode that is neither Append nor Prepend replaces.
QString combineUpdateText(const QString& current, const QString& text, int mode)
{
    switch (mode) {
    case MetaDataUpdateDialog::Append:
        return current + text;
    case MetaDataUpdateDialog::Prepend:
        return text + current;
    default:
        return text;
    }
}

// Whether any part of the asset's records still carries marks after an update: the send failed.
bool hasUnsentEdits(const AssetEntry& entry)
{
    // A clip's edits can sit in three parts of its record, and a mark left in one of them is
    // enough. The lock covers the three checks, so they see one state of the record.
    if (entry.clip) {
        QMutexLocker locker(entry.clip->recordLock());
        const Quarn::ClipData& record = entry.clip->rawData();
        return record.assetData().hasSetFields() || record.metadata().hasSetFields() || record.capture().hasSetFields();
    }
    // Without a clip only the asset's own record can hold marks. A sequence, or an entry without
    // an asset, has none to report.
    const Quarn::AssetPtr asset = entry.asset();
    if (!asset || entry.sequence)
        return false;
    QMutexLocker locker(asset->recordLock());
    return asset->assetData().hasSetFields();
}

} // namespace

class MetaDataUpdateDialog::MetaDataUpdateDialogPrivate : public QObject
{
    Q_OBJECT

public:
    // One line of the form. The row owns its widgets although the grid gives them a parent as
    // well, so rows must be destroyed before the dialog deletes its children; otherwise the
    // widgets would be freed twice.
    struct Row
    {
        Quarn::CustomMetaDataFieldData definition;
        // Custom means that definition says which field is written; for the standard fields
        // definition stays empty.
        int field = Custom;
        int valueType = textValueType;
        std::unique_ptr<QCheckBox> check;
        std::unique_ptr<QLabel> label;
        std::unique_ptr<CustomUIStackedWidget> editor;
        std::unique_ptr<QLabel> marker;
        // Null for rows that do not hold text: those can only replace.
        std::unique_ptr<QComboBox> mode;
        // Set by the first change and kept until the rows are rebuilt, also after a finished run.
        bool edited = false;

        // A ticked row that was never edited is left out, so ticking a box alone cannot blank a
        // field on the chosen assets. An edited row can be taken out by unticking it.
        bool applies() const { return check->isChecked() && edited; }
    };

    explicit MetaDataUpdateDialogPrivate(MetaDataUpdateDialog* dialog)
        : QObject(dialog)
        , dialog(dialog)
    {}

    void buildForm();
    void clearRows();
    void buildRows();
    void fitToFields();
    Row* addRow(int gridRow, CustomUIStackedWidget* editor, int valueType, const QString& label, bool hasAllowedValues,
                bool multiSelect);
    void showRowState(Row& row);
    void updateAsset(AssetEntry& entry, int n);
    void finishRun();

public slots:
    void onOK();
    void onCancel();
    void onDoNext();
    void enableApplyButtons();
    void onCustomFieldEdited();
    void onRowEnabled();

public:
    MetaDataUpdateDialog* dialog;
    QScrollArea* scrollArea = nullptr;
    QGridLayout* gridLayout = nullptr;
    QProgressBar* progressBar = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    QLabel* resultLabel = nullptr;
    // The chosen assets without repeats. A run works on a copy of this list, so the same assets
    // can be set again afterwards.
    QList<AssetEntry> entries;
    std::vector<std::unique_ptr<Row>> rows;
    // The assets a run still has to update, taken from the front. Emptying it is how a run is
    // stopped.
    QList<AssetEntry> pending;
    // Number of the current asset within the run, from 1, used to expand number patterns.
    int counter = 0;
    QList<Quarn::CustomMetaDataFieldData> fieldDefinitions;
    QStringList failed;
    // True from the confirmed question until finishRun(). It stays true after the last asset has
    // been taken, while the finishing tick is still queued.
    bool running = false;
};

// Creates the fixed parts of the form; the grid stays empty until setAssets() adds rows.
void MetaDataUpdateDialog::MetaDataUpdateDialogPrivate::buildForm()
{
    dialog->setObjectName(QStringLiteral("MetaDataUpdate"));
    dialog->resize(591, 415);
    auto* verticalLayout = new QVBoxLayout(dialog);
    scrollArea = new QScrollArea(dialog);
    scrollArea->setObjectName(QStringLiteral("fieldsScrollArea"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    scrollArea->setFrameShadow(QFrame::Plain);
    scrollArea->setWidgetResizable(true);
    auto* contents = new QWidget();
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContentsForUpdateDialog"));
    contents->setGeometry(0, 0, 573, 339);
    auto* contentsLayout = new QVBoxLayout(contents);
    contentsLayout->setObjectName(QStringLiteral("contentsLayout"));
    contentsLayout->setSpacing(0);
    contentsLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout = new QGridLayout();
    gridLayout->setObjectName(QStringLiteral("fieldsLayout"));
    contentsLayout->addLayout(gridLayout);
    // The expanding spacer takes up spare height, so that a few rows stay together at the top.
    contentsLayout->addItem(new QSpacerItem(20, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    scrollArea->setWidget(contents);
    verticalLayout->addWidget(scrollArea);

    auto* progressRow = new QHBoxLayout();
    progressRow->setObjectName(QStringLiteral("progressRow"));
    progressRow->addItem(new QSpacerItem(0, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));
    progressBar = new QProgressBar(dialog);
    progressBar->setObjectName(QStringLiteral("updateProgress"));
    progressRow->addWidget(progressBar);
    verticalLayout->addLayout(progressRow);

    resultLabel = new QLabel(dialog);
    resultLabel->setObjectName(QStringLiteral("resultLabel"));
    // Asset names are put into this text; as plain text, markup characters in them show as they
    // are.
    resultLabel->setTextFormat(Qt::PlainText);
    resultLabel->setWordWrap(true);
    resultLabel->hide();
    verticalLayout->addWidget(resultLabel);

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttonBox->setObjectName(QStringLiteral("dialogButtons"));
    verticalLayout->addWidget(buttonBox);
}

// Deleting the rows deletes their widgets. The loop then frees the layout items still in the grid
// until takeAt() returns null. Clearing pending also ends a run in progress: its next tick finds
// nothing left and finishes.
void MetaDataUpdateDialog::MetaDataUpdateDialogPrivate::clearRows()
{
    rows.clear();
    pending.clear();
    while (QLayoutItem* item = gridLayout->takeAt(0)) {
        delete item->layout();
        delete item;
    }
    progressBar->hide();
}

// Collects the standard and custom fields first and sorts them together, so the two kinds are
// mixed by label. Needs entries and fieldDefinitions to be set already.
void MetaDataUpdateDialog::MetaDataUpdateDialogPrivate::buildRows()
{
    gridLayout->setSpacing(6);
    struct Candidate
    {
        QString label;
        int field;
        int valueType;
        bool custom;
        Quarn::CustomMetaDataFieldData definition;
    };
    QList<Candidate> candidates;
    candidates.append({trUpdate("Comment"), Comment, textValueType, false, {}});
    // The clip fields are offered only when each entry has a clip. One entry without a clip hides
    // them, and so does an empty list.
    bool allClips = !entries.isEmpty();
    for (const AssetEntry& entry : qAsConst(entries))
        allClips = allClips && entry.clip;
    if (allClips) {
        // Clip names and tapes are the metadata only users with the right may change.
        const bool mayUpdateAll = Admin::Server::instance().userHasFeature(Quarn::FeatureUpdateAllMetaData);
        if (mayUpdateAll)
            candidates.append({trUpdate("Clip name"), ClipName, textValueType, false, {}});
        candidates.append({trUpdate("Project"), Project, textValueType, false, {}});
        candidates.append({trUpdate("Scene"), Scene, textValueType, false, {}});
        candidates.append({trUpdate("Take"), Take, textValueType, false, {}});
        if (mayUpdateAll)
            candidates.append({trUpdate("Tape"), Tape, textValueType, false, {}});
    }
    for (const Quarn::CustomMetaDataFieldData& definition : qAsConst(fieldDefinitions))
        candidates.append({definition.name(), Custom, definition.type(), true, definition});
    QCollator collator;
    // Compares labels by the rules of the locale. The sort is stable, so for equal labels the
    // standard field stays ahead of a custom one of the same name.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [&](const Candidate& a, const Candidate& b) { return collator.compare(a.label, b.label) < 0; });

    // Counts up only when a row is really made, so that a skipped field leaves no gap in the grid.
    int gridRow = 0;
    for (const Candidate& candidate : qAsConst(candidates)) {
        if (candidate.custom) {
            const Quarn::CustomField field(candidate.definition);
            CustomUIStackedWidget* editor = CustomUIStackedWidget::createForField(field, false);
            // A type without an editor gets no row rather than a row that cannot be filled in.
            if (!editor) {
                qCWarning(Browser::lcMetadataDialogs)
                    << "MetaDataUpdateDialog::setAssets: no editor for custom field" << candidate.label;
                continue;
            }
            Row* row = addRow(gridRow++, editor, candidate.valueType, candidate.label,
                              !candidate.definition.allowedValues().values().isEmpty(),
                              candidate.definition.isMultiSelect());
            // row->field keeps its default Custom, which sends updateAsset() to this definition.
            row->definition = candidate.definition;
        } else {
            CustomUIStackedWidget* editor = CustomUIStackedWidget::createFor(textValueType);
            if (!editor)
                continue;
            // Standard fields are free text, so these arguments give them all three modes.
            Row* row = addRow(gridRow++, editor, textValueType, candidate.label, false, true);
            row->field = candidate.field;
        }
    }
}

MetaDataUpdateDialog::MetaDataUpdateDialogPrivate::Row*
MetaDataUpdateDialog::MetaDataUpdateDialogPrivate::addRow(int gridRow, CustomUIStackedWidget* editor, int valueType,
                                                          const QString& label, bool hasAllowedValues, bool multiSelect)
{
    // The row takes over the editor here and frees it from now on.
    auto row = std::make_unique<Row>();
    row->valueType = valueType;
    row->editor.reset(editor);
    // Done before valueChanged is connected below, so that setting the empty start value does not
    // mark the row as edited.
    editor->setValue(QVariant());
    // Every field is shown ready for typing, ticked or not: typing into one ticks its row.
    editor->keepEditorOpen();
    editor->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (CustomUIWidget* inner = editor->editor()) {
        if (QWidget* editing = inner->widget()) {
            editing->setSizePolicy(QSizePolicy::Minimum,
                                   valueType == mapValueType ? QSizePolicy::MinimumExpanding : QSizePolicy::Minimum);
            editing->setMinimumHeight(16);
        }
        // Blanks typed around an appended or prepended text stay part of it.
        if (valueType == textValueType)
            inner->setTrimmed(false);
    }
    // A standard field's editor is named by the row; a custom field's says its field already.
    if (CustomUIWidget* inner = editor->editor()) {
        if (inner->widget() && inner->widget()->accessibleName().isEmpty()) {
            inner->setAccessibleName(label);
            inner->setToolTip(trUpdate("The new %1 of the chosen assets").arg(label));
        }
    }
    const Qt::Alignment alignment = Qt::AlignLeft | (valueType == mapValueType ? Qt::AlignTop : Qt::AlignVCenter);
    row->check = std::make_unique<QCheckBox>();
    row->label = std::make_unique<QLabel>(QStringLiteral("%1:").arg(label));
    row->label->setWordWrap(true);
    row->label->setAlignment(alignment);
    row->label->setMinimumHeight(24);
    row->marker = std::make_unique<QLabel>();
    row->marker->setWordWrap(true);
    row->marker->setAlignment(alignment);
    if (valueType == textValueType) {
        row->mode = std::make_unique<QComboBox>();
        // Free text offers Replace, Append and Prepend. A list with several choices offers Replace
        // and Append, because chosen values are merged without regard to a position in front. A
        // list with a single choice offers only Replace.
        row->mode->addItem(trUpdate("Replace"), int(Replace));
        if (!hasAllowedValues || multiSelect)
            row->mode->addItem(trUpdate("Append"), int(Append));
        if (!hasAllowedValues)
            row->mode->addItem(trUpdate("Prepend"), int(Prepend));
    }
    // The row's box has no text of its own: it is named by the field it turns on.
    row->check->setAccessibleName(trUpdate("Update %1").arg(label));
    row->check->setToolTip(trUpdate("Tick to set %1 on every chosen asset").arg(label));
    if (row->mode) {
        row->mode->setAccessibleName(trUpdate("How to change %1").arg(label));
        const char* const modeTips[] = {
            QT_TRANSLATE_NOOP("MetaDataUpdateDialog::MetaDataUpdateDialogPrivate", "The value replaces the one there"),
            QT_TRANSLATE_NOOP("MetaDataUpdateDialog::MetaDataUpdateDialogPrivate",
                              "Replace the value, or add to it (Append)"),
            QT_TRANSLATE_NOOP("MetaDataUpdateDialog::MetaDataUpdateDialogPrivate",
                              "Replace the value, or add the text after it (Append) or before it (Prepend)")};
        // The number of modes picks the tip: one mode gives index 0, two give 1 and three give 2.
        // The bounds keep the index inside the array.
        row->mode->setToolTip(trUpdate(modeTips[qBound(1, row->mode->count(), 3) - 1]));
    }
    gridLayout->addWidget(row->check.get(), gridRow, 0);
    gridLayout->addWidget(row->label.get(), gridRow, 1);
    gridLayout->addWidget(row->editor.get(), gridRow, 2);
    gridLayout->addWidget(row->marker.get(), gridRow, 3);
    if (row->mode)
        gridLayout->addWidget(row->mode.get(), gridRow, 4);
    row->check->setChecked(false);
    showRowState(*row);
    connect(row->editor.get(), &CustomUIStackedWidget::valueChanged, this,
            &MetaDataUpdateDialogPrivate::onCustomFieldEdited);
    // clicked comes from the user and not from setChecked(), so the ticking done in
    // onCustomFieldEdited() does not come back through onRowEnabled().
    connect(row->check.get(), &QCheckBox::clicked, this, &MetaDataUpdateDialogPrivate::onRowEnabled);
    rows.push_back(std::move(row));
    // The pointer stays valid when the vector grows, because the vector moves the owning pointers
    // and not the rows.
    return rows.back().get();
}

// Finds the row by sender(), so this works only as a slot of a row's check box; called directly it
// would match no row.
void MetaDataUpdateDialog::MetaDataUpdateDialogPrivate::onRowEnabled()
{
    qCDebug(Browser::lcMetadataDialogs) << "\nrowEnabled:";
    for (const auto& row : rows) {
        if (row->check.get() != sender())
            continue;
        showRowState(*row);
    }
    enableApplyButtons();
}

// The editor and the mode box stay usable in an unticked row, so that its value can be seen and typed
// before the row is chosen; the greyed label says the row takes no part.
void MetaDataUpdateDialog::MetaDataUpdateDialogPrivate::showRowState(Row& row)
{
    const bool on = row.check->isChecked();
    row.label->setEnabled(on);
    row.marker->setEnabled(on);
}

void MetaDataUpdateDialog::MetaDataUpdateDialogPrivate::onCustomFieldEdited()
{
    qCDebug(Browser::lcMetadataDialogs) << "\ncustomFieldEdited:";
    for (const auto& row : rows) {
        if (row->editor.get() != sender())
            continue;
        // Both flags are set together, so that a typed value takes part without a click on the
        // box. Like onRowEnabled(), this finds its row by sender().
        row->edited = true;
        row->marker->setText(QStringLiteral("*"));
        row->check->setChecked(true);
        showRowState(*row);
    }
    enableApplyButtons();
}

// Brings the buttons back after a run, when finishRun() has turned Set off and renamed Cancel to
// Done. Ticking or editing a row is what makes another run possible.
void MetaDataUpdateDialog::MetaDataUpdateDialogPrivate::enableApplyButtons()
{
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(true);
    QPushButton* cancel = buttonBox->button(QDialogButtonBox::Cancel);
    cancel->setEnabled(true);
    cancel->setText(trUpdate("Cancel"));
}

void MetaDataUpdateDialog::MetaDataUpdateDialogPrivate::onOK()
{
    pending.clear();
    // A value still in its open editor is taken too (and ticks its row): a field commits when it loses
    // the focus, and Set pressed by its key or by a screen reader's action takes none from it. An editor
    // left as it was commits nothing, and one without a text page (a yes-or-no box) commits as it is
    // clicked.
    for (const auto& row : rows) {
        const QLabel* shown = row->editor->valueLabel();
        if (shown && row->editor->currentWidget() != shown)
            row->editor->onValueChanged();
    }
    QStringList lines;
    for (const auto& row : rows) {
        // The values reach rich text: escape them, so that markup typed into a field shows as typed.
        if (row->applies())
            lines.append(
                QStringLiteral("%1\t%2").arg(row->label->text().toHtmlEscaped(), row->editor->text().toHtmlEscaped()));
    }
    // With no row both ticked and edited there is nothing to set, and no question is asked.
    if (lines.isEmpty())
        return;
    pending = entries;
    QMessageBox box(QMessageBox::Question, trUpdate("Metadata Set"),
                    QCoreApplication::translate("MetaDataUpdateDialog::MetaDataUpdateDialogPrivate",
                                                "Set the following metadata values on %n asset(s)?",
                                                "%n is the number of assets (0 or more)", entries.size()),
                    QMessageBox::Ok | QMessageBox::Cancel);
    box.setObjectName(QStringLiteral("metadataSetConfirmation"));
    box.setInformativeText(lines.join(QStringLiteral("<br>")));
    box.button(QMessageBox::Ok)->setText(trUpdate("Set"));
    box.button(QMessageBox::Ok)->setToolTip(trUpdate("Set these values on the assets"));
    if (box.exec() != QMessageBox::Ok) {
        pending.clear();
        return;
    }
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
    QPushButton* cancel = buttonBox->button(QDialogButtonBox::Cancel);
    cancel->setEnabled(true);
    cancel->setText(trUpdate("Cancel"));
    progressBar->setFormat(trUpdate("Set %v of %m"));
    progressBar->setMinimum(0);
    // The maximum is read before the first tick takes an asset. Three assets make the bar count
    // from "Set 0 of 3" to "Set 3 of 3".
    progressBar->setMaximum(pending.size());
    progressBar->setValue(0);
    progressBar->show();
    resultLabel->hide();
    resultLabel->clear();
    failed.clear();
    counter = 0;
    running = true;
    // The first asset waits for the event loop, so the bar is shown and this slot has returned
    // before the writing starts. With no assets the first tick finishes the run at once.
    QTimer::singleShot(0, this, &MetaDataUpdateDialogPrivate::onDoNext);
}

// Serves the button in its two roles: it closes the dialog when nothing runs, also when it reads
// Done, and stops the run otherwise. A stop never breaks into an asset, since the queue is looked
// at only between ticks.
void MetaDataUpdateDialog::MetaDataUpdateDialogPrivate::onCancel()
{
    qCDebug(Browser::lcMetadataDialogs) << "Cancel";
    // pending alone is not enough: after the last asset it is empty although the finishing tick is
    // still to come. Without the running flag, a click in that gap would close the dialog before
    // the result is shown.
    if (pending.isEmpty() && !running) {
        dialog->accept();
        return;
    }
    pending.clear();
    // A run already finishing ends at its next tick; only one tick may be queued at a time.
    if (!running)
        QTimer::singleShot(10, this, &MetaDataUpdateDialogPrivate::onDoNext);
}

// Ends a complete run and a stopped one alike. Assets not reached after a stop are not listed,
// because failed holds only those whose update was tried.
void MetaDataUpdateDialog::MetaDataUpdateDialogPrivate::finishRun()
{
    running = false;
    // The rows keep their values and ticks, but Set stays off until a row is ticked or edited, so
    // a second click cannot append the same text twice.
    buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
    QPushButton* cancel = buttonBox->button(QDialogButtonBox::Cancel);
    cancel->setEnabled(true);
    cancel->setText(trUpdate("Done"));
    progressBar->hide();
    if (failed.isEmpty()) {
        resultLabel->setText(trUpdate("Done"));
    } else {
        resultLabel->setText(
            trUpdate("The metadata of these assets could not be written: %1").arg(failed.join(QStringLiteral(", "))));
    }
    resultLabel->show();
}

// Handles one asset, then queues itself again. Two assets take three ticks: two updates, and a
// last one that finds the queue empty and calls finishRun().
void MetaDataUpdateDialog::MetaDataUpdateDialogPrivate::onDoNext()
{
    if (pending.isEmpty()) {
        finishRun();
        return;
    }
    // Raised before use, so the first asset gets number 1.
    const int n = ++counter;
    AssetEntry entry = pending.takeFirst();
    qCDebug(Browser::lcMetadataDialogs) << "updating" << entry.name();
    updateAsset(entry, n);
    progressBar->setValue(progressBar->value() + 1);
    qCDebug(Browser::lcMetadataDialogs) << "progress:" << progressBar->value() << "of" << progressBar->maximum();
    // The pause gives the event loop time to repaint the bar and to deliver a click on Cancel
    // before the next asset.
    QTimer::singleShot(10, this, &MetaDataUpdateDialogPrivate::onDoNext);
}

// Writes the rows that apply into the local records first and sends them together at the end. Clip
// fields go through the clip's setters, while comment and custom values go into the asset's record
// under its lock.
void MetaDataUpdateDialog::MetaDataUpdateDialogPrivate::updateAsset(AssetEntry& entry, int n)
{
    const Quarn::AssetPtr asset = entry.asset();
    // A sequence keeps no asset record of its own (its record is a shared empty default): the comment
    // and custom rows must not write into it.
    const bool ownRecord = asset && !entry.sequence;
    for (const auto& row : rows) {
        if (!row->applies())
            continue;
        qCDebug(Browser::lcMetadataDialogs)
            << "  updating" << row->label->text() << row->editor->text() << "raw:" << row->editor->value();
        QString text;
        int mode = Replace;
        if (row->valueType == textValueType) {
            // The pattern is expanded per asset, so one typed text can give each asset its own
            // number. Rows with allowed values do not use this text; they take the chosen values
            // as they are.
            text = expandNumberPattern(row->editor->value().toString(), n);
            if (row->mode)
                mode = row->mode->currentData().toInt();
        }
        const Quarn::ClipPtr clip = entry.clip;
        switch (row->field) {
        case ClipName:
            if (clip)
                clip->setClipName(combineUpdateText(clip->name(), text, mode), Quarn::SourceLocal);
            break;
        case Project:
            if (clip)
                clip->setProject(combineUpdateText(clip->captureData().project(), text, mode), Quarn::SourceLocal);
            break;
        case Tape:
            if (clip)
                clip->setTape(combineUpdateText(clip->captureData().tape(), text, mode), Quarn::SourceLocal);
            break;
        case Scene:
            if (clip)
                clip->setScene(combineUpdateText(clip->metaData().scene(), text, mode), Quarn::SourceLocal);
            break;
        case Take:
            if (clip)
                clip->setTake(combineUpdateText(clip->metaData().take(), text, mode), Quarn::SourceLocal);
            break;
        case Comment:
            if (ownRecord) {
                // The lock spans reading the old comment and writing the new one, so that a change
                // from elsewhere cannot fall between the two. It is released before the next row.
                QMutexLocker locker(asset->recordLock());
                Quarn::AssetData& record = asset->assetData();
                record.setComment(combineUpdateText(record.comment(), text, mode));
            }
            break;
        default: {
            // A definition without a positive id is skipped, as is an entry that has no record of
            // its own.
            if (row->definition.id() <= 0 || !ownRecord)
                break;
            const QString key = row->definition.dbKey();
            QMutexLocker locker(asset->recordLock());
            Quarn::AssetData& record = asset->assetData();
            const QVariant value = row->editor->value();
            // Values that are not text have no mode and replace what is there.
            if (row->valueType != textValueType) {
                record.setCustomValue(key, value);
            } else if (!row->definition.allowedValues().values().isEmpty()) {
                QStringList values = value.toStringList();
                // Adds only values not yet present and keeps the order: A, B in the record and B,
                // C chosen give A, B, C. With Replace the record gets just B, C.
                if (mode != Replace) {
                    QStringList merged = record.customValue(key).toStringList();
                    for (const QString& item : qAsConst(values)) {
                        if (!merged.contains(item))
                            merged.append(item);
                    }
                    values = merged;
                }
                record.setCustomValue(key, values);
            } else {
                record.setCustomValue(key, combineUpdateText(record.customValue(key).toString(), text, mode));
            }
            break;
        }
        }
    }
    // Sends once for the rows together. An entry without an asset has nothing to send and is not
    // counted as failed.
    if (asset) {
        asset->lockedUpdate();
        if (hasUnsentEdits(entry)) {
            qCWarning(Browser::lcMetadataDialogs)
                << "MetaDataUpdateDialog::onDoNext: the update of" << entry.name() << "was not written";
            failed.append(entry.name());
        }
    }
}

MetaDataUpdateDialog::MetaDataUpdateDialog(QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , d(new MetaDataUpdateDialogPrivate(this))
{
    d->buildForm();
    d->buttonBox->button(QDialogButtonBox::Ok)->setText(trUpdate("Set"));
    d->buttonBox->button(QDialogButtonBox::Ok)
        ->setToolTip(trUpdate("Set the ticked fields on every chosen asset, after a question"));
    d->buttonBox->button(QDialogButtonBox::Cancel)
        ->setToolTip(trUpdate("Close the dialog; while setting, stop after the current asset"));
    // The buttons are connected directly and not through the box's accepted signal, so Set leaves
    // the dialog open for the run and its result.
    connect(d->buttonBox->button(QDialogButtonBox::Ok), &QPushButton::clicked, d, &MetaDataUpdateDialogPrivate::onOK);
    connect(d->buttonBox->button(QDialogButtonBox::Cancel), &QPushButton::clicked, d,
            &MetaDataUpdateDialogPrivate::onCancel);
    adjustSize();
    setWindowTitle(trUpdate("Metadata Update"));
}

MetaDataUpdateDialog::~MetaDataUpdateDialog()
{
    // The rows' widgets sit in the dialog's layouts: free them while the dialog still stands.
    d->rows.clear();
}

// Must run before the dialog is of use, and can be called again for another choice of assets: the
// rows and what was typed into them are then replaced.
void MetaDataUpdateDialog::setAssets(const QList<AssetEntry>& assets)
{
    QList<AssetEntry> unique;
    QSet<int> seen;
    for (const AssetEntry& entry : assets) {
        const Quarn::AssetPtr asset = entry.asset();
        // Only a positive id can tell that two entries are the same asset: ids 7, 7, 0, 0 leave 7,
        // 0, 0. A repeated asset would be updated twice, and appending "x" would add "xx".
        const int id = asset ? asset->assetData().assetID() : 0;
        if (id > 0) {
            if (seen.contains(id))
                continue;
            seen.insert(id);
        }
        unique.append(entry);
    }
    d->entries = unique;
    d->fieldDefinitions = CustomUI::instance()->currentConfiguration().fields(0);
    // The order matters: the old rows go first, buildRows() reads the entries and definitions set
    // above, and the size is taken from the finished rows.
    d->clearRows();
    d->buildRows();
    d->fitToFields();
}

// As wide as the fields' five columns and the scroll bar beside them, and as tall as the rows, both
// within the screen: the rows scroll, never their columns.
void MetaDataUpdateDialog::MetaDataUpdateDialogPrivate::fitToFields()
{
    QWidget* contents = scrollArea->widget();
    // The contents have just got new rows, so their size is brought up to date before it is
    // measured.
    contents->adjustSize();
    const QSize fields = contents->sizeHint();
    const int frames = 2 * scrollArea->frameWidth();
    const QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 700);
    // Wider fields than the screen holds scroll across after all.
    scrollArea->setMinimumWidth(
        std::min(fields.width() + scrollArea->verticalScrollBar()->sizeHint().width() + frames, room.width() * 9 / 10));
    QSize wanted = dialog->sizeHint();
    // Swaps the scroll area's own preferred height for that of the rows. With a dialog hint of
    // 300, a scroll area hint of 200, rows of 500 and no frame, this gives 600.
    wanted.setHeight(wanted.height() - scrollArea->sizeHint().height() + fields.height() + frames);
    // The screen limit is applied last and wins over the minimum. On a screen 1080 high the height
    // stays between 400 and 972: 600 is kept and 1500 becomes 972.
    dialog->resize(std::min(std::max(wanted.width(), 450), room.width()),
                   std::min(std::max(wanted.height(), 400), room.height() * 9 / 10));
}

// Names gathered by the latest run, in the order of its assets. The list grows while the run goes
// on and is emptied when the next one is confirmed.
QStringList MetaDataUpdateDialog::failedAssets() const
{
    return d->failed;
}

// Empty until a run has finished, and emptied again when the next one starts.
QString MetaDataUpdateDialog::resultText() const
{
    return d->resultLabel->text();
}

// QDialog would answer Return and Enter by pressing the default button. Stopping them here keeps a
// key press meant for a field from starting the update; other keys go on as usual.
void MetaDataUpdateDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

#include "MetaDataUpdateDialog.moc"
