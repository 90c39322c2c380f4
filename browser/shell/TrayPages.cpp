#include "browser/shell/TrayPages.h"

namespace {

class PlainTrayPages : public TrayPages
{
public:
    TraySequencePage* createSequencePage() override { return new PlainTraySequencePage(); }
    TrayVaulkJobPage* createVaulkJobPage() override { return new PlainTrayVaulkJobPage(); }
    TrayIngestPage* createSettingsPage() override { return new PlainTrayIngestPage(); }
    TrayIngestPage* createFieldsPage() override { return new PlainTrayIngestPage(); }
};

std::unique_ptr<TrayPages>& installedTrayPages()
{
    static std::unique_ptr<TrayPages> pages;
    return pages;
}

} // namespace

TraySequencePage::TraySequencePage(QWidget* parent)
    : QFrame(parent)
{}

TraySequencePage::~TraySequencePage() = default;

TrayVaulkJobPage::TrayVaulkJobPage(QWidget* parent)
    : QFrame(parent)
{}

TrayVaulkJobPage::~TrayVaulkJobPage() = default;

TrayIngestPage::TrayIngestPage(QWidget* parent)
    : QFrame(parent)
{}

TrayIngestPage::~TrayIngestPage() = default;

TrayPages::~TrayPages() = default;

TrayPages& TrayPages::installed()
{
    static PlainTrayPages plain;
    TrayPages* pages = installedTrayPages().get();
    return pages ? *pages : plain;
}

void TrayPages::install(std::unique_ptr<TrayPages> pages)
{
    installedTrayPages() = std::move(pages);
}

PlainTraySequencePage::PlainTraySequencePage(QWidget* parent)
    : TraySequencePage(parent)
{}

PlainTraySequencePage::~PlainTraySequencePage() = default;

void PlainTraySequencePage::setSequence(const Quarn::SequencePtr& sequence)
{
    m_sequence = sequence;
}

Quarn::SequencePtr PlainTraySequencePage::sequence() const
{
    return m_sequence;
}

PlainTrayVaulkJobPage::PlainTrayVaulkJobPage(QWidget* parent)
    : TrayVaulkJobPage(parent)
{}

PlainTrayVaulkJobPage::~PlainTrayVaulkJobPage() = default;

void PlainTrayVaulkJobPage::setJob(const Vaulk::VaulkJobPtr& job)
{
    m_job = job;
}

Vaulk::VaulkJobPtr PlainTrayVaulkJobPage::job() const
{
    return m_job;
}

PlainTrayIngestPage::PlainTrayIngestPage(QWidget* parent)
    : TrayIngestPage(parent)
{}

PlainTrayIngestPage::~PlainTrayIngestPage() = default;

void PlainTrayIngestPage::setConfiguration(QObject* configuration)
{
    m_configuration = configuration;
}

QObject* PlainTrayIngestPage::configuration() const
{
    return m_configuration.data();
}
