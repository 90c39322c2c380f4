#pragma once

#include "ingest/panels/ComboWrapper.h"

class QAbstractButton;

namespace Ingest {

class MediaSpaceModel;

// Drives an output's media-space combo and its browse button: offers the spaces the channel may
// record to that accept the output's format, stores the choice and the chosen directory, and explains
// trouble with the chosen space (not mounted, nearly full, unsuitable directory) in a warning icon and
// tool tips. Names and directories from the servers are shown as plain text.
class MediaSpaceComboWrapper : public ComboWrapper
{
    Q_OBJECT

public:
    MediaSpaceComboWrapper(QObject* parent, QComboBox* combo, QAbstractButton* riziveButton);
    ~MediaSpaceComboWrapper() override;

    void setConfiguration(Ingest::Configuration* configuration) override;
    bool isEditable() override;
    MediaSpaceModel* model() const { return m_model; }

public slots:
    void updateCombo();
    void updateWarnings();

protected slots:
    void onConfigurationChanged(Channel::Configuration::Field f) override;
    void onComboActivated(int index) override;
    void onRefreshTimeout() override;
    void onChooseDirectory();

private:
    // What the combo and the folder button are, while they have no space to say.
    static QString idleToolTip();
    static QString idleButtonToolTip();

    MediaSpaceModel* m_model = nullptr;
    QAbstractButton* m_button = nullptr;
};

} // namespace Ingest
