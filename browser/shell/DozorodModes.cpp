#include "browser/shell/DozorodPrivate.h"

DozorodMode Dozorod::DozorodPrivate::mode() const
{
    return currentMode;
}

void Dozorod::DozorodPrivate::setMode(DozorodMode)
{}

void Dozorod::DozorodPrivate::clearMode(bool, bool, bool)
{}

void Dozorod::DozorodPrivate::clearMode(bool, bool)
{}

void Dozorod::DozorodPrivate::clearMode(bool)
{}

void Dozorod::DozorodPrivate::clearMode()
{}

bool Dozorod::DozorodPrivate::switchToSDIIngestMode()
{
    return false;
}

bool Dozorod::DozorodPrivate::switchToDeviceMode()
{
    return false;
}

bool Dozorod::DozorodPrivate::switchToPreviewMode()
{
    return false;
}

void Dozorod::DozorodPrivate::onLoggedInChanged()
{}

bool Dozorod::DozorodPrivate::isAllowedDeviceFile(Quarn::ClipPtr)
{
    return false;
}

void Dozorod::DozorodPrivate::onCurrentConfigurationChanged(Channel::Configuration*)
{}

void Dozorod::DozorodPrivate::onConfigurationChanged(Channel::Configuration::Field)
{}

void Dozorod::DozorodPrivate::setIngestConfiguration(Ingest::CaptureConfiguration*)
{}

void Dozorod::DozorodPrivate::setFileConfiguration(Ingest::FileConfiguration*)
{}

void Dozorod::DozorodPrivate::setDeviceFile(Quarn::ClipPtr)
{}

void Dozorod::DozorodPrivate::setDeviceSequence(Quarn::SequencePtr)
{}
