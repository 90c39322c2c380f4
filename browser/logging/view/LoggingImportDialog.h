#pragma once

#include "assetio/LogMerge.h"
#include "records/log/LogEntryData.h"

#include <QtCore/QList>
#include <QtWidgets/QDialog>

#include <optional>

class QPlainTextEdit;

// Picks a file of log entries or markers made by another tool, reads it at once with the chosen
// format's reader and shows what it read, maps custom values onto the current template, and hands the
// records and the two import options to the caller. Its choices are kept per kind under "log-import".
// Files above the sidecar limit are refused unread. Main thread.
class LoggingImportDialog : public QDialog
{
    Q_OBJECT

public:
    // What is imported; the values are the kinds' old numbers.
    enum Kind { LogEntries = 0, Markers = 1 };

    // What the user accepted.
    struct Accepted
    {
        QList<Quarn::LogEntryData> entries;
        LogImportOptions options;
    };

    explicit LoggingImportDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~LoggingImportDialog() override;

    // Shows a dialog of the kind, without parent, with the file already read when one is given
    // (a file dropped on a panel); what the user accepted, or nothing when cancelled.
    static std::optional<Accepted> ask(Kind kind, const QString& filePath = QString());

    // Rebuilds the choices from the settings of the kind and reads a remembered file at once.
    void setImportType(Kind kind);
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
