#include "browser/shell/TrayPages.h"
#include "ingest/config/IngestConfiguration.h"
#include "ingest/panels/IngestFields.h"
#include "ingest/panels/IngestSettings.h"
#include "widgets/tokens/StringTokenListWidget.h"

#include <QtWidgets/QVBoxLayout>

namespace {

// Holds one ingest panel and hands it the configuration it is given, when that is an ingest channel's.
template <typename PanelWidget> class IngestPanelTrayPage : public TrayIngestPage
{
public:
    IngestPanelTrayPage()
        : m_panel(new PanelWidget(this))
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_panel);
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
    return new IngestPanelTrayPage<Ingest::Settings>();
}

TrayIngestPage* TrayIngestPage::createFieldsPage()
{
    auto* page = new IngestPanelTrayPage<Ingest::Fields>();
    // Taking the focus puts it on the clip name, the first field.
    page->setFocusProxy(page->panel()->clipNameEditor());
    return page;
}
