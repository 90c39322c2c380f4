#pragma once

#include <QtCore/QThread>

#include <memory>

class UpdateThreadItem;

// A thread that runs update() of its registered items every interval. Items are not owned.
class UpdateThreadManager : public QThread
{
    Q_OBJECT

public:
    explicit UpdateThreadManager(QObject* parent = nullptr);
    // Stops the thread's event loop, then waits for the pass in progress (warning after 10 s).
    ~UpdateThreadManager() override;

    // 10000 ms unless set before the thread starts.
    void setInterval(int ms);
    int interval() const;

    // Appends the item and runs a pass at once.
    void addItem(UpdateThreadItem* item);
    // Takes the item out; when another thread is updating it, waits until that update has ended, so
    // the item may be destroyed once this returns. Called from an update itself, it does not wait.
    void removeItem(UpdateThreadItem* item);

protected:
    void run() override;

private:
    class UpdateThreadManagerPrivate;
    class UpdateRun;
    std::unique_ptr<UpdateThreadManagerPrivate> d;
};
