#include "ingest/panels/CropChooser.h"

#include "core/logging/LoggingObject.h"
#include "ingest/IngestLogging.h"
#include "ingest/capture/CaptureConfiguration.h"
#include "ingest/panels/ChooserColumn.h"
#include "ingest/panels/CropItem.h"
#include "rpc/ingestserver/IngestServerProxy.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QVBoxLayout>

namespace Ingest {

class CropChooser::CropChooserPrivate : public ChooserColumn, public LoggingObject
{
    Q_OBJECT

public:
    explicit CropChooserPrivate(CropChooser* q)
        : ChooserColumn(q, 4)
        , LoggingObject(QStringLiteral("Ingest::CropChooser"), QStringLiteral("cfg not set"))
        , q(q)
    {}

    void addItem();
    void enableItems();
    void updateCropItems();

    CropChooser* const q;
    QList<CropItem*> items;

public slots:
    void onCropChosen(QRect cropCoordinates);
    void onConfigurationChanged(Channel::Configuration::Field f);

protected:
    void sourcesChanged() override { updateCropItems(); }
};

CropChooser::CropChooser(QWidget* parent)
    : QWidget(parent)
    , d(new CropChooserPrivate(this))
{
    d->addItem();
    d->addItem();
}

CropChooser::~CropChooser() = default;

QList<CropItem*> CropChooser::items() const
{
    return d->items;
}

void CropChooser::setConfiguration(CaptureConfiguration* configuration)
{
    if (!d->takeConfiguration(configuration))
        return;
    if (configuration) {
        while (d->items.size() < configuration->outputCount())
            d->addItem();
        d->setLogName(d->logName(), QStringLiteral("ch %1").arg(configuration->channelNumber()));
    } else {
        d->setLogName(d->logName(), QStringLiteral("cfg not set"));
    }
    d->updateCropItems();
}

void CropChooser::CropChooserPrivate::addItem()
{
    auto* item = new CropItem(q);
    layout->addWidget(item);
    item->setSource(Source());
    connect(item, &CropItem::cropChanged, this, &CropChooserPrivate::onCropChosen);
    items.append(item);
    qCDebug(lcPanels).noquote() << logPrefix() << "crop items:" << items.size();
}

void CropChooser::CropChooserPrivate::enableItems()
{
    for (CropItem* item : qAsConst(items)) {
        item->setEnabled(true);
        item->currentButton()->setEnabled(true);
    }
}

void CropChooser::CropChooserPrivate::updateCropItems()
{
    qCDebug(lcPanels).noquote() << logPrefix() << "updateCropItems";
    updating = true;
    enableItems();
    if (!configuration || !configuration->isActive()) {
        if (items.isEmpty())
            addItem();
        updating = false;
        return;
    }
    const Source current = configuration->source();
    const QList<Source> chosen = configuration->sources();
    const QList<Source> available = configuration->availableSources();
    const int outputs = configuration->outputCount();
    while (items.size() < outputs)
        addItem();
    qCDebug(lcPanels).noquote() << logPrefix() << "Setting sources in crop control:" << available;
    Source fallback;
    for (int i = 0; i < items.size(); ++i) {
        CropItem* item = items.at(i);
        const Source source = i < chosen.size() ? chosen.at(i) : Source();
        if (!fallback.isValid() && source.isValid())
            fallback = source;
        const QRect crop = i < outputs ? configuration->cropCoordinates(i) : QRect();
        item->setSource(current.isValid() ? current : fallback);
        item->setCrop(crop);
        if (item->crop().isValid())
            item->currentButton()->setChecked(true);
    }
    if (chosen.isEmpty()) {
        if (items.isEmpty())
            addItem();
        if (available.isEmpty()) {
            items.first()->setSource(Source());
        } else {
            items.first()->setSource(available.first());
            items.first()->currentButton()->setChecked(true);
        }
    }
    Source shared;
    for (CropItem* item : qAsConst(items)) {
        if (item->source().isValid()) {
            shared = item->source();
            break;
        }
    }
    for (CropItem* item : qAsConst(items))
        item->setSource(shared);
    updating = false;
    emit q->itemsChanged(widgets(items));
}

void CropChooser::CropChooserPrivate::onCropChosen(QRect)
{
    if (updating)
        return;
    qCDebug(lcPanels).noquote() << logPrefix() << "updateConfigCrop";
    for (int i = 0; i < items.size(); ++i) {
        qCDebug(lcPanels).noquote() << logPrefix() << "crop coordinates: output" << i << items.at(i)->crop();
        if (configuration && i < configuration->outputCount())
            configuration->setCropCoordinates(items.at(i)->crop(), i);
    }
}

void CropChooser::CropChooserPrivate::onConfigurationChanged(Channel::Configuration::Field f)
{
    if (updating)
        return;
    qCDebug(lcPanels).noquote() << logPrefix() << "onConfigurationChanged:" << f;
    switch (f) {
    case Channel::Configuration::VALID:
    case Channel::Configuration::SERVER_CONNECTION:
    case Channel::Configuration::INGEST_SOURCE:
    case Channel::Configuration::ACTIVE:
        updateCropItems();
        break;
    case Channel::Configuration::SERVER:
        followServer(configuration ? configuration->server() : nullptr);
        updateCropItems();
        break;
    case Channel::Configuration::CONTROL_STATE:
        enableItems();
        break;
    default:
        break;
    }
}

} // namespace Ingest

#include "CropChooser.moc"
