/*
 * Runs one source row: the combo's model holds the sources, the tool tip describes the chosen one
 * and the icon carries a warning about it. A changed combo index runs through
 * onCurrentSourceChanged, which refreshes the texts and the current button and then emits
 * sourceChanged. setSource and setSources block the combo's signals instead, so setSource does
 * that refresh itself. The selection is read back from the combo's current row, so there is no
 * second copy to keep in step. The combo's last row is taken as the one without a source.
 */
#include "ingest/panels/SourceItem.h"

#include "ingest/panels/GangedSourceModel.h"
#include "ingest/panels/PanelPictures.h"
#include "ingest/panels/VideoStandard.h"
#include "records/ingest/IngestEnums.h"
#include "ui_SourceItem.h"
#include "widgets/general/WarningIcon.h"

namespace Ingest {

class SourceItemPrivate : public QObject
{
    Q_OBJECT

public:
    // Being a child QObject of q, it is deleted along with the item, so the item's destructor has
    // nothing to free.
    explicit SourceItemPrivate(SourceItem* q)
        : QObject(q)
        , q(q)
    {}

    void updateToolTip();

    SourceItem* const q;
    Ui::SourceItem form;
    GangedSourceModel* model = nullptr;
    WarningIcon* warning = nullptr;
    Source gangReference;

public slots:
    void onCurrentSourceChanged();
};

namespace {

QString sourceDominanceText(Media::Dominance dominance)
{
    // A value outside 1 to 4 gives an empty text, which leaves that place in the tool tip blank.
    switch (static_cast<int>(dominance)) {
    case 1:
        return SourceItemPrivate::tr("Progressive");
    case 2:
        return SourceItemPrivate::tr("Progressive (Segmented Frame)");
    case 3:
        return SourceItemPrivate::tr("Interlaced (Top Field First)");
    case 4:
        return SourceItemPrivate::tr("Interlaced (Bottom Field First)");
    default:
        return QString();
    }
}

} // namespace

SourceItem::SourceItem(QWidget* parent)
    : QFrame(parent)
    , d(new SourceItemPrivate(this))
{
    initPanelPictures();
    d->form.setupUi(this);
    d->model = new GangedSourceModel(d);
    d->warning = new WarningIcon(d->form.combo_source);
    // At the combo's end, over its arrow: the source's name stays readable beside the warning.
    d->warning->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    d->form.combo_source->setModel(d->model);
    connect(d->form.button_add, &QAbstractButton::clicked, this, &SourceItem::addClicked);
    connect(d->form.button_remove, &QAbstractButton::clicked, this, &SourceItem::removeClicked);
    // Connected after the model is installed, so an index change caused by setModel does not reach
    // the slot.
    connect(d->form.combo_source, QOverload<int>::of(&QComboBox::currentIndexChanged), d,
            &SourceItemPrivate::onCurrentSourceChanged);
}

SourceItem::~SourceItem() = default;

void SourceItem::setSources(const QList<Source>& sources)
{
    // The model reset can move the combo's index; blocked, that is not reported as a new choice.
    // Tool tip, warning and current button are left as they were until setSource or
    // setGangReference runs.
    const QSignalBlocker block(d->form.combo_source);
    d->model->setSources(sources);
}

void SourceItem::setSource(const Source& source)
{
    QComboBox* combo = d->form.combo_source;
    // Starts from the last row for an invalid source: row 3 of four, or -1 (no selection) when the
    // combo is empty.
    int row = combo->count() - 1;
    if (source.isValid()) {
        row = -1;
        // Matches by uuid alone, so a source whose other fields have changed is still found. The
        // first match ends the loop; without one the row stays -1 and the selection is cleared.
        for (int i = 0; i < combo->count() && row < 0; ++i) {
            const QVariant data = combo->itemData(i, Qt::UserRole);
            if (data.canConvert<Source>() && data.value<Source>().uuid() == source.uuid())
                row = i;
        }
    }
    d->form.button_current->setEnabled(source.isValid());
    {
        // The block also keeps onCurrentSourceChanged from running, hence the explicit calls for
        // the button and the tool tip around it.
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(row);
    }
    d->updateToolTip();
}

Source SourceItem::source() const
{
    const QVariant data = d->form.combo_source->currentData(Qt::UserRole);
    // With no current row the data is an invalid QVariant, which cannot convert, so the caller
    // gets a default Source.
    return data.canConvert<Source>() ? data.value<Source>() : Source();
}

void SourceItem::setGangReference(const Source& reference)
{
    // The warning depends on the reference as well as on the selection, so it is worked out again
    // here.
    d->gangReference = reference;
    d->updateToolTip();
}

void SourceItem::setEditable(bool editable)
{
    d->form.button_current->setEnabled(true);
    d->form.combo_source->setEnabled(editable);
    d->form.button_add->setEnabled(editable);
    d->form.button_remove->setEnabled(editable);
}

QAbstractButton* SourceItem::currentButton() const
{
    return d->form.button_current;
}

QComboBox* SourceItem::combo() const
{
    return d->form.combo_source;
}

QString SourceItem::warningText() const
{
    return d->warning->text();
}

void SourceItemPrivate::onCurrentSourceChanged()
{
    // Done before the signal, so a receiver that asks for warningText() already sees the text for
    // the new source.
    updateToolTip();
    const Source source = q->source();
    form.button_current->setEnabled(source.isValid());
    emit q->sourceChanged(source);
}

void SourceItemPrivate::updateToolTip()
{
    QComboBox* combo = form.combo_source;
    const Source source = q->source();
    const Media::FrameFormat format = source.format();
    QString toolTip;
    QString warningText;
    // Otherwise the tool tip stays empty, which below selects the fallback text and, off the last
    // row, the "Not connected" warning.
    if (source.isValid() && format.isValid()) {
        const Media::FrameSize size = format.frameSize();
        QString sizeText = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        const QSize display = format.displayRect().size();
        // The displayed size is added only where it differs: a 720x512 frame showing 720x486 reads
        // "720x512 (720x486)".
        if (!format.displayRect().isEmpty() && (display.width() != size.width() || display.height() != size.height()))
            sizeText += QStringLiteral(" (%1x%2)").arg(display.width()).arg(display.height());
        // Timecode, audio and frame-sync names are our own texts; nothing of the server's goes in.
        toolTip
            = QStringLiteral("<qt>%1, %2, %3, %4<br/>Timecode: %5, Audio: %6, FrameSync: %7</qt>")
                  .arg(videoStandardName(format), format.frameRate().toFpsString(), sizeText,
                       sourceDominanceText(format.dominance()),
                       timecodeSourceDisplayTexts(TimecodeSources(source.timecodeSource())).join(QLatin1Char(',')),
                       audioSourceDisplayText(source.audioSource()), frameSyncModeDisplayText(source.frameSyncMode()));
    }
    const int row = combo->currentIndex();
    // The check on row is for an empty combo, where count() - 1 is -1 and would equal the missing
    // current row.
    const bool lastRow = row == combo->count() - 1 && row >= 0;
    if (toolTip.isEmpty() && !lastRow)
        warningText = tr("Not connected");
    // Comes second so that it replaces "Not connected" when both apply. Only frame rate and
    // timecode source are compared; a different picture size alone raises no warning.
    if (!lastRow && gangReference.isValid()
        && (format.frameRate() != gangReference.format().frameRate()
            || source.timecodeSource() != gangReference.timecodeSource()))
        warningText = tr("Source is incompatible.  Ganged capture is only possible where frame rates and timecode "
                         "sources are the same");
    combo->setToolTip(toolTip.isEmpty() ? tr("The source the channel records from") : toolTip);
    // Set even when empty, so that a warning for the previous selection does not stay.
    warning->setText(warningText);
}

} // namespace Ingest

#include "SourceItem.moc"
