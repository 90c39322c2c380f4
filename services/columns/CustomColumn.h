#pragma once

#include "records/custom/CustomMetaDataFieldData.h"

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtGui/QImage>

// One custom-metadata column of a list model: the field definition, with the values every paint needs
// taken out of it once.
struct CustomColumn
{
    explicit CustomColumn(const Quarn::CustomMetaDataFieldData& field);

    Quarn::CustomMetaDataFieldData field;
    QString name;
    QString dbKey;
    int type = 0;
    bool multiSelect = false;
    // Each allowed value's text and its image; a text that occurs twice keeps its last image.
    QMap<QString, QImage> valueImages;
};
