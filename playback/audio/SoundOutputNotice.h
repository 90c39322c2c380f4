#pragma once

#include <QtCore/QObject>

// Tells once per run that the machine has no sound output: the first player made without a device
// says so, from whichever thread made it; the main window tells the user (the signal reaches a
// receiver on another thread queued).
class SoundOutputNotice : public QObject
{
    Q_OBJECT

public:
    static SoundOutputNotice* instance();

    // Emits missing() the first time it is called in the process, never again.
    void reportMissing();

signals:
    void missing();

private:
    SoundOutputNotice() = default;
};
