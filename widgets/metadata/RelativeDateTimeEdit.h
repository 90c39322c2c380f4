#pragma once

#include "widgets/metadata/CountUnitEdit.h"

// A span of 1 to 100 hours, minutes or seconds (unit indices 0, 1, 2).
class RelativeDateTimeEdit : public CountUnitEdit
{
    Q_OBJECT

public:
    explicit RelativeDateTimeEdit(QWidget* parent = nullptr);
};
