#pragma once

#include "core/logging/LoggingObject.h"
#include "ingest/channel/ChannelConfiguration.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

class QComboBox;
class WarningIcon;

namespace Ingest {

class Configuration;
class UpdateHelper;

// Ties a combo box to one output of a channel configuration: follows the configuration's change
// notices, coalesced by an UpdateHelper into one refresh, and writes the user's choice back. Neither
// the combo nor the configuration is owned. While busy (refilling the combo or writing) the wrapper
// ignores the notices its own writes cause.
class ComboWrapper : public QObject, public LoggingObject
{
    Q_OBJECT

public:
    ComboWrapper(QObject* parent, QComboBox* combo, int outputIndex = -1);
    ~ComboWrapper() override;

    virtual void setConfiguration(Ingest::Configuration* configuration);
    virtual void setOutputIndex(int index);
    // Whether the user may change the choice now.
    virtual bool isEditable();
    virtual QString logName();

    Ingest::Configuration* configuration() const;
    int outputIndex() const { return m_outputIndex; }
    QComboBox* combo() const { return m_combo; }
    WarningIcon* warningIcon() const { return m_warningIcon; }
    UpdateHelper* refreshTimer() const { return m_refresh; }
    bool isBusy() const { return m_busy; }

protected slots:
    virtual void onConfigurationChanged(Channel::Configuration::Field f) = 0;
    virtual void onComboActivated(int index) = 0;
    virtual void onRefreshTimeout() = 0;

protected:
    void setBusy(bool busy) { m_busy = busy; }
    // A usable output index of the configuration set.
    bool hasOutput() const;

private:
    QComboBox* m_combo = nullptr;
    QPointer<Ingest::Configuration> m_configuration;
    bool m_busy = false;
    WarningIcon* m_warningIcon = nullptr;
    int m_outputIndex = -1;
    UpdateHelper* m_refresh = nullptr;
};

} // namespace Ingest
