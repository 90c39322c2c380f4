#pragma once

#include "ingest/channel/ChannelConfiguration.h"
#include "widgets/general/PassiveWarningBox.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUuid>

class QWidget;

class QAbstractButton;

namespace Ingest {

class Configuration;
class FileConfiguration;
class UpdateHelper;

// Drives the "Add to Queue" button of the ingest panels: shown while a file-ingest channel has no
// job, enabled while that channel is usable, and queueing the channel's current source when clicked,
// the request sent off the window's thread; a refusal or a job not yet confirmed is told in a box that
// leaves the keyboard to the window. Other kinds of channel hide it.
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
    // Says the text in the wrapper's box, which takes neither the keyboard nor the window.
    void tell(const QString& text);
    // A job the server announced: the one whose post got no answer, when it bears its name.
    void onJobAnnounced(const QUuid& id);

    QAbstractButton* m_button = nullptr;
    // The post under way: the button waits for its answer.
    bool m_posting = false;
    // The name of a post that got no answer, until its job shows.
    QString m_unconfirmed;
    QMetaObject::Connection m_announcements;
    PassiveWarningBox m_box{tr("Not queued"), tr("Why the job was not queued")};
    QPointer<Ingest::FileConfiguration> m_configuration;
    UpdateHelper* m_refresh = nullptr;
};

} // namespace Ingest
