#include "browser/shell/IngestTrayPages.h"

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

    void setConfiguration(QObject* configuration) override
    {
        m_panel->setConfiguration(qobject_cast<Ingest::Configuration*>(configuration));
    }

    PanelWidget* panel() const { return m_panel; }

private:
    PanelWidget* m_panel;
};

} // namespace

TraySequencePage* IngestTrayPages::createSequencePage()
{
    return new PlainTraySequencePage();
}

TrayVaulkJobPage* IngestTrayPages::createVaulkJobPage()
{
    return new PlainTrayVaulkJobPage();
}

TrayIngestPage* IngestTrayPages::createSettingsPage()
{
    return new IngestPanelTrayPage<Ingest::Settings>();
}

TrayIngestPage* IngestTrayPages::createFieldsPage()
{
    auto* page = new IngestPanelTrayPage<Ingest::Fields>();
    // Taking the focus puts it on the clip name, the first field.
    page->setFocusProxy(page->panel()->clipNameEditor());
    return page;
}
