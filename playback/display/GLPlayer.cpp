#include "playback/display/GLPlayer.h"

#include "core/settings/Settings.h"
#include "media/convert/PictureConversion.h"
#include "media/convert/ScalingKernels.h"
#include "media/picture/OwnedPicture.h"
#include "playback/PlaybackLogging.h"
#include "playback/PlaybackSettings.h"
#include "playback/PlayerEvents.h"
#include "playback/StartUpMessage.h"
#include "playback/display/DisplayGeometry.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtCore/QResource>
#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions_2_0>
#include <QtGui/QOpenGLShaderProgram>

#include <atomic>

using Playback::lcDisplay;

static void initialiseShaderResources()
{
    Q_INIT_RESOURCE(shaders);
}

QString readShader(const QString& name)
{
    // Files beside the program replace the built-in shaders only for whoever debugs them.
    if (Settings::instance()->value(Playback::SettingsKeys::debugShader(), false).toBool()) {
        QFile file(name + QStringLiteral(".txt"));
        if (file.exists() && file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            qCInfo(lcDisplay) << "readShader: reading shader information from file:"
                              << QFileInfo(file).absoluteFilePath();
            return QString::fromUtf8(file.readAll());
        }
    }
    initialiseShaderResources();
    QResource resource(QStringLiteral(":/shaders/%1").arg(name));
    if (resource.isValid()) {
        QFile file(resource.absoluteFilePath());
        if (file.open(QIODevice::ReadOnly))
            return QString::fromUtf8(file.readAll());
    }
    qCWarning(lcDisplay) << "Could not read shader:" << name;
    return {};
}

namespace {

// The picture as planar 8-bit 4:4:4 of its visible size.
Media::OwnedPicture glPlayerTo444(const Media::Picture& picture)
{
    const Media::FrameSize size = picture.displaySize();
    Media::OwnedPicture converted(Media::PixelPacking::yuv444p, picture.dominance(), 0, Media::Geometry(size),
                                  Media::ColorTable());
    if (converted.isNull())
        return converted;
    Media::Picture view = converted.picture();
    view.convertVisibleFrom(picture);
    return converted;
}

// The first field of a tall picture as a view of every other line of its planes, without a copy,
// so that only the field is converted; the null picture when its planes do not divide into whole
// field lines.
Media::Picture glPlayerFirstFieldView(const Media::Picture& picture)
{
    const Media::Geometry& geometry = picture.geometry();
    const Media::FrameSize size = geometry.frameSize();
    if (size.height() % 4 != 0)
        return {};
    const int planes = picture.planeCount();
    for (int i = 0; i < planes; ++i) {
        const Media::Plane& plane = picture.plane(i);
        const int stride = plane.fullBytesPerLine();
        if (stride <= 0 || plane.section().isNull() || plane.section().length() % (2 * stride) != 0)
            return {};
    }
    const Media::Geometry half(Media::FrameSize(size.width(), size.height() / 2), geometry.x0(), geometry.x1(),
                               geometry.y0() / 2, geometry.y1() / 2);
    Media::Picture field = planes == 1
        ? Media::Picture(picture.pixelPacking(), picture.dominance(), picture.physicalDominance(), half,
                         picture.plane(0).section(), 2 * picture.plane(0).fullBytesPerLine(), picture.colorTable())
        : Media::Picture(picture.pixelPacking(), picture.dominance(), picture.physicalDominance(), half,
                         picture.plane(0).section(), 2 * picture.plane(0).fullBytesPerLine(),
                         picture.plane(1).section(), 2 * picture.plane(1).fullBytesPerLine(),
                         picture.plane(2).section(), 2 * picture.plane(2).fullBytesPerLine());
    field.setAspectRatio(picture.aspectRatio());
    return field;
}

// Pixels as three bytes each, from the three planes: Y Cb Cr as they are, or RGB (BT.601 limited
// range, the fixed-point factors of the media library).
QByteArray glPlayerPackPixels(const Media::OwnedPicture& picture, bool toRgb)
{
    const int w = picture.picture().frameSize().width();
    const int h = picture.picture().frameSize().height();
    QByteArray pixels(qsizetype(w) * h * 3, Qt::Uninitialized);
    const Media::Plane planes[3] = {picture.plane(0), picture.plane(1), picture.plane(2)};
    const Mem::ReadAccess access[3]
        = {planes[0].section().read(), planes[1].section().read(), planes[2].section().read()};
    if (!access[0] || !access[1] || !access[2])
        return {};
    uchar* out = reinterpret_cast<uchar*>(pixels.data());
    for (int row = 0; row < h; ++row) {
        const uchar* y = access[0].constData() + qint64(row) * planes[0].fullBytesPerLine();
        const uchar* cb = access[1].constData() + qint64(row) * planes[1].fullBytesPerLine();
        const uchar* cr = access[2].constData() + qint64(row) * planes[2].fullBytesPerLine();
        for (int x = 0; x < w; ++x, out += 3) {
            if (toRgb) {
                Media::studioYcbcrToRgb(y[x], cb[x], cr[x], out);
            } else {
                out[0] = y[x];
                out[1] = cb[x];
                out[2] = cr[x];
            }
        }
    }
    return pixels;
}

// The shader's texture straight from an 8-bit three-plane YCbCr picture: Y, Cb, Cr and an opaque
// fourth byte per pixel of its visible window, each chroma sample repeated over the pixels it covers as
// the 4:4:4 conversion does, in one pass into `pixels` (kept from picture to picture, so that no
// memory is taken anew). Four bytes a pixel are what the texture holds, so they upload as they are.
// False for any other picture, or one whose planes are shorter than its window needs.
bool glPlayerPackPlanes(const Media::Picture& picture, QByteArray& pixels)
{
    int shiftX = 0;
    int shiftY = 0;
    switch (picture.pixelPacking()) {
    case Media::PixelPacking::yuv420p:
        shiftX = 1;
        shiftY = 1;
        break;
    case Media::PixelPacking::yuv422p:
        shiftX = 1;
        break;
    case Media::PixelPacking::yuv444p:
        break;
    default:
        return false;
    }
    const Media::Geometry& geometry = picture.geometry();
    const Media::FrameSize size = picture.displaySize();
    const int w = size.width();
    const int h = size.height();
    const int x0 = qMax(0, geometry.x0());
    const int y0 = qMax(0, geometry.y0());
    if (picture.planeCount() != 3 || w <= 0 || h <= 0)
        return false;
    Mem::ReadAccess access[3];
    int strides[3];
    for (int i = 0; i < 3; ++i) {
        const int sx = i == 0 ? 0 : shiftX;
        const int sy = i == 0 ? 0 : shiftY;
        const Media::Plane& plane = picture.plane(i);
        strides[i] = plane.fullBytesPerLine();
        const int lastColumn = (x0 + w - 1) >> sx;
        const qint64 end = qint64((y0 + h - 1) >> sy) * strides[i] + lastColumn + 1;
        if (lastColumn >= strides[i] || end > plane.section().length())
            return false;
        access[i] = plane.section().read();
        if (!access[i])
            return false;
    }
    const qsizetype bytes = qsizetype(w) * h * 4;
    if (pixels.size() != bytes)
        pixels.resize(bytes);
    uchar* out = reinterpret_cast<uchar*>(pixels.data());
    for (int row = 0; row < h; ++row) {
        const int line = y0 + row;
        const uchar* y = access[0].constData() + qint64(line) * strides[0] + x0;
        const uchar* cb = access[1].constData() + qint64(line >> shiftY) * strides[1];
        const uchar* cr = access[2].constData() + qint64(line >> shiftY) * strides[2];
        for (int x = 0; x < w; ++x, out += 4) {
            const int c = (x0 + x) >> shiftX;
            out[0] = y[x];
            out[1] = cb[c];
            out[2] = cr[c];
            out[3] = 255;
        }
    }
    return true;
}

int glPlayerPowerOfTwo(int n)
{
    int p = 2;
    while (p < n)
        p *= 2;
    return p;
}

} // namespace

class GLPlayer::GLPlayerPrivate
{
public:
    explicit GLPlayerPrivate(GLPlayer* owner)
        : q(owner)
    {}

    void buildProgram();
    void deleteProgram() { program.reset(); }
    QSize shownSize(const Media::Picture& shownPicture) const
    {
        if (shownPicture.isNull())
            return {};
        const Media::FrameSize size = shownPicture.displaySize();
        return Playback::shownPictureSize(QSize(size.width(), size.height()), aspectRatio, shownPicture.aspectRatio(),
                                          scaleToFit, q->size());
    }
    void onTimeout() { q->update(); }

    GLPlayer* q;
    std::unique_ptr<QOpenGLShaderProgram> program;
    int uniformR = 0;
    int uniformG = 0;
    int uniformB = 0;
    int uniformBrightness = 0;
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float brightness = 1.0f;
    bool useShaders = true;
    // The filter the texture has; 0 before it has one.
    GLint textureFilter = 0;
    GLuint texture = 0;
    // The last picture's texture samples when it came as planes, and the size the texture was made
    // with for them: a picture of the same size replaces the samples in place.
    QByteArray packedPlanes;
    QSize packedTextureSize;
    Media::OwnedPicture picture;
    bool newPicture = true;
    Media::AspectRatio aspectRatio;
    bool scaleToFit = false;
    bool fieldsOnlyWhenTallEnough = false;
    mutable QMutex lock;
    QColor borderColour = QColor(Qt::green);
    QOpenGLFunctions_2_0* legacy = nullptr;
    QSize textureSize;
    QSize drawnSize;
    std::atomic<qint64> shown{0};
    std::atomic<qint64> dropped{0};
    // What the framebuffer kept from the last paint around the picture (margins and border): while it
    // stays the same, a paint draws the picture only.
    struct Surround
    {
        QSize widget;
        QSize drawn;
        QColor border;
        bool operator==(const Surround& other) const
        {
            return widget == other.widget && drawn == other.drawn && border == other.border;
        }
    };
    Surround surround;
    bool surroundValid = false;
};

void GLPlayer::GLPlayerPrivate::buildProgram()
{
    program.reset(new QOpenGLShaderProgram);
    const QString vertexName = Settings::instance()
                                   ->value(Playback::SettingsKeys::vertexShader(), QStringLiteral("VertexShader"))
                                   .toString();
    const QString fragmentName = Settings::instance()
                                     ->value(Playback::SettingsKeys::fragmentShader(), QStringLiteral("FragmentShader"))
                                     .toString();
    const QByteArray vertexSource = readShader(vertexName).toLatin1();
    const QByteArray fragmentSource = readShader(fragmentName).toLatin1();
    const auto infoLog = [this] { return program->log().isEmpty() ? QStringLiteral("no info log") : program->log(); };
    bool built = program->addShaderFromSourceCode(QOpenGLShader::Vertex, vertexSource);
    if (built)
        qCDebug(lcDisplay) << "Vertex shader compiled";
    else
        qCWarning(lcDisplay) << "Failed to compile the vertex shader" << infoLog();
    if (built) {
        built = program->addShaderFromSourceCode(QOpenGLShader::Fragment, fragmentSource);
        if (built)
            qCDebug(lcDisplay) << "Fragment shader compiled";
        else
            qCWarning(lcDisplay) << "Failed to compile the fragment shader" << infoLog();
    }
    if (built) {
        built = program->link();
        if (!built)
            qCWarning(lcDisplay) << "Failed to link program" << infoLog();
    }
    if (!built) {
        // A program that did not build would draw nothing useful: the CPU conversion takes over.
        qCWarning(lcDisplay) << "GLPlayer: the shader is not used; pictures are converted on the CPU";
        program.reset();
        useShaders = false;
        newPicture = true;
        return;
    }
    uniformR = program->uniformLocation("R");
    uniformG = program->uniformLocation("G");
    uniformB = program->uniformLocation("B");
    uniformBrightness = program->uniformLocation("Brightness");
}

GLPlayer::GLPlayer(QWidget* parent)
    : QOpenGLWidget(parent)
    , d(new GLPlayerPrivate(this))
{
    // The framebuffer keeps what was drawn: margins and border are drawn only when they change, and
    // Qt does not clear the whole framebuffer before each paint.
    setUpdateBehavior(QOpenGLWidget::PartialUpdate);
    Playback::showStartUpMessage(QCoreApplication::translate("GLPlayer", "Initializing OpenGL..."));
}

GLPlayer::~GLPlayer()
{
    if (context()) {
        makeCurrent();
        d->deleteProgram();
        if (d->texture)
            glDeleteTextures(1, &d->texture);
        doneCurrent();
    }
}

void GLPlayer::setFrame(const Media::Picture& picture)
{
    Media::OwnedPicture copy = picture.isNull() ? Media::OwnedPicture() : Media::OwnedPicture(picture);
    if (!d->lock.tryLock()) {
        ++d->dropped;
        return;
    }
    if (d->newPicture && !d->picture.isNull() && !copy.isNull())
        ++d->dropped;
    d->picture = copy;
    d->newPicture = true;
    d->lock.unlock();
    QCoreApplication::postEvent(this, new ThreadSafeUpdateEvent);
}

void GLPlayer::setAspectRatio(const Media::AspectRatio& ratio)
{
    if (ratio == d->aspectRatio)
        return;
    d->aspectRatio = ratio;
    update();
}

QImage GLPlayer::grabImage()
{
    QMutexLocker locker(&d->lock);
    if (d->picture.isNull())
        return {};
    const Media::Picture picture = d->picture.picture();
    const QSize size = d->shownSize(picture);
    const QImage image = picture.toQImage();
    if (!size.isValid())
        return image;
    return image.scaled(size, Qt::IgnoreAspectRatio,
                        size.height() > 32 ? Qt::SmoothTransformation : Qt::FastTransformation);
}

void GLPlayer::setScaleToFit(bool on)
{
    if (on == d->scaleToFit)
        return;
    d->scaleToFit = on;
    update();
}

QPointF GLPlayer::relativePosition(const QPoint& point)
{
    QMutexLocker locker(&d->lock);
    return Playback::relativePicturePosition(point, d->shownSize(d->picture.picture()), size());
}

void GLPlayer::setBorderColor(const QColor& colour)
{
    if (colour == d->borderColour)
        return;
    d->borderColour = colour;
    update();
}

void GLPlayer::setFieldsOnlyWhenTallEnough(bool on)
{
    if (on == d->fieldsOnlyWhenTallEnough)
        return;
    // Takes effect from the next picture uploaded.
    d->fieldsOnlyWhenTallEnough = on;
}

bool GLPlayer::usesShaders() const
{
    return d->useShaders;
}

QSize GLPlayer::textureSize() const
{
    return d->textureSize;
}

QSize GLPlayer::drawnSize() const
{
    return d->drawnSize;
}

qint64 GLPlayer::picturesShown() const
{
    return d->shown.load();
}

qint64 GLPlayer::picturesDropped() const
{
    return d->dropped.load();
}

bool GLPlayer::event(QEvent* event)
{
    if (event->type() == Playback::eventType(Playback::EventType::ThreadSafeUpdate)) {
        update();
        return true;
    }
    return QOpenGLWidget::event(event);
}

void GLPlayer::initializeGL()
{
    initializeOpenGLFunctions();
    d->legacy = context()->versionFunctions<QOpenGLFunctions_2_0>();
    if (d->legacy)
        d->legacy->initializeOpenGLFunctions();
    GLint maxTexture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    const auto glText
        = [this](GLenum name) { return QString::fromLatin1(reinterpret_cast<const char*>(glGetString(name))); };
    QString info = QStringLiteral("\n  OpenGL Information:\n");
    info += QStringLiteral("    Vendor: %1\n").arg(glText(GL_VENDOR));
    info += QStringLiteral("    Renderer: %1\n").arg(glText(GL_RENDERER));
    info += QStringLiteral("    Version: %1\n").arg(glText(GL_VERSION));
    info += QStringLiteral("    Extensions: %1\n").arg(glText(GL_EXTENSIONS));
    for (const char* version : {"1_1", "1_2", "1_3", "1_4", "1_5", "2_0"})
        info += QStringLiteral("    GL_VERSION_%1: %2\n").arg(QLatin1String(version)).arg(1);
    info += QStringLiteral("          is valid: %1\n").arg(isValid() ? 1 : 0);
    info += QStringLiteral("    Max. tex. size: %1\n").arg(maxTexture);
    qCDebug(lcDisplay).noquote() << "info:" << info;

    // "disable-shader" set turns the shaders off; unset, they are used wherever OpenGL offers them.
    const bool supported = hasOpenGLFeature(QOpenGLFunctions::Shaders) && d->legacy;
    d->useShaders = supported && !Settings::instance()->value(Playback::SettingsKeys::disableShader(), false).toBool();
    if (d->useShaders) {
        if (Settings::instance()->value(Playback::SettingsKeys::debugShader(), false).toBool()) {
            qCDebug(lcDisplay).noquote() << "Fragment Shader:" << readShader(QStringLiteral("FragmentShader"));
            qCDebug(lcDisplay).noquote() << "Vertex Shader:" << readShader(QStringLiteral("VertexShader"));
        }
        d->deleteProgram();
        d->buildProgram();
    }
    if (!d->legacy) {
        qCWarning(lcDisplay) << "GLPlayer: no OpenGL 2.0 functions; nothing can be drawn";
        return;
    }
    glEnable(GL_TEXTURE_2D);
    glBlendFunc(GL_ONE, GL_ONE);
    glGenTextures(1, &d->texture);
    d->textureFilter = 0;
    d->packedTextureSize = QSize();
    d->newPicture = true;
    d->surroundValid = false;
}

void GLPlayer::resizeGL(int w, int h)
{
    // A new size comes with a new framebuffer, whose contents are undefined.
    d->surroundValid = false;
    if (!d->legacy)
        return;
    glViewport(0, 0, w, h);
    d->legacy->glMatrixMode(GL_PROJECTION);
    d->legacy->glLoadIdentity();
    d->legacy->glOrtho(-(w / 2), w / 2, -(h / 2), h / 2, 0, 10);
    d->legacy->glMatrixMode(GL_MODELVIEW);
}

void GLPlayer::paintGL()
{
    if (!d->legacy || !d->lock.tryLock())
        return;
    QOpenGLFunctions_2_0* gl = d->legacy;
    const Media::OwnedPicture stored = d->picture;
    const int widgetW = width();
    const int widgetH = height();
    gl->glMatrixMode(GL_PROJECTION);
    gl->glLoadIdentity();
    gl->glOrtho(-(widgetW / 2), widgetW / 2, -(widgetH / 2), widgetH / 2, 0, 10);
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glLoadIdentity();

    const Media::Picture picture = stored.picture();
    QSize shown = d->shownSize(picture);
    int w = shown.width();
    int h = shown.height();
    const bool bordered = !picture.isNull() && d->borderColour.isValid();
    if (bordered) {
        if (h == widgetH || w == widgetW) {
            w -= 4;
            h -= 4;
        }
        w -= w % 2;
        h -= h % 2;
    }
    // Margins and border stay in the framebuffer from paint to paint; the picture's quad covers
    // everything else, so only a change of layout clears and redraws them.
    const GLPlayerPrivate::Surround surround{size(), picture.isNull() ? QSize() : QSize(w, h),
                                             bordered ? d->borderColour : QColor()};
    const bool redrawSurround = !d->surroundValid || !(surround == d->surround);
    if (redrawSurround) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        d->surround = surround;
        d->surroundValid = true;
    }
    if (bordered && redrawSurround) {
        glDisable(GL_TEXTURE_2D);
        gl->glColor3f(GLfloat(d->borderColour.redF()), GLfloat(d->borderColour.greenF()),
                      GLfloat(d->borderColour.blueF()));
        gl->glRectf(GLfloat(-(w + 2) / 2), GLfloat(-(h + 2) / 2), GLfloat((w + 2) / 2), GLfloat((h + 2) / 2));
        glEnable(GL_TEXTURE_2D);
    }

    if (d->newPicture && !picture.isNull()) {
        // Tall pictures are shown from one field: half the conversion and upload, and no combing of
        // moving fields.
        const int lines = picture.displaySize().height();
        const bool tall = lines > 479 && (!d->fieldsOnlyWhenTallEnough || lines / 2 >= h);
        const Media::Picture field = tall ? glPlayerFirstFieldView(picture) : Media::Picture();
        const Media::Picture source = field.isNull() ? picture : field;
        // The shader's texture comes straight from the planes where it needs no scaling and no field
        // taken from a converted copy.
        const bool fromPlanes = d->useShaders && hasOpenGLFeature(QOpenGLFunctions::NPOTTextures)
            && (!tall || !field.isNull()) && source.displaySize().width() % 4 == 0
            && glPlayerPackPlanes(source, d->packedPlanes);
        if (fromPlanes) {
            const QSize size(source.displaySize().width(), source.displaySize().height());
            glBindTexture(GL_TEXTURE_2D, d->texture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            if (size == d->packedTextureSize) {
                glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                                d->packedPlanes.constData());
            } else {
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.width(), size.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             d->packedPlanes.constData());
                d->packedTextureSize = size;
            }
            d->textureSize = size;
            ++d->shown;
        }
        Media::OwnedPicture converted = fromPlanes ? Media::OwnedPicture() : glPlayerTo444(source);
        if (tall && field.isNull() && !converted.isNull() && converted.picture().frameSize().height() > 479) {
            const Media::FrameSize full = converted.picture().frameSize();
            Media::OwnedPicture field(Media::PixelPacking::yuv444p, picture.dominance(), 0,
                                      Media::Geometry(Media::FrameSize(full.width(), full.height() / 2)),
                                      Media::ColorTable());
            Media::Picture fieldView = field.picture();
            fieldView.extractFieldFrom(converted.picture(), true);
            converted = field;
        }
        if (!converted.isNull()) {
            const Media::FrameSize size = converted.picture().frameSize();
            if (!hasOpenGLFeature(QOpenGLFunctions::NPOTTextures) || size.width() % 4 != 0) {
                Media::OwnedPicture scaled(Media::PixelPacking::yuv444p, picture.dominance(), 0,
                                           Media::Geometry(Media::FrameSize(glPlayerPowerOfTwo(size.width()),
                                                                            glPlayerPowerOfTwo(size.height()))),
                                           Media::ColorTable());
                Media::Picture scaledView = scaled.picture();
                Media::scaleAndConvert(scaledView, converted.picture());
                converted = scaled;
            }
            const Media::FrameSize uploadSize = converted.picture().frameSize();
            const QByteArray pixels = glPlayerPackPixels(converted, !d->useShaders);
            if (!pixels.isEmpty()) {
                glBindTexture(GL_TEXTURE_2D, d->texture);
                glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, uploadSize.width(), uploadSize.height(), 0, GL_RGB,
                             GL_UNSIGNED_BYTE, pixels.constData());
                d->packedTextureSize = QSize();
                d->textureSize = QSize(uploadSize.width(), uploadSize.height());
                ++d->shown;
            }
        }
    }

    if (d->useShaders && d->program) {
        d->program->bind();
        d->program->setUniformValue(d->uniformR, d->r);
        d->program->setUniformValue(d->uniformG, d->g);
        d->program->setUniformValue(d->uniformB, d->b);
        d->program->setUniformValue(d->uniformBrightness, d->brightness);
        d->program->setUniformValue("Texture0", 0);
    } else {
        gl->glColor3f(1.0f, 1.0f, 1.0f);
        glEnable(GL_TEXTURE_2D);
    }
    if (!picture.isNull()) {
        glBindTexture(GL_TEXTURE_2D, d->texture);
        // Drawn at the texture's own size (within a pixel) each pixel is one texel: the nearest needs
        // no filtering; any other size is filtered.
        const QSize& texture = d->textureSize;
        const GLint filter = qAbs(texture.width() - w) <= 1 && qAbs(texture.height() - h) <= 1 ? GL_NEAREST : GL_LINEAR;
        if (filter != d->textureFilter) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            d->textureFilter = filter;
        }
        const GLfloat hw = GLfloat(w) / 2;
        const GLfloat hh = GLfloat(h) / 2;
        gl->glBegin(GL_QUADS);
        gl->glTexCoord2f(0, 0);
        gl->glVertex2f(-hw, hh);
        gl->glTexCoord2f(1, 0);
        gl->glVertex2f(hw, hh);
        gl->glTexCoord2f(1, 1);
        gl->glVertex2f(hw, -hh);
        gl->glTexCoord2f(0, 1);
        gl->glVertex2f(-hw, -hh);
        gl->glEnd();
        d->drawnSize = QSize(w, h);
    }
    if (d->useShaders && d->program)
        d->program->release();
    d->newPicture = false;
    d->lock.unlock();
}

void GLPlayer::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (d->useShaders && context()) {
        makeCurrent();
        d->deleteProgram();
        d->buildProgram();
        doneCurrent();
        update();
    }
    QOpenGLWidget::mouseDoubleClickEvent(event);
}
