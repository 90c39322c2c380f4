#pragma once

#include "ingest/channel/ChannelConfiguration.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

class QAbstractButton;

namespace Ingest {

class Configuration;
class FileConfiguration;
class UpdateHelper;

// Drives the "Add to Queue" button of the ingest panels: shown while a file-ingest channel has no
// job, enabled while that channel is usable, and queueing the channel's current source when clicked.
// Other kinds of channel hide it.
class QueueButtonWrapper : public QObject
{
    Q_OBJECT

public:
    QueueButtonWrapper(QObject* parent, QAbstractButton* button);
    ~QueueButtonWrapper() override;

    // Kept only when it is a file-ingest configuration.
    void setConfiguration(Ingest::Configuration* configuration);
    Ingest::FileConfiguration* configuration() const;

protected slots:
    virtual void onConfigurationChanged(Channel::Configuration::Field f);
    virtual void onButtonClicked(bool checked);
    virtual void onRefreshTimeout();

private:
    QAbstractButton* m_button = nullptr;
    QPointer<Ingest::FileConfiguration> m_configuration;
    UpdateHelper* m_refresh = nullptr;
};

} // namespace Ingest
