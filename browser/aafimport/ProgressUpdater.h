#pragma once

#include "services/messages/SystemMessageHandlerInterface.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

class QLabel;
class QProgressBar;
class SystemMessageHandler;

// Shows the "aaf:import" progress messages of the metadata service's parser on a bar and a label,
// registered with the system-message dispatcher for its lifetime.
class ProgressUpdater : public QObject, public SystemMessageHandlerInterface
{
    Q_OBJECT
    Q_INTERFACES(SystemMessageHandlerInterface)

public:
    // Registers with the dispatcher (none: registers nothing); the bar becomes the parent.
    ProgressUpdater(QProgressBar* bar, QLabel* label, const QString& text, SystemMessageHandler* dispatcher);
    ~ProgressUpdater() override;

    using SystemMessageHandlerInterface::handleMessage;
    bool handleMessage(const QString& subject, const QVariant& payload) override;

private:
    QProgressBar* m_bar;
    QLabel* m_label;
    QString m_text;
    QPointer<SystemMessageHandler> m_dispatcher;
};
