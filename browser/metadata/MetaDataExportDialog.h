#pragma once

#include "records/assetio/ClipBundle.h"
#include "records/essence/ImageEssenceData.h"
#include "records/file/FileLocationData.h"
#include "records/log/LogEntryData.h"

#include <QtCore/QList>
#include <QtWidgets/QDialog>

// Writes the metadata of a selection to a file: log entries or markers as HTML, XML, CSV, a
// transcript, Avid subtitles or an Avid marker list, or clips, images and files as XML or CSV. It
// previews the file, remembers its choices per mode under "export", and writes the file when
// accepted. Callers call the setters, refresh() once, then exec().
class MetaDataExportDialog : public QDialog
{
    Q_OBJECT

public:
    class MetaDataExportDialogPrivate;

    explicit MetaDataExportDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~MetaDataExportDialog() override;

    // The log-entries mode, titled "Markers Export".
    void setLogEntries(const QList<Quarn::LogEntryData>& entries);
    // The assets mode, titled "Asset Export"; each replaces its own list only.
    void setClips(const QList<AssetIO::ClipBundle>& clips);
    void setImages(const QList<Quarn::ImageEssenceData>& images);
    void setFiles(const QList<Quarn::FileLocationData>& files);
    // The file's base name; the path takes it with the chosen format's suffix. "/", "\" and leading
    // dots become "_", so the file stays in the chosen folder.
    void setFileName(const QString& name);
    // Proposes a name when none was set, reads the remembered choices, builds the preview.
    void refresh();

public slots:
    // Writes the file (all or nothing) and closes; a path that cannot be written shows why and
    // keeps the dialog open.
    void accept() override;

private:
    // A child of the dialog, which owns it.
    MetaDataExportDialogPrivate* d;
};
