#pragma once

#include <QtCore/QMap>
#include <QtCore/QVector>
#include <QtGui/QImage>

// The pieces of the channel buttons, loaded once for the process, and the pictures composed from them
// by state. Main thread only.
class ChannelButtonImages
{
public:
    // The state of one button, as the picture shows it.
    struct State
    {
        int number = 1;
        int position = 1;
        bool enabled = true;
        bool recording = false;
        bool playing = false;
        bool checked = false;
        bool inUse = false;
    };

    // Built on first use.
    static ChannelButtonImages& instance();

    // The picture of the state, composed on first request and then kept.
    QImage image(const State& state);
    // Numbers 1 to 19 have a number picture: plain, lit (checked) or disabled.
    QImage numberImage(int number, bool enabled, bool checked) const;

    static constexpr int maxNumber = 19;

private:
    ChannelButtonImages();
    QImage compose(const State& state) const;

    QMap<uint, QImage> m_cache;
    QVector<QImage> m_numbers;
    QVector<QImage> m_numbersLit;
    QVector<QImage> m_numbersDisabled;
    QVector<QImage> m_tops;
    QVector<QImage> m_topsLit;
    // Red, green, amber, black, purple; each by position.
    QVector<QVector<QImage>> m_bases;
    // Current, available, unavailable, recording, playing, in use.
    QVector<QImage> m_icons;
};
