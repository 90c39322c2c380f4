#include "ingest/panels/OutputChooser.h"

#include "ingest/IngestLogging.h"
#include "ingest/config/IngestConfiguration.h"
#include "ingest/panels/OutputItem.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

namespace Ingest {

class OutputChooser::OutputChooserPrivate : public QObject
{
    Q_OBJECT

public:
    explicit OutputChooserPrivate(OutputChooser* q)
        : QObject(q)
        , q(q)
        , layout(new QVBoxLayout(q))
    {
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }

    void addItem()
    {
        auto* item = new OutputItem(q);
        layout->addWidget(item);
        items.append(item);
        qCDebug(lcPanels) << "output items:" << items.size();
    }

    QList<QWidget*> widgets() const
    {
        QList<QWidget*> list;
        for (OutputItem* item : items)
            list.append(item);
        return list;
    }

    OutputChooser* const q;
    QVBoxLayout* layout;
    QPointer<Ingest::Configuration> configuration;
    QList<OutputItem*> items;
};

OutputChooser::OutputChooser(QWidget* parent)
    : QWidget(parent)
    , d(new OutputChooserPrivate(this))
{
    d->addItem();
    d->addItem();
}

OutputChooser::~OutputChooser() = default;

QList<OutputItem*> OutputChooser::items() const
{
    return d->items;
}

void OutputChooser::setConfiguration(Ingest::Configuration* configuration)
{
    if (configuration == d->configuration)
        return;
    d->configuration = configuration;
    if (configuration)
        while (d->items.size() < configuration->outputCount())
            d->addItem();
    for (int i = 0; i < d->items.size(); ++i)
        d->items.at(i)->setConfiguration(configuration, i);
    emit itemsChanged(d->widgets());
}

} // namespace Ingest

#include "OutputChooser.moc"
