#pragma once

#include <QtWidgets/QWidget>

#include <memory>

class QTabWidget;

// The tab widget of the "Logging" dock. The main window registers its pages once by title and then
// enables, disables, shows and hides them as its mode changes; the tabs stay in the order of
// registration whatever is shown, and a disabled page keeps its tab, holding a placeholder.
class SidePanel : public QWidget
{
    Q_OBJECT

public:
    explicit SidePanel(QWidget* parent = nullptr);
    ~SidePanel() override;

    // Registers the page under the title and adds it as the last tab, the tool tip saying what the page
    // holds on its tab wherever the tab is put back. A second registration of a title replaces the page
    // kept for it and appends the title again.
    void addPage(QWidget* page, const QString& title, const QString& toolTip = QString());
    // Disabling a tab puts a placeholder in its place (the page leaves the tab widget). Without advice
    // the placeholder is empty and its tab disabled: when it was current, the last other enabled tab
    // becomes current. With advice the placeholder says it (where the page's content is to be found) and
    // its tab can still be chosen, so that the words are read. Enabling a page that is not a tab puts it
    // where the tab of its title stands (at the end when there is none).
    void setPageEnabled(QWidget* page, bool enabled, const QString& advice = QString());
    // Showing a page without a tab enables it and puts the tabs back in registration order; hiding a
    // tab (found by the page, else by its registered title) removes it.
    void setPageVisible(QWidget* page, bool visible);
    void showPage(QWidget* page);
    int currentIndex() const;
    void setCurrentIndex(int index);

    QTabWidget* tabWidget() const;

private:
    class SidePanelPrivate;
    std::unique_ptr<SidePanelPrivate> d;
};
