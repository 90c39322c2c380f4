#pragma once

#include <QtCore/QObject>
#include <QtCore/QRect>

class QComboBox;
class PresetModel;

// Drives the preset combo of the crop settings dialog: owns its model and reports the rectangle of
// the preset the user picks.
class PresetComboWrapper : public QObject
{
    Q_OBJECT

public:
    // Takes the model over and installs it on the combo.
    PresetComboWrapper(QComboBox* combo, PresetModel* model, QObject* parent = nullptr);
    ~PresetComboWrapper() override;

    PresetModel* model() const { return m_model; }

signals:
    void presetSelected(QRect coordinates);

public slots:
    virtual void onComboActivated(int i);

private:
    QComboBox* m_combo;
    PresetModel* m_model;
};
