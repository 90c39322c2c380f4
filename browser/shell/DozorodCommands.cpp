#include "browser/shell/DozorodPrivate.h"

void Dozorod::DozorodPrivate::wireActions()
{}

void Dozorod::DozorodPrivate::addAction(QAction*, const char*, QObject*, const char*)
{}

bool Dozorod::DozorodPrivate::eventFilter(QObject* watched, QEvent* event)
{
    return QObject::eventFilter(watched, event);
}

void Dozorod::DozorodPrivate::onQuit()
{}

void Dozorod::DozorodPrivate::showDozorodWindow()
{}

void Dozorod::DozorodPrivate::_showLoggingPane()
{}

void Dozorod::DozorodPrivate::showLoggingPane()
{}

void Dozorod::DozorodPrivate::hideSidePanels()
{}

void Dozorod::DozorodPrivate::showSidePanels()
{}

void Dozorod::DozorodPrivate::toggleSidePanels()
{}

void Dozorod::DozorodPrivate::search()
{}

void Dozorod::DozorodPrivate::switchToChannel(int)
{}

void Dozorod::DozorodPrivate::switchPlayer()
{}

void Dozorod::DozorodPrivate::setInPoint()
{}

void Dozorod::DozorodPrivate::createInPoint()
{}

void Dozorod::DozorodPrivate::clearInPoint()
{}

void Dozorod::DozorodPrivate::setOutPoint()
{}

void Dozorod::DozorodPrivate::clearOutPoint()
{}

void Dozorod::DozorodPrivate::clearInOutPoints()
{}

void Dozorod::DozorodPrivate::onSetPosterFrame()
{}

void Dozorod::DozorodPrivate::addMarker()
{}

void Dozorod::DozorodPrivate::clearMarker()
{}

void Dozorod::DozorodPrivate::goToNextMarker()
{}

void Dozorod::DozorodPrivate::goToPreviousMarker()
{}

void Dozorod::DozorodPrivate::setTrimInPoint()
{}

void Dozorod::DozorodPrivate::setTrimOutPoint()
{}

void Dozorod::DozorodPrivate::clearMarkInPoint()
{}

void Dozorod::DozorodPrivate::clearMarkOutPoint()
{}

void Dozorod::DozorodPrivate::gotoMarkInPoint()
{}

void Dozorod::DozorodPrivate::gotoMarkOutPoint()
{}

void Dozorod::DozorodPrivate::onInsertTimecode()
{}

void Dozorod::DozorodPrivate::onZoomIn()
{}

void Dozorod::DozorodPrivate::onZoomOut()
{}

void Dozorod::DozorodPrivate::onRefreshView()
{}

void Dozorod::DozorodPrivate::onTemplateSelected()
{}

void Dozorod::DozorodPrivate::onTemplatesChanged()
{}

void Dozorod::DozorodPrivate::refreshTemplatesUI()
{}

void Dozorod::DozorodPrivate::onTemplateChanged(int)
{}

void Dozorod::DozorodPrivate::onUndoTextChanged(QString)
{}

void Dozorod::DozorodPrivate::onRedoTextChanged(QString)
{}

void Dozorod::DozorodPrivate::onShowSettingsDialog()
{}

void Dozorod::DozorodPrivate::cycleTray()
{}

void Dozorod::DozorodPrivate::toggleTray()
{}
