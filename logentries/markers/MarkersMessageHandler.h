#pragma once

#include "services/messages/SystemMessageHandlerInterface.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

class SystemMessageHandler;

// Turns the server's marker and logging messages into the marker register's signals. Holds no state;
// start-up makes one for the whole run.
class MarkersMessageHandler : public QObject, public SystemMessageHandlerInterface
{
    Q_OBJECT
    Q_INTERFACES(SystemMessageHandlerInterface)

public:
    // Registers with the dispatcher of "quarn_system_messages".
    explicit MarkersMessageHandler(QObject* parent = nullptr);
    // Registers with the given dispatcher, none for null.
    MarkersMessageHandler(SystemMessageHandler* dispatcher, QObject* parent);
    // Leaves the dispatcher, so a late delivery cannot reach a destroyed handler.
    ~MarkersMessageHandler() override;

    // True for the nine marker and logging subjects, also when the ids are unusable (then nothing is
    // emitted); false for any other subject.
    bool handleMessage(const QString& subject, const QVariant& payload) override;

private:
    QPointer<SystemMessageHandler> m_dispatcher;
};
