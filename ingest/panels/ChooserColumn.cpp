/*
 * Ties a column of rows to the channel it edits and, for some columns, to a server's sources. Both
 * are swapped by disconnecting the old object before connecting the new one, and handing over the
 * current one again changes nothing, so no signal is connected twice.
 */
#include "ingest/panels/ChooserColumn.h"

#include "ingest/capture/CaptureConfiguration.h"
#include "rpc/ingestserver/IngestServerProxy.h"

#include <QtWidgets/QVBoxLayout>

namespace Ingest {

ChooserColumn::ChooserColumn(QWidget* column, int spacing)
    : QObject(column)
    , layout(new QVBoxLayout(column))
{
    column->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::MinimumExpanding);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
}

ChooserColumn::~ChooserColumn() = default;

bool ChooserColumn::takeConfiguration(CaptureConfiguration* next)
{
    if (next == configuration)
        return false;
    if (configuration)
        configuration->disconnectValueChanged(this, nullptr);
    configuration = next;
    if (next)
        next->connectConfigurationChanged(this, SLOT(onConfigurationChanged(Channel::Configuration::Field)));
    // True tells the caller that the rows now belong to another channel, which may be null.
    return true;
}

bool ChooserColumn::isEditable() const
{
    if (!configuration || !configuration->isActive())
        return false;
    Server* server = configuration->server();
    return server && server->isConnected() && !configuration->isRecording();
}

void ChooserColumn::followServer(Server* server)
{
    if (server == m_followedServer)
        return;
    if (m_followedServer)
        disconnect(m_followedServer, nullptr, this, nullptr);
    m_followedServer = server;
    if (server) {
        // The lambdas call the virtual sourcesChanged(), so a derived column's override runs; with
        // this as context they end with the column.
        connect(server, &Server::sourcesInUseChanged, this, [this] { sourcesChanged(); });
        connect(server, &Server::sourceChanged, this, [this] { sourcesChanged(); });
    }
}

} // namespace Ingest
