#pragma once

#include "widgets/general/AbstractRefreshInterface.h"
#include "widgets/zoom/AbstractTextZoomInterface.h"

#include <QtWidgets/QWidget>

#include <memory>

namespace Widgets {

// The page a panel that is no widget itself (the log-entry and marker lists) builds its table into. The
// main window's text zoom and refresh commands walk up from the focused widget; here they reach the
// panel, which the page hands them to. The panel outlives its page.
class PanelPage : public QWidget, public AbstractTextZoomInterface, public AbstractRefreshInterface
{
    Q_OBJECT
    Q_INTERFACES(AbstractRefreshInterface)

public:
    PanelPage(AbstractTextZoomInterface* zoom, AbstractRefreshInterface* refresh);
    ~PanelPage() override;

    bool increaseTextSize() override;
    bool decreaseTextSize() override;
    bool refresh() override;

private:
    class PanelPagePrivate;
    std::unique_ptr<PanelPagePrivate> d;
};

} // namespace Widgets
