#pragma once

#include "widgets/metadata/CountUnitEdit.h"

// A span of 1 to 100 days, months or years (unit indices 0, 1, 2).
class RelativeDateEdit : public CountUnitEdit
{
    Q_OBJECT

public:
    explicit RelativeDateEdit(QWidget* parent = nullptr);
};
