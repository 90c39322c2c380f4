#include "ingest/panels/ComboWrapper.h"

#include "ingest/IngestLogging.h"
#include "ingest/config/IngestConfiguration.h"
#include "ingest/panels/UpdateHelper.h"
#include "rpc/ingestserver/IngestServerProxy.h"
#include "widgets/general/WarningIcon.h"

#include <QtWidgets/QComboBox>

namespace Ingest {

namespace {

// The channel's server name and id; the configuration's whole debug text is too long for every line.
QString comboWrapperContext(Ingest::Configuration* configuration)
{
    if (!configuration)
        return QStringLiteral("none");
    QString text = configuration->serverName();
    if (!text.isEmpty())
        text += QStringLiteral(", ");
    return text + QStringLiteral("ch %1").arg(configuration->channelId());
}

} // namespace

ComboWrapper::ComboWrapper(QObject* parent, QComboBox* combo, int outputIndex)
    : QObject(parent)
    , LoggingObject(QStringLiteral("ComboWrapper"), QStringLiteral("none"))
    , m_combo(combo)
    , m_outputIndex(outputIndex)
    , m_refresh(new UpdateHelper(this))
{
    if (m_combo) {
        m_warningIcon = new WarningIcon(m_combo);
        m_warningIcon->setAlignment(Qt::AlignCenter);
        connect(m_combo, QOverload<int>::of(&QComboBox::activated), this, &ComboWrapper::onComboActivated);
    }
    connect(m_refresh, &UpdateHelper::refresh, this, &ComboWrapper::onRefreshTimeout);
}

ComboWrapper::~ComboWrapper() = default;

Ingest::Configuration* ComboWrapper::configuration() const
{
    return m_configuration.data();
}

void ComboWrapper::setConfiguration(Ingest::Configuration* configuration)
{
    if (m_configuration)
        m_configuration->disconnectValueChanged(this, nullptr);
    setLogName(logName(), QStringLiteral("none"));
    m_configuration = configuration;
    if (!configuration)
        return;
    setLogName(logName(), comboWrapperContext(configuration));
    configuration->connectConfigurationChanged(this, SLOT(onConfigurationChanged(Channel::Configuration::Field)));
    if (configuration->isActive())
        onConfigurationChanged(Channel::Configuration::ACTIVE);
}

void ComboWrapper::setOutputIndex(int index)
{
    m_outputIndex = index;
}

bool ComboWrapper::hasOutput() const
{
    return m_configuration && m_outputIndex >= 0 && m_outputIndex < m_configuration->outputCount();
}

bool ComboWrapper::isEditable()
{
    Ingest::Configuration* c = configuration();
    if (!c || !c->isActive() || !hasOutput())
        return false;
    Server* server = c->server();
    return server && server->isConnected() && c->isOutputAllowed(m_outputIndex) && !c->isRecording();
}

QString ComboWrapper::logName()
{
    const QString name = QString::fromLatin1(metaObject()->className());
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

} // namespace Ingest
