#pragma once

#include "browser/shell/TrayPages.h"

// The tray's makers with the ingest panels: the settings page holds Ingest::Settings, the fields page
// Ingest::Fields; the sequence and restore-job pages stay the plain ones. Start-up installs them.
class IngestTrayPages : public TrayPages
{
public:
    TraySequencePage* createSequencePage() override;
    TrayVaulkJobPage* createVaulkJobPage() override;
    TrayIngestPage* createSettingsPage() override;
    TrayIngestPage* createFieldsPage() override;
};
