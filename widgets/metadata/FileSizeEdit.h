#pragma once

#include "widgets/metadata/CountUnitEdit.h"

// A byte count as a count (1 to 10 000 000) of a unit B to PB; each unit carries its bytes as data.
class FileSizeEdit : public CountUnitEdit
{
    Q_OBJECT

public:
    explicit FileSizeEdit(QWidget* parent = nullptr);
};
