#include "ingest/panels/RouterItem.h"

#include "ingest/panels/GangedDeviceInputModel.h"
#include "ingest/panels/PanelPictures.h"
#include "ui_RouterItem.h"
#include "widgets/general/WarningIcon.h"

namespace Ingest {

class RouterItemPrivate : public QObject
{
    Q_OBJECT

public:
    explicit RouterItemPrivate(RouterItem* q)
        : QObject(q)
        , q(q)
    {}

    void updateToolTip();

    RouterItem* const q;
    Ui::RouterItem form;
    GangedDeviceInputModel* model = nullptr;
    WarningIcon* warning = nullptr;

public slots:
    void onCurrentDeviceInputChanged();
};

RouterItem::RouterItem(QWidget* parent)
    : QFrame(parent)
    , d(new RouterItemPrivate(this))
{
    initPanelPictures();
    d->form.setupUi(this);
    d->form.button_add->hide();
    d->form.button_remove->hide();
    d->form.button_current->setProperty("hoverImage", QPixmap());
    d->model = new GangedDeviceInputModel(d);
    d->warning = new WarningIcon(d->form.combo_source);
    // At the combo's end, over its arrow: the router input's name stays readable beside the warning.
    d->warning->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    d->form.combo_source->setModel(d->model);
    connect(d->form.combo_source, QOverload<int>::of(&QComboBox::currentIndexChanged), d,
            &RouterItemPrivate::onCurrentDeviceInputChanged);
}

RouterItem::~RouterItem() = default;

void RouterItem::setDeviceInputs(const QList<DeviceControl::DeviceInput>& inputs)
{
    const QSignalBlocker block(d->form.combo_source);
    d->model->setDeviceInputs(inputs);
}

void RouterItem::setDeviceInput(const DeviceControl::DeviceInput& input)
{
    QComboBox* combo = d->form.combo_source;
    int row = combo->count() - 1;
    if (input.id != -1) {
        row = -1;
        for (int i = 0; i < combo->count() && row < 0; ++i) {
            const QVariant data = combo->itemData(i, Qt::UserRole);
            if (data.canConvert<DeviceControl::DeviceInput>()
                && data.value<DeviceControl::DeviceInput>().id == input.id)
                row = i;
        }
    }
    d->form.button_current->setEnabled(input.id != -1);
    {
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(row);
    }
    d->updateToolTip();
}

DeviceControl::DeviceInput RouterItem::deviceInput() const
{
    const QVariant data = d->form.combo_source->currentData(Qt::UserRole);
    return data.canConvert<DeviceControl::DeviceInput>() ? data.value<DeviceControl::DeviceInput>()
                                                         : DeviceControl::DeviceInput();
}

void RouterItem::setEditable(bool editable)
{
    d->form.button_current->setEnabled(true);
    d->form.combo_source->setEnabled(editable);
}

QAbstractButton* RouterItem::currentButton() const
{
    return d->form.button_current;
}

QComboBox* RouterItem::combo() const
{
    return d->form.combo_source;
}

QString RouterItem::warningText() const
{
    return d->warning->text();
}

void RouterItemPrivate::onCurrentDeviceInputChanged()
{
    updateToolTip();
    const DeviceControl::DeviceInput input = q->deviceInput();
    form.button_current->setEnabled(input.id != -1);
    emit q->deviceInputChanged(input);
}

void RouterItemPrivate::updateToolTip()
{
    QComboBox* combo = form.combo_source;
    const DeviceControl::DeviceInput input = q->deviceInput();
    if (input.id != -1) {
        combo->setToolTip(QStringLiteral("<qt>Input id: %1</qt>").arg(input.id));
        warning->setText(QString());
        return;
    }
    combo->setToolTip(tr("The router input the channel records from"));
    const int row = combo->currentIndex();
    const bool lastRow = row >= 0 && row == combo->count() - 1;
    warning->setText(lastRow ? QString() : tr("Not connected"));
}

} // namespace Ingest

#include "RouterItem.moc"
