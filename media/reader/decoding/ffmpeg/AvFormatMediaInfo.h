#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QVariant>

// The colour description of a media file's first video stream, as libavformat reads it.
class AvFormatMediaInfo
{
public:
    enum Key { ColourSpace = 0, ColourPrimaries = 1, TransferCharacteristic = 2, ColourRange = 3 };

    explicit AvFormatMediaInfo(const QString& path);

    // Fills the map from the file's first video stream; leaves it empty, with a warning, when the
    // file cannot be opened or its streams cannot be read.
    void initFileInfo(const QString& path);
    // 2 limited, 1 full, 0 not given; 0 with a warning when the file gave no description.
    int colourRange() const;
    const QMap<int, QVariant>& values() const { return m_values; }

private:
    QMap<int, QVariant> m_values;
};
