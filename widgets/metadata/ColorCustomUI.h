#pragma once

#include "widgets/metadata/CustomUIWidget.h"

class ColorButton;

// A colour chosen on a colour button from its offered colours.
class ColorCustomUI : public CustomUIWidget
{
    Q_OBJECT

public:
    explicit ColorCustomUI(QObject* parent = nullptr);

    // The colour the button shows.
    QVariant value() const override;
    // A colour, or anything that converts to one; anything else shows an invalid colour.
    void setValue(const QVariant& value) override;
    // The elements that are valid colours, in order, become the offered colours.
    void setColors(const QVariantList& colours) override;
    int type() const override { return QMetaType::QColor; }

private:
    ColorButton* m_button;
};
