#pragma once

#include <QtCore/QStringList>
#include <QtWidgets/QDialog>

#include <memory>

namespace Ui {
class ImportResultsDialog;
}

namespace Ingest {

// Lists what went wrong with a schedule import: errors in red, then warnings in orange, each text
// shown as it is (never read as markup), under the name of the file they came from.
class ImportResultsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ImportResultsDialog(QWidget* parent = nullptr);
    ~ImportResultsDialog() override;

    // The file the results are about; empty for none.
    void setFilePath(const QString& path);
    QString filePath() const;
    void setResults(const QStringList& errors, const QStringList& warnings);
    // The message line and the listed texts as shown.
    QString message() const;
    QString resultsText() const;

private:
    std::unique_ptr<Ui::ImportResultsDialog> m_form;
};

} // namespace Ingest
