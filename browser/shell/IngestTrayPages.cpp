#include "browser/shell/TrayPages.h"
#include "ingest/config/IngestConfiguration.h"
#include "ingest/panels/IngestFields.h"
#include "ingest/panels/IngestSettings.h"
#include "widgets/containers/YieldingScrollArea.h"
#include "widgets/tokens/StringTokenListWidget.h"

#include <QtWidgets/QVBoxLayout>

namespace {

// Holds one ingest panel and hands it the configuration it is given, when that is an ingest channel's.
// With `scrolled`, the panel lies in a scroll area of the page's own, so that a row wider than the
// tray scrolls instead of widening the window past its screen.
template <typename PanelWidget> class IngestPanelTrayPage : public TrayIngestPage
{
public:
    explicit IngestPanelTrayPage(bool scrolled = false)
        : m_panel(new PanelWidget(this))
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        if (!scrolled) {
            layout->addWidget(m_panel);
            return;
        }
        auto* area = new YieldingScrollArea(this);
        area->setObjectName(QStringLiteral("ingestSettingsScrollArea"));
        area->setWidget(m_panel);
        layout->addWidget(area);
    }

    PanelWidget* panel() const { return m_panel; }

protected:
    void applyConfiguration(QObject* configuration) override
    {
        m_panel->setConfiguration(qobject_cast<Ingest::Configuration*>(configuration));
    }

private:
    PanelWidget* m_panel;
};

} // namespace

TrayIngestPage* TrayIngestPage::createSettingsPage()
{
    // The sources, outputs and audio channels of a channel make one wide row.
    return new IngestPanelTrayPage<Ingest::Settings>(true);
}

TrayIngestPage* TrayIngestPage::createFieldsPage()
{
    auto* page = new IngestPanelTrayPage<Ingest::Fields>();
    // Taking the focus puts it on the clip name, the first field.
    page->setFocusProxy(page->panel()->clipNameEditor());
    return page;
}
