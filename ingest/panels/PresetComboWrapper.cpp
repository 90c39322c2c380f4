#include "ingest/panels/PresetComboWrapper.h"

#include "ingest/panels/PresetModel.h"

#include <QtWidgets/QComboBox>

PresetComboWrapper::PresetComboWrapper(QComboBox* combo, PresetModel* model, QObject* parent)
    : QObject(parent)
    , m_combo(combo)
    , m_model(model)
{
    m_model->setParent(this);
    connect(m_combo, QOverload<int>::of(&QComboBox::activated), this, &PresetComboWrapper::onComboActivated);
    m_combo->setModel(m_model);
}

PresetComboWrapper::~PresetComboWrapper() = default;

void PresetComboWrapper::onComboActivated(int i)
{
    if (i >= 0 && i < m_model->presets().size())
        emit presetSelected(m_model->presets().at(i).rect);
}
