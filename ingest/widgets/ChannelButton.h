#pragma once

#include <QtWidgets/QPushButton>

#include <memory>

// The checkable button of one ingest channel in the channel bar: its whole face is one picture, a top
// piece with the channel number over a base strip with a status icon, coloured by the channel's state.
// The bar lines the buttons up without spacing and tells each its position, so that the pieces join
// into one strip. Pictures are composed once per state and kept for the process.
class ChannelButton : public QPushButton
{
    Q_OBJECT

public:
    enum Position { Left = 0, Middle = 1, Right = 2 };

    ChannelButton(int number, QWidget* parent);
    ~ChannelButton() override;

    // Each repaints only when the value changed.
    void setPosition(int position);
    void setRecording(bool recording);
    void setPlaying(bool playing);
    void setInUse(bool inUse);

    int number() const;
    int position() const;
    bool isRecording() const;
    bool isPlaying() const;
    bool isInUse() const;

    // The size of the last picture composed for the button.
    QSize sizeHint() const override;
    // The picture of the current state.
    QImage stateImage() const;

    class ChannelButtonPrivate;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    ChannelButtonPrivate* d;
};
