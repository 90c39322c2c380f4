#pragma once

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtGui/QImage>

// A user's picture fetched from the files server as the event loop runs, so that the window that shows it
// neither waits for it nor holds the program back while a server is slow or gone: `fetched` brings the
// picture, or a null one when none came within fetchTimeoutMs. Destroying the fetch drops what runs.
class UserPictureFetch : public QObject
{
    Q_OBJECT

public:
    static constexpr int fetchTimeoutMs = 20000;

    explicit UserPictureFetch(QObject* parent = nullptr);
    ~UserPictureFetch() override;

    // Fetches the picture stored under the thumbnail name, in place of one being fetched; false, with no
    // signal to follow, when there is no name or no files server is known.
    bool fetch(const QString& thumbnailName);
    bool isFetching() const;

signals:
    void fetched(const QImage& picture);

private:
    class UserPictureFetchPrivate;
    UserPictureFetchPrivate* d; // a QObject child
};
