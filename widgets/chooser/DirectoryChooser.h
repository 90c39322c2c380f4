#pragma once

#include "records/mediaspace/MediaSpaceData.h"

#include <QtCore/QString>
#include <QtNetwork/QHostAddress>
#include <QtWidgets/QDialog>

class ServerDirTree;

// A modal dialog to pick, or make, a folder of a media space as an ingest server sees it: the server's
// folder tree, a name field with "Make Folder", and OK and Cancel. A double click on a folder accepts
// it. The caller sets the title and reads directory() once the dialog was accepted.
class DirectoryChooser : public QDialog
{
    Q_OBJECT

public:
    // Lists the media space on the ingest server at host and port (blocking for the server's answers)
    // and selects path ("/a/b") when the server has it.
    DirectoryChooser(const QHostAddress& host, quint16 port, const QString& path,
                     const Quarn::MediaSpaceData& mediaSpace, QWidget* parent = nullptr);
    ~DirectoryChooser() override;

    // The current folder relative to the media space, as the servers store it: "a/b/", empty for the
    // media space itself.
    QString directory() const;
    ServerDirTree* tree() const;

private:
    class DirectoryChooserPrivate;
    DirectoryChooserPrivate* d; // a QObject child
};
