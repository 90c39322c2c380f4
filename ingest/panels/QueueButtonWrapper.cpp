#include "ingest/panels/QueueButtonWrapper.h"

#include "ingest/IngestLogging.h"
#include "ingest/config/FileConfiguration.h"
#include "ingest/panels/UpdateHelper.h"
#include "rpc/ingestserver/IngestServerProxy.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QMessageBox>

namespace Ingest {

QueueButtonWrapper::QueueButtonWrapper(QObject* parent, QAbstractButton* button)
    : QObject(parent)
    , m_button(button)
    , m_refresh(new UpdateHelper(this))
{
    connect(m_refresh, &UpdateHelper::refresh, this, &QueueButtonWrapper::onRefreshTimeout);
    if (m_button)
        connect(m_button, &QAbstractButton::clicked, this, &QueueButtonWrapper::onButtonClicked);
}

QueueButtonWrapper::~QueueButtonWrapper() = default;

FileConfiguration* QueueButtonWrapper::configuration() const
{
    return m_configuration.data();
}

void QueueButtonWrapper::setConfiguration(Ingest::Configuration* configuration)
{
    if (m_configuration)
        m_configuration->disconnectValueChanged(this, nullptr);
    m_configuration = qobject_cast<FileConfiguration*>(configuration);
    if (m_configuration)
        m_configuration->connectConfigurationChanged(this, SLOT(onConfigurationChanged(Channel::Configuration::Field)));
    onRefreshTimeout();
}

void QueueButtonWrapper::onConfigurationChanged(Channel::Configuration::Field f)
{
    switch (f) {
    case Channel::Configuration::VALID:
    case Channel::Configuration::SERVER:
    case Channel::Configuration::SERVER_CONNECTION:
    case Channel::Configuration::INGEST_SOURCE:
    case Channel::Configuration::OUTPUT_FORMAT:
    case Channel::Configuration::MOUNT_POINT:
    case Channel::Configuration::ACTIVE:
    case Channel::Configuration::CONTROL_STATE:
    case Channel::Configuration::CAN_RECORD:
        m_refresh->update();
        break;
    default:
        break;
    }
}

void QueueButtonWrapper::onRefreshTimeout()
{
    if (!m_button)
        return;
    FileConfiguration* c = configuration();
    const bool noJobs = c && c->configurationJobs().isEmpty();
    Server* server = c ? c->server() : nullptr;
    m_button->setEnabled(noJobs && c->isActive() && server && server->isConnected());
    m_button->setVisible(noJobs);
}

void QueueButtonWrapper::onButtonClicked(bool)
{
    FileConfiguration* c = configuration();
    if (!c)
        return;
    const Core::Result<void> queued = c->queueCurrentSource();
    if (queued)
        return;
    qCWarning(lcPanels) << "QueueButtonWrapper::onButtonClicked:" << queued.reason();
    QString why = queued.reason().trimmed();
    if (why.endsWith(QLatin1Char('.')))
        why.chop(1);
    const FileSourcePtr source = c->fileSource();
    const QString name = source ? source->clipName() : QString();
    const QString message = name.isEmpty()
        ? tr("The channel's source could not be added to the queue: %1. Mend that, then add it again.").arg(why)
        : tr("%1 could not be added to the queue: %2. Mend that, then add it again.").arg(name, why);
    QMessageBox box(QMessageBox::Warning, QString(), message, QMessageBox::Ok);
    // Server error texts are shown as they are, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace Ingest
