#pragma once

#include <QtWidgets/QDialog>

class QuarnToolbar;

// The modal preferences dialog: the shortcut editor page and the options of browsing, editing
// applications and ingest. Every control is loaded from the settings when the dialog is built and
// nothing is written while it is open; OK applies the shortcut sandbox, writes every setting at its
// level and pushes the search time-out, the editing-application choices, the drag flags and the
// marker defaults into the running program at once. Cancel discards everything.
class SettingsDialog : public QDialog
{
    Q_OBJECT

public:
    // The tool bar is the main window's shortcut tool bar; it may be null.
    SettingsDialog(QWidget* parent, QuarnToolbar* toolbar, Qt::WindowFlags flags = Qt::WindowFlags());
    ~SettingsDialog() override;

    int currentTab() const;
    void setCurrentTab(int index);

public slots:
    void accept() override;

private:
    class SettingsDialogPrivate;
    SettingsDialogPrivate* d; // a QObject child
};
