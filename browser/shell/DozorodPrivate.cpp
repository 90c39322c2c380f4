#include "browser/shell/DozorodPrivate.h"

Dozorod::DozorodPrivate::DozorodPrivate(Dozorod* owner)
    : QObject(owner)
    , window(owner)
{}

Dozorod::DozorodPrivate::~DozorodPrivate() = default;

void Dozorod::DozorodPrivate::registerActions()
{}

bool Dozorod::DozorodPrivate::shutdown()
{
    return false;
}

void Dozorod::DozorodPrivate::restoreFirstShow()
{}

void Dozorod::DozorodPrivate::saveState()
{}

void Dozorod::DozorodPrivate::restoreMode(const QString&)
{}

void Dozorod::DozorodPrivate::releaseProcessPanels()
{}

void Dozorod::DozorodPrivate::updateToolbarWithShortcuts(QuarnToolbar*)
{}

void Dozorod::DozorodPrivate::onToggleFullScreen()
{}

void Dozorod::DozorodPrivate::onLockDockableWindows()
{}

void Dozorod::DozorodPrivate::setDockTitleBarVisible(QDockWidget*, bool)
{}

void Dozorod::DozorodPrivate::onResetLayout()
{}
