/*
 * Keeps the single start-up window, its texts and its time-based progress, and paints them over
 * the splash picture. The setters store a text and repaint at once, which leads to drawContents().
 * start() begins the clock that progress() and finish() read. finish() moves the launch time and
 * the held keys into file-level variables, so they can still be read once the window is gone.
 */
#include "widgets/splash/SplashScreen.h"

#include "widgets/WidgetsLogging.h"

#include <QtCore/QElapsedTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <limits>

static void initialiseSplashResources()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, hence this plain function at file level.
    Q_INIT_RESOURCE(splash);
}

namespace {

// These outlive the window: splashFinished keeps instance() from making a second one, and the
// other two hold what finish() recorded.
SplashScreen* splashInstance = nullptr;
bool splashFinished = false;
int splashLaunchTimeMs = 0;
Qt::KeyboardModifiers splashFinishModifiers = Qt::NoModifier;

} // namespace

class SplashScreen::SplashScreenPrivate
{
public:
    QString versionText;
    QString buildText;
    QStringList messages;
    QStringList errors;
    QString releaseText;
    double stampAngle = -30.0;
    QColor textColour = QColor(78, 55, 49);
    QColor messageColour = QColor(78, 55, 49);
    QColor errorColour = QColor(235, 29, 19);
    QColor doneColour = QColor(247, 112, 0);
    QColor pendingColour = QColor(215, 74, 0);
    QElapsedTimer launchClock;
    int expectedLaunchTimeMs = 10000;
};

// The base starts with an empty pixmap because the picture can be loaded only after its resources
// are registered in the body.
SplashScreen::SplashScreen()
    : QSplashScreen(QPixmap())
    , d(new SplashScreenPrivate)
{
    initialiseSplashResources();
    setPixmap(QPixmap(QStringLiteral(":/splash/splashscreen")));
}

SplashScreen::~SplashScreen()
{
    // Clears the pointer when the window is deleted without finish(), so instance() does not hand
    // out a deleted object. After finish() it is null already.
    if (splashInstance == this)
        splashInstance = nullptr;
}

SplashScreen* SplashScreen::instance()
{
    if (splashFinished)
        return nullptr;
    if (!splashInstance)
        splashInstance = new SplashScreen;
    return splashInstance;
}

void SplashScreen::setVersion(const QString& version)
{
    d->versionText = tr("Version: %1").arg(version);
    repaint();
}

void SplashScreen::setBuild(const QString& build)
{
    // An empty build stays empty instead of becoming a bare "build: ", and drawContents() then
    // leaves the line out.
    d->buildText = build.isEmpty() ? build : tr("build: %1").arg(build);
    repaint();
}

void SplashScreen::setRelease(const QString& release)
{
    const bool isRelease = release == QLatin1String("release") || release == QLatin1String("\"release\"");
    d->releaseText = isRelease ? QString() : release;
    repaint();
}

void SplashScreen::setExpectedLaunchTime(int ms)
{
    d->expectedLaunchTimeMs = ms;
}

void SplashScreen::start()
{
    d->launchClock.restart();
    show();
}

void SplashScreen::setMessage(const QString& text)
{
    qCDebug(Widgets::lcSplash) << "SplashScreen::setMessage:" << text << progress();
    d->messages.append(text);
    repaint();
}

void SplashScreen::addError(const QString& text)
{
    d->errors.append(text);
    repaint();
}

// Without a splash it changes nothing, so a second call keeps the values recorded by the first.
void SplashScreen::finish()
{
    SplashScreen* splash = splashInstance;
    if (!splash)
        return;
    // A clock that was never started is not valid and counts as 0 ms.
    const qint64 elapsed = splash->d->launchClock.isValid() ? splash->d->launchClock.elapsed() : 0;
    qCDebug(Widgets::lcSplash) << "SplashScreen::finish: launch time was:" << elapsed;
    splashLaunchTimeMs = int(qMin<qint64>(elapsed, std::numeric_limits<int>::max()));
    QCoreApplication::processEvents();
    // Asks the system for the keys held right now; the usual keyboardModifiers() only follows the
    // events already delivered.
    splashFinishModifiers = QGuiApplication::queryKeyboardModifiers();
    splashFinished = true;
    splashInstance = nullptr;
    splash->deleteLater();
}

int SplashScreen::launchTime()
{
    return splashLaunchTimeMs;
}

Qt::KeyboardModifiers SplashScreen::finishModifiers()
{
    return splashFinishModifiers;
}

// Elapsed time against the expected time, held within 0 to 100: 2500 ms of 10000 gives 25, and a
// start slower than expected stays at 100. An expected time of 0 or a clock not yet started gives
// 0, as does a negative expected time.
int SplashScreen::progress() const
{
    double ratio = 0.0;
    if (d->expectedLaunchTimeMs != 0 && d->launchClock.isValid())
        ratio = double(d->launchClock.elapsed()) / d->expectedLaunchTimeMs;
    double percent = qMin(ratio * 100.0, 100.0);
    if (!(percent > 0.0))
        percent = 0.0;
    return int(percent);
}

QStringList SplashScreen::messages() const
{
    return d->messages;
}

QStringList SplashScreen::errors() const
{
    return d->errors;
}

QString SplashScreen::releaseText() const
{
    return d->releaseText;
}

void SplashScreen::getScreenShot()
{
    // Renders the widget into a pixmap of its own size, so other windows in front of it do not
    // show up.
    QPixmap picture(size());
    render(&picture);
    picture.save(QStringLiteral("splash.png"));
}

// Each block that changes the font or the transform restores the painter, so the blocks after it
// start from the default font and unrotated coordinates.
void SplashScreen::drawContents(QPainter* painter)
{
    if (!d->releaseText.isEmpty()) {
        painter->save();
        QFont font = painter->font();
        font.setItalic(true);
        font.setPixelSize(30);
        painter->setFont(font);
        const QFontMetrics metrics(font);
        QRect box(0, 0, metrics.horizontalAdvance(d->releaseText) + 40, metrics.height() + 40);
        // The box is centred on the origin because translate() then puts the origin in the middle
        // of the window, so the stamp turns about its own centre.
        box.moveCenter(QPoint(0, 0));
        painter->setPen(QPen(QColor(255, 0, 0, 150), 2, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setRenderHint(QPainter::TextAntialiasing);
        painter->translate(width() / 2, height() / 2);
        painter->rotate(d->stampAngle);
        painter->drawText(box, Qt::AlignCenter, d->releaseText);
        painter->drawRect(box);
        painter->drawRect(box.adjusted(-4, -4, 4, 4));
        painter->restore();
    }
    if (!d->versionText.isEmpty()) {
        painter->save();
        QFont font = painter->font();
        font.setPixelSize(12);
        painter->setFont(font);
        painter->setPen(d->textColour);
        painter->drawText(QRect(25, 5, 100, 30), Qt::AlignLeft | Qt::AlignBottom, d->versionText);
        painter->restore();
    }
    if (!d->buildText.isEmpty()) {
        painter->save();
        QFont font = painter->font();
        font.setItalic(true);
        font.setPixelSize(10);
        painter->setFont(font);
        painter->setPen(d->textColour);
        painter->drawText(QRect(25, 35, 100, 30), Qt::AlignLeft | Qt::AlignTop, d->buildText);
        painter->restore();
    }
    if (!d->messages.isEmpty()) {
        painter->setPen(d->messageColour);
        // Only the latest message is drawn; the errors below are all joined into one line.
        painter->drawText(QRect(20, 340, 260, 30), Qt::AlignLeft | Qt::AlignVCenter, d->messages.constLast());
    }
    if (!d->errors.isEmpty()) {
        painter->save();
        QFont font = painter->font();
        font.setItalic(true);
        font.setPixelSize(10);
        painter->setFont(font);
        painter->setPen(d->errorColour);
        painter->drawText(QRect(20, 366, width() - 20, 30), Qt::AlignLeft | Qt::AlignTop,
                          d->errors.join(QStringLiteral(", ")));
        painter->restore();
    }
    const int percent = progress();
    QPen pen(d->doneColour, 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    painter->setPen(pen);
    // Ticks stand 2 pixels apart, from x = 20 to 218. At 25 percent, ticks 0 to 25 get the done
    // colour and those from 26 the pending one. The pen is switched just once, at the first
    // pending tick.
    for (int i = 0; i < 100; ++i) {
        if (i > percent && pen.color() != d->pendingColour) {
            pen.setColor(d->pendingColour);
            painter->setPen(pen);
        }
        const int x = 20 + 2 * i;
        painter->drawLine(x, 335, x, 340);
    }
}
