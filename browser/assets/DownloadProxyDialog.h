#pragma once

#include "assets/entry/AssetEntry.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

// Copies the proxies of clips from the files server into a local folder, one after the other, showing
// each file's size, progress and outcome in a table. Callers call setEntries, initialise, then exec().
// The naming choices and the folder are kept in the "downloadproxy" settings group.
class DownloadProxyDialog : public QDialog
{
    Q_OBJECT

public:
    class DownloadProxyDialogPrivate;

    explicit DownloadProxyDialog(QWidget* parent = nullptr);
    ~DownloadProxyDialog() override;

    // Each clip once; a sequence gives the clips of its entries not taken yet; other entries are dropped.
    void setEntries(const QList<AssetEntry>& entries);
    // Applies the settings and builds the table, which asks the server for every proxy's size.
    void initialise();

    // The proxy's local file name: "Use Original Name" keeps the server's proxy name with the extension
    // replaced, otherwise the clip's name and the extension. Made one plain file name: separators, "..",
    // control characters and leading dots are replaced.
    static QString localFileName(const Quarn::ClipPtr& clip, bool originalName, const QString& extension);

public slots:
    // Download, Stop, or close once done.
    void accept() override;

private:
    DownloadProxyDialogPrivate* d;
};
