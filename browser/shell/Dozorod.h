#pragma once

#include <QtWidgets/QMainWindow>

// The program's only main window: the player panel in the centre, the docks "Asset Dozorod" (media
// browser), "Logging" (side panel) and "Asset Details" (tray) around it, a toolbar of the user's
// commands and no menu bar. Built by the start-up after the login, with no parent; it deletes itself
// when closed, after shutting down what it started and saving its state. GUI thread only.
class Dozorod : public QMainWindow
{
    Q_OBJECT

public:
    explicit Dozorod(QWidget* parent = nullptr);
    ~Dozorod() override;

    class DozorodPrivate;
    // The private part, for the tests and the start-up; owned by the window.
    DozorodPrivate* privatePart() const;
    // The next window restores the saved state at its first show again, as at program start (tests).
    static void resetFirstShow();

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Tab follows the window's parts in reading order, whatever order their widgets were made in.
    bool focusNextPrevChild(bool next) override;

private:
    DozorodPrivate* d; // a QObject child of the window
};
