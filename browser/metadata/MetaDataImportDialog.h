#pragma once

#include "assets/entry/AssetEntry.h"
#include "browser/metadata/MetaDataImportDefault.h"

#include <QtCore/QList>
#include <QtCore/QSharedPointer>
#include <QtWidgets/QDialog>

// Imports a sidecar metadata file for a list of assets: recognises the file's format from its name
// and first bytes, offers the mappings of that format and shows what the chosen mapping reads. It
// never writes to the assets; after it is accepted the caller applies importResult() per asset.
class MetaDataImportDialog : public QDialog
{
    Q_OBJECT

public:
    class MetaDataImportDialogPrivate;

    explicit MetaDataImportDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~MetaDataImportDialog() override;

    // Does not run the import again.
    void setAssets(const QList<AssetEntry>& assets);
    // Detects the format, offers its mappings and runs the import.
    void setImportPath(const QString& path);
    // The last import that ran for the path and mapping shown; null when none can run.
    QSharedPointer<AssetIO::MetaDataImport> importResult() const;

    // The base format a file looks like (4, 5, 6, 7, 9 or 10); -1 when it tells none.
    static int detectImportFormat(const QString& path);

public slots:
    // Remembers the folder and the chosen mapping's name, then closes.
    void accept() override;

private:
    MetaDataImportDialogPrivate* d;
};
