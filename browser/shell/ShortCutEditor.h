#pragma once

#include <QtWidgets/QWidget>

class QuarnToolbar;
class ShortCutsSandbox;

// The settings page on which the user looks at every keyboard command, gives commands further keys,
// takes keys away and chooses the commands shown on the main window's tool bar: a tree of commands
// beside the selector of the chosen one. It works only on a sandbox: nothing reaches the registry or
// the settings before the sandbox is applied.
class ShortCutEditor : public QWidget
{
    Q_OBJECT

public:
    explicit ShortCutEditor(QWidget* parent = nullptr);
    ~ShortCutEditor() override;

    // Shows the sandbox's commands and makes the first command of the first group current. The tool
    // bar may be null.
    void initialize(ShortCutsSandbox* sandbox, QuarnToolbar* toolbar);

public slots:
    // Gives every command of the sandbox its default keys and takes every command off the tool bar.
    void reset();

private:
    class ShortCutEditorPrivate;
    ShortCutEditorPrivate* d; // a QObject child
};
