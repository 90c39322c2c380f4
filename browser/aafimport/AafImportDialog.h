#pragma once

#include "records/project/ProjectData.h"

#include <QtWidgets/QDialog>

#include <memory>

// Imports the sequences, subclips, markers and metadata of an AAF file into a project: the metadata
// service parses the file, the dialog relinks its media to the system's clips, shows a summary to
// choose from and imports what is checked. Run modally, after setFile.
class AafImportDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AafImportDialog(QWidget* parent = nullptr);
    ~AafImportDialog() override;

    // Starts the parse of the file for the project; called once, before exec().
    void setFile(const QString& filePath, const Quarn::ProjectData& project);

    class AafImportDialogPrivate;

private:
    std::unique_ptr<AafImportDialogPrivate> d;
};
