#include "ingest/panels/CropSettingsDialog.h"

#include "ingest/panels/PresetComboWrapper.h"
#include "ingest/panels/PresetModel.h"
#include "ui_CropSettings.h"

#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

class CropSettingsDialog::CropSettingsDialogPrivate : public QObject
{
    Q_OBJECT

public:
    explicit CropSettingsDialogPrivate(CropSettingsDialog* q)
        : QObject(q)
        , q(q)
    {}

    void showCrop();
    void enableControls();
    bool refuse(const QString& title, const QString& text);

    CropSettingsDialog* const q;
    Ui::CropSettings form;
    PresetComboWrapper* presets = nullptr;
    Ingest::Source source;
    QRect crop;
    int width = 0;
    int height = 0;

public slots:
    void onEnableCrop();
    void onPresetSelected(QRect coordinates);
    void onAccepted();
};

CropSettingsDialog::CropSettingsDialog(const QRect& crop, const Ingest::Source& source, QWidget* parent,
                                       Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , d(new CropSettingsDialogPrivate(this))
{
    d->form.setupUi(this);
    connect(d->form.buttonBox, &QDialogButtonBox::accepted, d, &CropSettingsDialogPrivate::onAccepted);
    connect(d->form.buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    d->crop = crop;
    d->source = source;
    const Media::FrameSize size = source.format().frameSize();
    d->width = qMax(0, size.width());
    d->height = qMax(0, size.height());
    d->form.enableCheckBox->setToolTip(QStringLiteral("Check to enter crop coordinates"));
    d->form.buttonBox->button(QDialogButtonBox::Ok)->setToolTip(tr("Crop the output's picture to these coordinates"));
    d->form.xcoordSpinBox->setMaximum(d->width);
    d->form.widthSpinBox->setMaximum(d->width);
    d->form.ycoordSpinBox->setMaximum(d->height);
    d->form.heightSpinBox->setMaximum(d->height);

    const bool rate25 = source.format().frameRate() == Media::FrameRate(25, 1, false);
    auto* model = new PresetModel(cropPresetsFor(d->width, d->height, rate25));
    d->presets = new PresetComboWrapper(d->form.presetComboBox, model, d);
    connect(d->presets, &PresetComboWrapper::presetSelected, d, &CropSettingsDialogPrivate::onPresetSelected);
    const QList<CropPreset> list = model->presets();
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).rect == crop) {
            d->form.presetComboBox->setCurrentIndex(i);
            break;
        }
    }
    d->showCrop();
    connect(d->form.enableCheckBox, &QCheckBox::clicked, d, &CropSettingsDialogPrivate::onEnableCrop);
}

CropSettingsDialog::~CropSettingsDialog() = default;

QRect CropSettingsDialog::cropCoordinates() const
{
    return d->crop;
}

void CropSettingsDialog::CropSettingsDialogPrivate::showCrop()
{
    form.enableCheckBox->setChecked(!crop.isNull());
    // Out-of-range values are clamped by the spin boxes themselves.
    if (crop.isNull()) {
        form.xcoordSpinBox->setValue(0);
        form.ycoordSpinBox->setValue(0);
        form.widthSpinBox->setValue(width);
        form.heightSpinBox->setValue(height);
    } else {
        form.xcoordSpinBox->setValue(crop.left());
        form.ycoordSpinBox->setValue(crop.top());
        form.widthSpinBox->setValue(crop.width());
        form.heightSpinBox->setValue(crop.height());
    }
    enableControls();
}

void CropSettingsDialog::CropSettingsDialogPrivate::enableControls()
{
    const bool on = form.enableCheckBox->isChecked();
    for (QWidget* widget : {static_cast<QWidget*>(form.presetLabel), static_cast<QWidget*>(form.leftLabel),
                            static_cast<QWidget*>(form.topLabel), static_cast<QWidget*>(form.widthLabel),
                            static_cast<QWidget*>(form.heightLabel), static_cast<QWidget*>(form.xcoordSpinBox),
                            static_cast<QWidget*>(form.ycoordSpinBox), static_cast<QWidget*>(form.widthSpinBox),
                            static_cast<QWidget*>(form.heightSpinBox)})
        widget->setEnabled(on);
    form.presetComboBox->setEnabled(on && presets->model()->presets().size() >= 2);
}

void CropSettingsDialog::CropSettingsDialogPrivate::onEnableCrop()
{
    enableControls();
}

void CropSettingsDialog::CropSettingsDialogPrivate::onPresetSelected(QRect coordinates)
{
    crop = coordinates;
    showCrop();
}

bool CropSettingsDialog::CropSettingsDialogPrivate::refuse(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, q);
    box.setObjectName(QStringLiteral("cropMessage"));
    box.exec();
    return false;
}

void CropSettingsDialog::CropSettingsDialogPrivate::onAccepted()
{
    if (!form.enableCheckBox->isChecked()) {
        crop = QRect();
        q->accept();
        return;
    }
    crop = QRect(form.xcoordSpinBox->value(), form.ycoordSpinBox->value(), form.widthSpinBox->value(),
                 form.heightSpinBox->value());
    const QString error = tr("Error");
    if (crop.width() != width && crop.height() != height) {
        refuse(error, QStringLiteral("Only horizontal or vertical crop are supported, but not both at the same time"));
        return;
    }
    if (!QRect(0, 0, width, height).contains(crop)) {
        refuse(error,
               QStringLiteral("Coordinates must fit inside the the video source resolution (%1 x %2)")
                   .arg(width)
                   .arg(height));
        return;
    }
    if (crop.width() % 2 != 0) {
        refuse(error, QStringLiteral("Crop width must be an even number"));
        return;
    }
    if (crop.height() % 2 != 0) {
        refuse(error, QStringLiteral("Crop height must be an even number"));
        return;
    }
    if (crop == QRect(0, 0, width, height)) {
        refuse(QStringLiteral("Warning"),
               QStringLiteral("Crop coordinates are equal to resolution, so crop will be disabled"));
        crop = QRect();
    }
    q->accept();
}

#include "CropSettingsDialog.moc"
