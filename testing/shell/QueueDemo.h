#pragma once

#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <memory>

class QListWidget;

namespace Ingest {
class FileQueue;
}

namespace Testing {

class StandInFileFetcher;
class StandInIngestService;

// The road of a file ingest in one window, with no cluster: the demo library's clips in a list to drag
// from (as the media browser drags local files) beside the file-ingest queue of file channel 1, whose
// admin and ingest servers are in-process stand-ins. The ingest stand-in plays file ingest: a started
// job has its files fetched from this process's file uploader into the demo media space's folder.
// The queue also shows a few jobs of the demo user and another user in other states.
class QueueDemo : public QWidget
{
public:
    explicit QueueDemo(QWidget* parent = nullptr);
    ~QueueDemo() override;

    // Starts the stand-ins, logs the demo user in, claims the channel and fills the clip list; the
    // demo media space's folder is `mediaFolder` (made when missing). False, with the reason in *error,
    // when any of it fails.
    bool start(const QString& mediaFolder, QString* error);

    Ingest::FileQueue* queue() const;
    // The demo clips; the selected ones drag as local file paths.
    QListWidget* clipList() const;
    QString mediaFolder() const;
    StandInIngestService* ingestService() const;
    // Null before start.
    StandInFileFetcher* fetcher() const;

private:
    class QueueDemoPrivate;
    std::unique_ptr<QueueDemoPrivate> d;
};

} // namespace Testing
