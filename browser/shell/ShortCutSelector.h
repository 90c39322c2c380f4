#pragma once

#include <QtWidgets/QFrame>

class QuarnToolbar;
class ShortCutsSandbox;

// The detail and editing area of the shortcut editor for one command of a sandbox: its name, picture
// and description, its keys with "Add" and "Remove", and whether it shows on the tool bar. Key clashes
// are settled here, with a message box; nothing reaches the registry before the sandbox is applied.
class ShortCutSelector : public QFrame
{
    Q_OBJECT

public:
    explicit ShortCutSelector(QWidget* parent = nullptr);
    ~ShortCutSelector() override;

    // Shows the sandbox's entry of the id.
    void setShortCut(const QString& id);
    void setSandbox(ShortCutsSandbox* sandbox);
    // Without a tool bar the "Show on the toolbar" box stays hidden.
    void setToolbar(QuarnToolbar* toolbar);

private:
    class ShortCutSelectorPrivate;
    ShortCutSelectorPrivate* d; // a QObject child
};
