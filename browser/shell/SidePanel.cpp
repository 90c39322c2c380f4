/*
 * Keeps a set of registered pages and a tab widget that may hold, for such a page, the page
 * itself, a placeholder or nothing. Because the page can be absent, tabs are matched by their text
 * against the titles recorded at registration, so a tab's text must stay equal to its title.
 * Enabling and disabling swap page and placeholder at one index; hiding drops the tab, and showing
 * appends it and then sorts the bar. Code that inserts a tab calls explainTabs afterwards.
 */
#include "browser/shell/SidePanel.h"

#include <QtCore/QMap>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

class SidePanel::SidePanelPrivate
{
public:
    explicit SidePanelPrivate(SidePanel* q)
        : q(q)
    {}

    SidePanel* const q;
    QTabWidget* tabWidget = nullptr;
    // Tells dropTab which widgets must survive. A page taken out of the tabs keeps Qt's stacked
    // widget as its parent, so it is still deleted with the tab widget.
    QMap<QString, QWidget*> pages;
    QMap<QString, QString> toolTips;
    // Registration order, which the map cannot give because it sorts by title. A title can stand
    // here twice.
    QStringList titles;

    bool isRegistered(const QWidget* widget) const
    {
        for (const QWidget* page : pages)
            if (page == widget)
                return true;
        return false;
    }

    // The null string for a page that was not registered, which setPageVisible tests for.
    QString registeredTitle(const QWidget* page) const
    {
        for (auto it = pages.constBegin(); it != pages.constEnd(); ++it)
            if (it.value() == page)
                return it.key();
        return QString();
    }

    int tabWithTitle(const QString& title) const
    {
        for (int i = 0; i < tabWidget->count(); ++i)
            if (tabWidget->tabText(i) == title)
                return i;
        return -1;
    }

    // Takes the tab out; its widget is deleted unless it is a registered page (a placeholder).
    void dropTab(int index)
    {
        // Fetched before the removal: afterwards the index names the next tab or none.
        QWidget* widget = tabWidget->widget(index);
        tabWidget->removeTab(index);
        if (!isRegistered(widget))
            delete widget;
    }

    // The page that stands in for a disabled one: empty, or saying the advice.
    static QWidget* placeholder(const QString& advice)
    {
        auto* page = new QWidget;
        // Kept on the widget so that setPageEnabled can tell whether the placeholder already says
        // the same advice.
        page->setProperty(adviceProperty, advice);
        if (advice.isEmpty())
            return page;
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(12, 12, 12, 12);
        auto* words = new QLabel(advice, page);
        words->setObjectName(QStringLiteral("pageAdvice"));
        words->setWordWrap(true);
        // Markup characters in the advice are shown as written.
        words->setTextFormat(Qt::PlainText);
        words->setAlignment(Qt::AlignCenter);
        layout->addWidget(words);
        layout->addStretch(1);
        return page;
    }
    static constexpr const char* adviceProperty = "sidePanelAdvice";

    // A tab that is put back has lost its tool tip; each is given its title's.
    void explainTabs()
    {
        for (int i = 0; i < tabWidget->count(); ++i)
            tabWidget->setTabToolTip(i, toolTips.value(tabWidget->tabText(i)));
    }

    // Tabs before next are in their final places. With the titles A, B, C and the tabs C, A: A
    // moves from 1 to 0, B has no tab and is passed over, and C already stands at 1.
    void reorder()
    {
        int next = 0;
        QStringList placed;
        for (const QString& title : titles) {
            // A title met again would be found at its settled place and moved away from it.
            if (placed.contains(title))
                continue;
            const int at = tabWithTitle(title);
            if (at < 0)
                continue;
            placed.append(title);
            // Moving in the bar is enough: QTabWidget follows its bar's moves with the pages.
            if (at != next)
                tabWidget->tabBar()->moveTab(at, next);
            ++next;
        }
    }
};

SidePanel::SidePanel(QWidget* parent)
    : QWidget(parent)
    , d(std::make_unique<SidePanelPrivate>(this))
{
    setObjectName(QStringLiteral("SidePanel"));
    resize(418, 549);
    auto* outer = new QVBoxLayout(this);
    outer->setObjectName(QStringLiteral("outer"));
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("loggingFrame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    policy.setVerticalStretch(1);
    frame->setSizePolicy(policy);
    frame->setProperty("quarn-frame", QStringLiteral("raised"));
    outer->addWidget(frame);
    auto* inner = new QVBoxLayout(frame);
    inner->setObjectName(QStringLiteral("frameLayout"));
    inner->setContentsMargins(0, 0, 0, 0);
    d->tabWidget = new QTabWidget(frame);
    d->tabWidget->setObjectName(QStringLiteral("pageTabs"));
    d->tabWidget->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(d->tabWidget);
}

SidePanel::~SidePanel() = default;

void SidePanel::addPage(QWidget* page, const QString& title, const QString& toolTip)
{
    d->pages.insert(title, page);
    d->toolTips.insert(title, toolTip);
    d->titles.append(title);
    d->tabWidget->addTab(page, title);
    d->explainTabs();
}

void SidePanel::setPageEnabled(QWidget* page, bool enabled, const QString& advice)
{
    QTabWidget* tabs = d->tabWidget;
    const int index = tabs->indexOf(page);
    if (index >= 0 && enabled) {
        tabs->setTabEnabled(index, true);
        d->explainTabs();
        return;
    }
    if (!enabled) {
        // The page's tab, or the placeholder that stands in its place already.
        const int at = index >= 0 ? index : d->tabWithTitle(d->registeredTitle(page));
        // A hidden page has neither tab nor placeholder, and disabling leaves it hidden.
        if (at < 0)
            return;
        if (index < 0 && tabs->widget(at)->property(SidePanelPrivate::adviceProperty).toString() == advice)
            return;
        // Title and current state are read before the drop, which removes the tab and may make
        // another one current.
        const QString title = tabs->tabText(at);
        const bool wasCurrent = tabs->currentIndex() == at;
        d->dropTab(at);
        tabs->insertTab(at, SidePanelPrivate::placeholder(advice), title);
        if (wasCurrent)
            tabs->setCurrentIndex(at);
        // Qt would move to the next tab; the panel ends on the last enabled one instead.
        if (advice.isEmpty() && tabs->currentIndex() == at)
            for (int i = 0; i < tabs->count(); ++i)
                if (i != at && tabs->isTabEnabled(i))
                    tabs->setCurrentIndex(i);
        // Done after the choice above: disabling the current tab first would let Qt choose the
        // next one. If no other tab is enabled, this one stays current.
        tabs->setTabEnabled(at, !advice.isEmpty());
        d->explainTabs();
        return;
    }
    const QString title = d->registeredTitle(page);
    int at = d->tabWithTitle(title);
    if (at >= 0) {
        d->dropTab(at);
        tabs->insertTab(at, page, title);
    } else {
        // The end is provisional when setPageVisible calls, as it sorts the tabs next.
        at = tabs->addTab(page, title);
    }
    tabs->setTabEnabled(at, true);
    d->explainTabs();
}

void SidePanel::setPageVisible(QWidget* page, bool visible)
{
    int index = d->tabWidget->indexOf(page);
    if (index < 0) {
        // A placeholder counts as a shown tab, so showing a disabled page changes nothing, and
        // hiding it drops the placeholder. Shown again later, the page comes back enabled.
        const QString title = d->registeredTitle(page);
        if (!title.isNull())
            index = d->tabWithTitle(title);
    }
    if (visible) {
        if (index >= 0)
            return;
        setPageEnabled(page, true);
    } else {
        if (index < 0)
            return;
        d->dropTab(index);
    }
    d->reorder();
    d->explainTabs();
}

void SidePanel::showPage(QWidget* page)
{
    // A page replaced by its placeholder is not found, and the current tab stays.
    const int index = d->tabWidget->indexOf(page);
    if (index >= 0 && index != d->tabWidget->currentIndex())
        d->tabWidget->setCurrentIndex(index);
}

int SidePanel::currentIndex() const
{
    return d->tabWidget->currentIndex();
}

void SidePanel::setCurrentIndex(int index)
{
    d->tabWidget->setCurrentIndex(index);
}

QTabWidget* SidePanel::tabWidget() const
{
    return d->tabWidget;
}
