/*
 * Hands each command to the interface given at construction and returns its answer. Both pointers
 * must be non-null, and the page does not delete them.
 */
#include "widgets/general/PanelPage.h"

namespace Widgets {

class PanelPage::PanelPagePrivate
{
public:
    AbstractTextZoomInterface* zoom;
    AbstractRefreshInterface* refresh;
};

PanelPage::PanelPage(AbstractTextZoomInterface* zoom, AbstractRefreshInterface* refresh)
    : d(new PanelPagePrivate{zoom, refresh})
{}

PanelPage::~PanelPage() = default;

bool PanelPage::increaseTextSize()
{
    return d->zoom->increaseTextSize();
}

bool PanelPage::decreaseTextSize()
{
    return d->zoom->decreaseTextSize();
}

bool PanelPage::refresh()
{
    return d->refresh->refresh();
}

} // namespace Widgets
