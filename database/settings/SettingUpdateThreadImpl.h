#pragma once

#include <QtCore/QObject>
#include <QtCore/QTimer>

namespace Quarn {

class SettingUpdateThreadManager;

// Lives on the flush thread: its timer loads or flushes the settings cache every 10 s.
class SettingUpdateThreadImpl : public QObject
{
    Q_OBJECT

public:
    static const int intervalMs = 10000;

    explicit SettingUpdateThreadImpl(SettingUpdateThreadManager* manager);
    ~SettingUpdateThreadImpl() override;

    void start();
    void stop();

public slots:
    // Loads the user's values while the cache is empty, else writes what changed.
    void onTimeout();

private:
    SettingUpdateThreadManager* m_manager;
    QTimer m_timer;
};

} // namespace Quarn
