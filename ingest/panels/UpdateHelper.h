#pragma once

#include <QtCore/QObject>
#include <QtCore/QTimer>

namespace Ingest {

// Turns a burst of change notices into one refresh 100 ms after the last of them.
class UpdateHelper : public QObject
{
    Q_OBJECT

public:
    static constexpr int delayMs = 100;

    explicit UpdateHelper(QObject* parent = nullptr);
    ~UpdateHelper() override;

    bool isPending() const { return m_timer.isActive(); }

public slots:
    // Starts the timer, restarting it when it runs.
    void update();

signals:
    void refresh();

private:
    QTimer m_timer;
};

} // namespace Ingest
