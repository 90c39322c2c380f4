#pragma once

#include "assets/custom/CustomUI.h"
#include "assets/messages/DispatcherRegistration.h"
#include "services/messages/SystemMessageHandlerInterface.h"

#include <memory>

// The state of the registry and its end of the system messages; a QObject child of its CustomUI.
class CustomUI::CustomUIImpl : public QObject, public SystemMessageHandlerInterface
{
    Q_OBJECT
    Q_INTERFACES(SystemMessageHandlerInterface)

public:
    CustomUIImpl(CustomUI* owner, SystemMessageHandler* dispatcher);
    ~CustomUIImpl() override;

    // "template:*" messages with a positive id are handled; "metadata:mapping:added", ":removed" and
    // ":deleted" reload the mappings but are left for other receivers.
    bool handleMessage(const QString& subject, const QVariant& payload) override;

    // Fetches the summaries; true when they differ from the kept ones (which they then replace).
    bool reloadTemplates();
    void reloadFields();
    void reloadMappings();

    Quarn::CustomConfiguration current;
    QList<CustomMetaDataConfigurationBasicDetails> summaries;
    QList<Quarn::CustomMetaDataFieldData> fields;
    QList<Quarn::MetadataMapping> mappings;
    CustomUI* owner;
    std::unique_ptr<DispatcherRegistration> registration;
};
