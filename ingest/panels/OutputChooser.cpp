#include "ingest/panels/OutputChooser.h"

#include "ingest/IngestLogging.h"
#include "ingest/config/IngestConfiguration.h"
#include "ingest/panels/ChooserColumn.h"
#include "ingest/panels/OutputItem.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

namespace Ingest {

// The column of output rows; it follows any kind of channel, so it keeps its own, and neither a server's
// sources nor the recording state change its rows.
class OutputChooser::OutputChooserPrivate : public ChooserColumn
{
    Q_OBJECT

public:
    explicit OutputChooserPrivate(OutputChooser* q)
        : ChooserColumn(q, 0)
        , q(q)
    {
        // The outputs keep a plain widget's size policy, which the panel's layout is made for.
        q->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }

    void addItem()
    {
        auto* item = new OutputItem(q);
        layout->addWidget(item);
        items.append(item);
        qCDebug(lcPanels) << "output items:" << items.size();
    }

    OutputChooser* const q;
    QPointer<Ingest::Configuration> channel;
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
    if (configuration == d->channel)
        return;
    d->channel = configuration;
    if (configuration)
        while (d->items.size() < configuration->outputCount())
            d->addItem();
    for (int i = 0; i < d->items.size(); ++i)
        d->items.at(i)->setConfiguration(configuration, i);
    emit itemsChanged(ChooserColumn::widgets(d->items));
}

} // namespace Ingest

#include "OutputChooser.moc"
