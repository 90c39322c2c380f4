#include "ingest/panels/SourceChooser.h"

#include "core/logging/LoggingObject.h"
#include "ingest/IngestLogging.h"
#include "ingest/capture/CaptureConfiguration.h"
#include "ingest/panels/ChooserColumn.h"
#include "ingest/panels/SourceItem.h"
#include "rpc/ingestserver/IngestServerProxy.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QVBoxLayout>

namespace Ingest {

class SourceChooser::SourceChooserPrivate : public ChooserColumn, public LoggingObject
{
    Q_OBJECT

public:
    explicit SourceChooserPrivate(SourceChooser* q)
        : ChooserColumn(q, 2)
        , LoggingObject(QStringLiteral("Ingest::SourceChooser"), QStringLiteral("cfg not set"))
        , q(q)
        , group(new QButtonGroup(this))
    {
        group->setExclusive(true);
    }

    bool addItem();
    void updateSourceItems();
    void updateGangReference();
    void updateConfigSources();

    SourceChooser* const q;
    QButtonGroup* group;
    QList<SourceItem*> items;

public slots:
    void onCurrentSourceClicked(int id);
    void onAddClicked();
    void onRemoveClicked();
    void onSourceChosen(Ingest::Source src);
    void onConfigurationChanged(Channel::Configuration::Field f);

protected:
    void sourcesChanged() override { updateSourceItems(); }
};

SourceChooser::SourceChooser(QWidget* parent)
    : QWidget(parent)
    , d(new SourceChooserPrivate(this))
{
    connect(d->group, &QButtonGroup::idClicked, d, &SourceChooserPrivate::onCurrentSourceClicked);
    d->addItem();
}

SourceChooser::~SourceChooser() = default;

QList<SourceItem*> SourceChooser::items() const
{
    return d->items;
}

void SourceChooser::setConfiguration(CaptureConfiguration* configuration)
{
    if (!d->takeConfiguration(configuration))
        return;
    if (configuration) {
        d->setLogName(d->logName(), QStringLiteral("ch %1").arg(configuration->channelNumber()));
    } else {
        d->setLogName(d->logName(), QStringLiteral("cfg not set"));
    }
    qDeleteAll(d->items);
    d->items.clear();
    d->updateSourceItems();
}

bool SourceChooser::SourceChooserPrivate::addItem()
{
    if (items.size() >= maxItems)
        return false;
    auto* item = new SourceItem(q);
    layout->addWidget(item);
    if (configuration)
        item->setSources(configuration->availableSources());
    item->setSource(Source());
    connect(item, &SourceItem::addClicked, this, &SourceChooserPrivate::onAddClicked);
    connect(item, &SourceItem::removeClicked, this, &SourceChooserPrivate::onRemoveClicked);
    connect(item, &SourceItem::sourceChanged, this, &SourceChooserPrivate::onSourceChosen);
    group->addButton(item->currentButton(), 0);
    items.append(item);
    qCDebug(lcPanels).noquote() << logPrefix() << "items:" << items.size();
    return true;
}

void SourceChooser::SourceChooserPrivate::updateSourceItems()
{
    qCDebug(lcPanels).noquote() << logPrefix() << "updateSourceItems";
    updating = true;
    const bool editable = isEditable();
    if (!editable)
        setRowsEditable(items, false);
    if (!configuration || !configuration->isActive()) {
        if (items.isEmpty())
            addItem();
        updating = false;
        return;
    }
    setRowsEditable(items, editable);
    const Source current = configuration->source();
    const QList<Source> chosen = configuration->sources();
    const QList<Source> available = configuration->availableSources();
    while (items.size() < chosen.size())
        if (!addItem())
            break;
    qCDebug(lcPanels).noquote() << logPrefix() << "Setting sources:" << available;
    for (int i = 0; i < items.size(); ++i) {
        SourceItem* item = items.at(i);
        item->setSources(available);
        const Source source = i < chosen.size() ? chosen.at(i) : Source();
        item->setSource(source);
        if (source.isValid() && source.uuid() == current.uuid())
            item->currentButton()->setChecked(true);
    }
    if (chosen.isEmpty()) {
        if (items.isEmpty())
            addItem();
        SourceItem* first = items.first();
        first->setSources(available);
        if (available.isEmpty()) {
            first->setSource(Source());
        } else {
            const Source source = available.first();
            first->setSource(source);
            first->currentButton()->setChecked(true);
            configuration->setSources({source});
            configuration->setSource(source);
        }
    }
    updateGangReference();
    updating = false;
    emit q->itemsChanged(widgets(items));
}

void SourceChooser::SourceChooserPrivate::updateGangReference()
{
    Source reference;
    for (SourceItem* item : qAsConst(items)) {
        const Source source = item->source();
        if (source.isValid()) {
            reference = source;
            break;
        }
    }
    for (SourceItem* item : qAsConst(items))
        item->setGangReference(reference);
}

void SourceChooser::SourceChooserPrivate::updateConfigSources()
{
    if (!configuration)
        return;
    qCDebug(lcPanels).noquote() << logPrefix() << "updateConfigSources";
    QList<Source> sources;
    Source current;
    for (SourceItem* item : qAsConst(items)) {
        const Source source = item->source();
        qCDebug(lcPanels).noquote() << logPrefix() << "source:" << source;
        if (source.isValid())
            sources.append(source);
        if (item->currentButton()->isChecked())
            current = source;
    }
    configuration->setSources(sources);
    configuration->setSource(current);
}

void SourceChooser::SourceChooserPrivate::onCurrentSourceClicked(int)
{
    QAbstractButton* checked = group->checkedButton();
    for (SourceItem* item : qAsConst(items)) {
        if (item->currentButton() == checked && configuration) {
            configuration->setSource(item->source());
            break;
        }
    }
}

void SourceChooser::SourceChooserPrivate::onAddClicked()
{
    if (!addItem())
        return;
    emit q->itemsChanged(widgets(items));
    emit q->sourceItemAdded();
}

void SourceChooser::SourceChooserPrivate::onRemoveClicked()
{
    if (items.size() == 1)
        return;
    auto* item = qobject_cast<SourceItem*>(sender());
    const int index = items.indexOf(item);
    if (index >= 0) {
        items.removeAt(index);
        group->removeButton(item->currentButton());
        item->hide();
        item->deleteLater();
    }
    updateGangReference();
    updateConfigSources();
    emit q->itemsChanged(widgets(items));
    if (index >= 0)
        emit q->sourceItemRemoved(index);
}

void SourceChooser::SourceChooserPrivate::onSourceChosen(Ingest::Source src)
{
    if (updating)
        return;
    updateGangReference();
    updateConfigSources();
    if (src.routerOutput() != -1)
        emit q->sourceItemChanged(items.indexOf(qobject_cast<SourceItem*>(sender())), src.routerOutput());
}

void SourceChooser::SourceChooserPrivate::onConfigurationChanged(Channel::Configuration::Field f)
{
    if (updating)
        return;
    qCDebug(lcPanels).noquote() << logPrefix() << "onConfigurationChanged:" << f;
    switch (f) {
    case Channel::Configuration::VALID:
    case Channel::Configuration::SERVER_CONNECTION:
    case Channel::Configuration::INGEST_SOURCE:
    case Channel::Configuration::ACTIVE:
        updateSourceItems();
        break;
    case Channel::Configuration::SERVER:
        followServer(configuration ? configuration->server() : nullptr);
        updateSourceItems();
        break;
    case Channel::Configuration::CONTROL_STATE:
        setRowsEditable(items, isEditable());
        break;
    default:
        break;
    }
}

} // namespace Ingest

#include "SourceChooser.moc"
