#pragma once

#include <QtWidgets/QFrame>

class Connector;
class QAbstractButton;

namespace Ingest {

class Configuration;
class CropChooser;
class DeviceInputChooser;
class OutputChooser;
class SourceChooser;

// The ingest settings panel of the tray: how the channel in front of the user is wired, its router
// inputs, sources, crops and outputs side by side, with lines from sources to outputs and an "Add to
// Queue" button for file-ingest channels. Each chooser edits the configuration itself; the panel
// decides which of them show. The configuration is not owned.
//
// Its name is the system's; inside namespace Ingest it hides the global Settings, so the file that
// defines it is kept out of the library's unity batches.
class Settings : public QFrame
{
    Q_OBJECT

public:
    explicit Settings(QWidget* parent = nullptr);
    ~Settings() override;

    // Null shows nothing new; the same configuration again changes nothing.
    void setConfiguration(Ingest::Configuration* configuration);
    Ingest::Configuration* configuration() const;

    SourceChooser* sourceChooser() const;
    OutputChooser* outputChooser() const;
    DeviceInputChooser* deviceInputChooser() const;
    CropChooser* cropChooser() const;
    Connector* connector() const;
    QAbstractButton* queueButton() const;

private:
    class SettingsPrivate;
    SettingsPrivate* d; // a child QObject
};

} // namespace Ingest
