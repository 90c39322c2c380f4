#include "browser/shell/TrayPages.h"
#include "ingest/config/IngestConfiguration.h"
#include "ingest/panels/IngestFields.h"
#include "ingest/panels/IngestSettings.h"
#include "widgets/tokens/StringTokenListWidget.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

namespace {

// Scrolls across only: as tall as its panel needs, with room for the scroll bar, so that the tray never
// hides the panel's rows below its edge.
class AcrossScrollArea : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

    QSize minimumSizeHint() const override
    {
        QSize least = QScrollArea::minimumSizeHint();
        if (widget())
            least.setHeight(widget()->minimumSizeHint().height() + horizontalScrollBar()->sizeHint().height()
                            + 2 * frameWidth());
        return least;
    }
};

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
        auto* area = new AcrossScrollArea(this);
        area->setObjectName(QStringLiteral("ingestSettingsScrollArea"));
        area->setFrameShape(QFrame::NoFrame);
        area->setWidgetResizable(true);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->viewport()->setAutoFillBackground(false);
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
