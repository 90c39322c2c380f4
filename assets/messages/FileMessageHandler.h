#pragma once

#include "media/time/Timecode.h"
#include "services/messages/DispatcherRegistration.h"
#include "services/messages/SystemMessageHandlerInterface.h"

#include <QtCore/QObject>

class SystemMessageHandler;

// Turns other clients' and the servers' messages about clips, assets, captures, files, restores,
// recordings and proxies into changes of the live assets the asset register keeps. Main thread; no
// state of its own.
class FileMessageHandler : public QObject, public SystemMessageHandlerInterface
{
    Q_OBJECT
    Q_INTERFACES(SystemMessageHandlerInterface)

public:
    // Registers with the dispatcher of "quarn_system_messages".
    explicit FileMessageHandler(QObject* parent = nullptr);
    // Registers with the given dispatcher, none for null.
    FileMessageHandler(SystemMessageHandler* dispatcher, QObject* parent);
    // Leaves the dispatcher, so a late delivery cannot reach a destroyed handler.
    ~FileMessageHandler() override;

    // True when the subject is this handler's, also when its payload was unusable.
    bool handleMessage(const QString& subject, const QVariant& payload) override;

    // A live clip that a message names: a valid time code becomes its end, a clip without a proxy is
    // generated again first in the queue, and the clip announces the recording field.
    static void refreshClipFromMessage(int clipId, const Media::Timecode& timecode);

private:
    DispatcherRegistration m_registration;
};
