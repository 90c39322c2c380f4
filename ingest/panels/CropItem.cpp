#include "ingest/panels/CropItem.h"

#include "ingest/panels/CropSettingsDialog.h"
#include "ingest/panels/PanelPictures.h"
#include "ui_CropItem.h"

namespace Ingest {

class CropItemPrivate : public QObject
{
    Q_OBJECT

public:
    explicit CropItemPrivate(CropItem* q)
        : QObject(q)
        , q(q)
    {}

    void updateToolTip();

    CropItem* const q;
    Ui::CropItem form;
    Source source;
    QRect crop;

public slots:
    void onChangeCropClicked();
};

CropItem::CropItem(QWidget* parent)
    : QFrame(parent)
    , d(new CropItemPrivate(this))
{
    initPanelPictures();
    d->form.setupUi(this);
    connect(d->form.button_current, &QAbstractButton::clicked, d, &CropItemPrivate::onChangeCropClicked);
}

CropItem::~CropItem() = default;

void CropItem::setCrop(const QRect& crop)
{
    d->crop = crop.isValid() ? crop : QRect();
    d->form.button_current->setChecked(!crop.isNull());
    d->updateToolTip();
}

QRect CropItem::crop() const
{
    return d->crop;
}

void CropItem::setSource(const Source& source)
{
    const bool otherSize = !(source.format().frameSize() == d->source.format().frameSize());
    d->source = source.isValid() ? source : Source();
    if (otherSize) {
        d->crop = QRect();
        d->form.button_current->setChecked(false);
    }
    d->form.button_current->setEnabled(d->source.isValid());
    d->updateToolTip();
}

Source CropItem::source() const
{
    return d->source;
}

QAbstractButton* CropItem::currentButton() const
{
    return d->form.button_current;
}

void CropItemPrivate::updateToolTip()
{
    QString text;
    if (!source.isValid())
        text = tr("Not connected");
    else if (!source.format().isValid())
        text = tr("Invalid frame format");
    else if (crop.isNull())
        text = tr("No crop defined<br/>click to define one");
    else if (crop.isValid())
        text = QStringLiteral("<qt>Crop<br/>x,y=%1,%2, size=%3x%4<br/>click to change it</qt>")
                   .arg(crop.left())
                   .arg(crop.top())
                   .arg(crop.width())
                   .arg(crop.height());
    else
        text = tr("Invalid crop");
    form.button_current->setToolTip(text);
}

void CropItemPrivate::onChangeCropClicked()
{
    CropSettingsDialog dialog(crop, source, q->window());
    dialog.setObjectName(QStringLiteral("cropSettings"));
    if (dialog.exec() == QDialog::Accepted) {
        q->setCrop(dialog.cropCoordinates());
        emit q->cropChanged(dialog.cropCoordinates());
    } else {
        form.button_current->setChecked(!crop.isNull());
    }
}

} // namespace Ingest

#include "CropItem.moc"
