#include "ingest/panels/QueueButtonWrapper.h"

#include "ingest/IngestLogging.h"
#include "ingest/config/FileConfiguration.h"
#include "ingest/jobs/IngestJob.h"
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
    m_button->setEnabled(noJobs && !m_posting && c->isActive() && server && server->isConnected());
    m_button->setVisible(noJobs);
}

void QueueButtonWrapper::onButtonClicked(bool)
{
    FileConfiguration* c = configuration();
    if (!c || m_posting)
        return;
    if (!m_unconfirmed.isEmpty()) {
        tell(tr("The ingest server has not yet confirmed the job queued before: it shows in the Queue once the "
                "server has it. Queue again only if it does not."));
        return;
    }
    m_posting = true;
    onRefreshTimeout();
    QPointer<QueueButtonWrapper> self(this);
    c->startQueueCurrentSource([self](const JobCreation& creation) {
        if (!self)
            return;
        self->m_posting = false;
        self->onRefreshTimeout();
        if (creation.outcome == JobCreation::Outcome::Created)
            return;
        if (creation.outcome == JobCreation::Outcome::Unanswered) {
            self->m_unconfirmed = creation.identity;
            if (FileConfiguration* configuration = self->configuration(); configuration && configuration->server())
                self->m_announcements = connect(configuration->server(), &Server::jobCreated, self,
                                                &QueueButtonWrapper::onJobAnnounced, Qt::UniqueConnection);
            self->tell(tr("The ingest server did not answer in time whether it made the job: it shows in the "
                          "Queue once the server has it. Do not queue it again."));
            return;
        }
        qCWarning(lcPanels) << "QueueButtonWrapper::onButtonClicked:" << creation.reason;
        QString why = creation.reason.trimmed();
        if (why.endsWith(QLatin1Char('.')))
            why.chop(1);
        if (why.isEmpty())
            why = tr("the ingest server gave no reason");
        const FileConfiguration* configuration = self->configuration();
        const FileSourcePtr source = configuration ? configuration->fileSource() : FileSourcePtr();
        const QString name = source ? source->clipName() : QString();
        self->tell(
            name.isEmpty()
                ? tr("The channel's source could not be added to the queue: %1. Mend that, then add it again.").arg(why)
                : tr("%1 could not be added to the queue: %2. Mend that, then add it again.").arg(name, why));
    });
}

void QueueButtonWrapper::onJobAnnounced(const QUuid& id)
{
    FileConfiguration* c = configuration();
    if (m_unconfirmed.isEmpty() || !c || !c->server())
        return;
    // Read off the window's thread; the job is the unconfirmed post's when it bears its name.
    auto* found = new Job(this);
    found->setServer(c->server());
    QPointer<QueueButtonWrapper> self(this);
    found->requestSync(id, [self, found](const JobCallEnd& end) {
        found->deleteLater();
        if (!self || !end.succeeded || found->jobData().name() != self->m_unconfirmed)
            return;
        self->m_unconfirmed.clear();
        disconnect(self->m_announcements);
    });
}

void QueueButtonWrapper::tell(const QString& text)
{
    m_box.show(m_button ? m_button->window() : nullptr, text);
}

} // namespace Ingest
