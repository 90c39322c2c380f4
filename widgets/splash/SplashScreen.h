#pragma once

#include <QtWidgets/QSplashScreen>

#include <memory>

// The window shown while the program starts: the splash picture with the version and build at the
// top left, a diagonal stamp for builds that are not release builds, the latest start-up message
// over a row of 100 progress ticks and the start-up failures under them. Progress is the time since
// start() against how long the previous start took. One per process; after finish() there is none
// for the rest of the process. Main thread only; every change repaints at once.
class SplashScreen : public QSplashScreen
{
    Q_OBJECT

public:
    // Made on first use; null after finish().
    static SplashScreen* instance();
    ~SplashScreen() override;

    void setVersion(const QString& version);
    void setBuild(const QString& build);
    // "release", alone or in double quotes, means no stamp.
    void setRelease(const QString& release);
    void setExpectedLaunchTime(int ms);
    void start();
    void setMessage(const QString& text);
    void addError(const QString& text);
    // Stores the launch time and the keyboard modifiers held, then deletes the splash later.
    static void finish();
    static int launchTime();
    static Qt::KeyboardModifiers finishModifiers();

    // 0 to 100.
    int progress() const;
    QStringList messages() const;
    QStringList errors() const;
    QString releaseText() const;
    // Renders the splash into "splash.png" in the working folder.
    void getScreenShot();

protected:
    void drawContents(QPainter* painter) override;

private:
    SplashScreen();

    class SplashScreenPrivate;
    std::unique_ptr<SplashScreenPrivate> d;
};
