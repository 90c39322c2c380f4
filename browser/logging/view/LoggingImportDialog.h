#pragma once

#include "assetio/LogMerge.h"
#include "records/log/LogEntryData.h"

#include <QtCore/QList>
#include <QtWidgets/QDialog>

class QPlainTextEdit;

// Picks a file of log entries (type 0) or markers (type 1) made by another tool, reads it at once with
// the chosen format's reader and shows what it read, maps custom values onto the current template, and
// hands the records and the two import options to the caller. Its choices are kept per type under
// "log-import". Files above the sidecar limit are refused unread. Main thread.
class LoggingImportDialog : public QDialog
{
    Q_OBJECT

public:
    explicit LoggingImportDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~LoggingImportDialog() override;

    // 0 log entries, 1 markers; any other type offers XML and CSV only. Rebuilds the choices from the
    // settings of the type and reads a remembered file at once.
    void setImportType(int type);
    // As if the user had chosen the file: the format follows its suffix, and it is read.
    void setImportPath(const QString& path);
    LogImportOptions options() const;
    // The records accepted by the last accept(); empty before.
    QList<Quarn::LogEntryData> entries() const;
    // The records of the last reading, before acceptance.
    QList<Quarn::LogEntryData> readEntries() const;
    QPlainTextEdit* summary() const;

public slots:
    void accept() override;

private:
    class LoggingImportDialogPrivate;
    LoggingImportDialogPrivate* d;
};
