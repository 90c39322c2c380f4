#include "browser/shell/TrayPages.h"

TrayIngestPage::TrayIngestPage(QWidget* parent)
    : QFrame(parent)
{}

TrayIngestPage::~TrayIngestPage() = default;

void TrayIngestPage::setConfiguration(QObject* configuration)
{
    m_configuration = configuration;
    applyConfiguration(configuration);
}

QObject* TrayIngestPage::configuration() const
{
    return m_configuration.data();
}
