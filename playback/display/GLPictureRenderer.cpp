#include "playback/display/GLPictureRenderer.h"

#include "core/settings/Settings.h"
#include "media/convert/BgraBilinearScaler.h"
#include "media/convert/PictureConversion.h"
#include "media/convert/ScalingKernels.h"
#include "media/convert/YcbcrFactors.h"
#include "media/picture/OwnedPicture.h"
#include "playback/PlaybackLogging.h"
#include "playback/PlaybackSettings.h"
#include "playback/display/DisplayGeometry.h"
#include "playback/display/DrawnSizeHint.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtCore/QPair>
#include <QtCore/QResource>
#include <QtCore/QSysInfo>
#include <QtGui/QOpenGLContext>
#include <QtGui/QOpenGLFunctions>
#include <QtGui/QOpenGLFunctions_2_0>
#include <QtGui/QOpenGLShaderProgram>
#include <QtGui/QVector3D>
#include <QtGui/QVector4D>

#include <atomic>
#include <cmath>
#include <optional>
#include <vector>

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

// The picture as planar 8-bit 4:4:4 of its visible size, with the levels of its samples.
Media::OwnedPicture glPlayerTo444(const Media::Picture& picture)
{
    const Media::FrameSize size = picture.displaySize();
    Media::OwnedPicture converted(Media::PixelPacking::yuv444p, picture.dominance(), 0, Media::Geometry(size),
                                  Media::ColorTable());
    if (converted.isNull())
        return converted;
    Media::Picture view = converted.picture();
    view.convertVisibleFrom(picture);
    // The view holds the levels the conversion gave the samples.
    return Media::OwnedPicture(converted.block(), view);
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
    // The field converts as the frame does: its levels, and the frame's matrix, not one its own
    // height would imply.
    field.setYcbcrRange(picture.ycbcrRange());
    field.setYcbcrMatrix(picture.conversionMatrix());
    return field;
}

// The size a picture shown at `shown` in `area` is drawn at: inside the border, when there is one, by
// two pixels on each side where it would touch the area's edge, and in even pixels.
QSize glPlayerDrawnSize(const QSize& shown, const QSize& area, bool bordered)
{
    int w = shown.width();
    int h = shown.height();
    if (bordered) {
        if (h == area.height() || w == area.width()) {
            w -= 4;
            h -= 4;
        }
        w -= w % 2;
        h -= h % 2;
    }
    return {w, h};
}

// A 4:2:x picture (8-bit planes, or the 10-bit and packed 4:2:2 the professional decoders hand out) as
// the bgra picture the display draws with one texture fetch a pixel: converted once where it arrives
// rather than copied there and converted again at the paint, and drawn where llvmpipe runs no shader per
// pixel. Its first field alone when it is taller than 479 lines, as upload() shows such a picture
// (`field` then true). `layout` is the size it is laid out as, that of the picture
// handed over. Where `drawnSizeFor` gives a size to be drawn at for that layout smaller than the
// picture or field, scaled down to it: the display then draws it one texel a pixel, and neither
// converts nor uploads pixels it would filter away. Null for any other picture and for a width that is
// not a multiple of 4 (drawn through a texture of powers of two).
template <typename DrawnSizeFor>
Media::OwnedPicture glPlayerBgraPicture(const Media::Picture& picture, const DrawnSizeFor& drawnSizeFor,
                                        Media::BgraBilinearScaler& scaler, QMutex& scalerLock, bool& field,
                                        QSize& layout)
{
    field = false;
    if (!Media::convertsToBgra(picture.pixelPacking()) || picture.displaySize().width() % 4 != 0)
        return {};
    const bool tall = picture.displaySize().height() > 479;
    const Media::Picture firstField = tall ? glPlayerFirstFieldView(picture) : Media::Picture();
    const Media::Picture source = firstField.isNull() ? picture : firstField;
    const QSize own(source.displaySize().width(), source.displaySize().height());
    layout = QSize(own.width(), firstField.isNull() ? own.height() : 2 * own.height());
    const QSize drawn = drawnSizeFor(layout);
    // A tall picture whose field could not be taken is left whole: upload() takes its field.
    const QSize size = drawn.isEmpty() || (tall && firstField.isNull()) ? own : own.boundedTo(drawn);
    Media::OwnedPicture bgra(Media::PixelPacking::bgra, picture.dominance(), 0,
                             Media::Geometry(Media::FrameSize(size.width(), size.height())), Media::ColorTable());
    if (bgra.isNull())
        return {};
    Media::Picture view = bgra.picture();
    if (size == own) {
        if (!Media::convertYuv42xToBgra(view, source))
            return {};
    } else {
        QMutexLocker locker(&scalerLock);
        if (!Media::convertYuv42xToBgraScaled(view, source, scaler))
            return {};
    }
    view.setAspectRatio(picture.aspectRatio());
    field = !firstField.isNull();
    return Media::OwnedPicture(bgra.block(), view);
}

// A bgra picture's visible window where it lies in memory: its first pixel, with `access` holding its
// block and `stride` its line length; null when its plane is shorter than the window needs or its
// lines are not whole pixels apart.
const uchar* glPlayerBgraWindow(const Media::Picture& picture, Mem::ReadAccess& access, int& stride)
{
    const Media::FrameSize size = picture.displaySize();
    const int w = size.width();
    const int h = size.height();
    const int x0 = qMax(0, picture.geometry().x0());
    const int y0 = qMax(0, picture.geometry().y0());
    const Media::Plane& plane = picture.plane(0);
    stride = plane.fullBytesPerLine();
    if (w <= 0 || h <= 0 || stride <= 0 || stride % 4 != 0 || stride / 4 < x0 + w
        || qint64(y0 + h - 1) * stride + 4 * qint64(x0 + w) > plane.section().length())
        return nullptr;
    access = plane.section().read();
    return access ? access.constData() + qint64(y0) * stride + 4 * x0 : nullptr;
}

// The picture's visible window as an image: a bgra picture's pixels as they are (its own conversion
// would take them through YCbCr and back, a level or more off), any other through that conversion.
QImage glPlayerImage(const Media::Picture& picture)
{
    if (picture.pixelPacking() != Media::PixelPacking::bgra || QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        return picture.toQImage();
    Mem::ReadAccess access;
    int stride = 0;
    const uchar* first = glPlayerBgraWindow(picture, access, stride);
    if (!first)
        return {};
    // B G R A bytes are what a 32-bit 0xffRRGGBB pixel holds in memory on a little-endian machine.
    const Media::FrameSize size = picture.displaySize();
    return QImage(first, size.width(), size.height(), stride, QImage::Format_RGB32).copy();
}

// Pixels as three bytes each, from the three planes: Y Cb Cr as they are, or RGB (from YCbCr of
// `coding`, the fixed-point factors of the media library).
QByteArray glPlayerPackPixels(const Media::OwnedPicture& picture, bool toRgb, Media::YcbcrCoding coding)
{
    const Media::YcbcrFactors& factors = Media::ycbcrFactors(coding);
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
                Media::ycbcrToRgb(factors, y[x], cb[x], cr[x], out);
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

// The pixels whose centres lie in [from, to) of the projection paint() sets up over `pixels` pixels
// (units from -(pixels / 2) to pixels / 2), as the rasteriser fills a rectangle: the first pixel and
// one past the last.
QPair<int, int> glPlayerCoveredPixels(int from, int to, int pixels)
{
    const int half = pixels / 2;
    if (half <= 0)
        return {0, 0};
    const auto edge = [&](int unit) { return int(std::ceil((double(unit) / half + 1.0) * pixels / 2.0 - 0.5)); };
    return {qBound(0, edge(from), pixels), qBound(0, edge(to), pixels)};
}

int glPlayerPowerOfTwo(int n)
{
    int p = 2;
    while (p < n)
        p *= 2;
    return p;
}

} // namespace

class GLPictureRenderer::GLPictureRendererPrivate
{
public:
    void buildProgram();
    // The size `shownPicture` is laid out as: `layout` where setFrame converted it (the size of the
    // picture handed over), else its own, twice its height for the first field of a picture (`field`), or
    // the one its source scaled it from for the hint's drawn size.
    QSize layoutSize(const Media::Picture& shownPicture, bool field, const QSize& layout) const
    {
        if (!layout.isEmpty())
            return layout;
        const Media::FrameSize own = shownPicture.displaySize();
        const QSize size(own.width(), field ? 2 * own.height() : own.height());
        if (!drawnSizeHint || shownPicture.pixelPacking() != Media::PixelPacking::bgra)
            return size;
        const QSize from = drawnSizeHint->sourceSizeFor(size);
        return from.isEmpty() ? size : from;
    }
    QSize shownSize(const Media::Picture& shownPicture, bool field, const QSize& layout, const QSize& area) const
    {
        if (shownPicture.isNull())
            return {};
        const QSize size = layoutSize(shownPicture, field, layout);
        return Playback::shownPictureSize(size, aspectRatio, shownPicture.aspectRatio(), scaleToFit, area);
    }
    // Draws a small RGB texture the way pictures are drawn, at their own size and filtered: llvmpipe
    // compiles the code of each kind of draw the first time it is asked for it, which made a play's
    // first picture wait some 50 ms while the clock went on and dropped the two behind it. Drawn once
    // when the context is new; the first paint covers every pixel.
    void warmUp();
    // Uploads `picture` (or its first field, unless it is one: `isField`) as the texture.
    void upload(const Media::Picture& picture, bool isField, int drawnHeight);
    // A bgra picture's window as the texture, straight from its memory; false when its plane is
    // shorter than the window needs or its lines are not whole pixels apart.
    bool uploadBgra(const Media::Picture& picture);

    QOpenGLFunctions functions;
    std::unique_ptr<QOpenGLShaderProgram> program;
    std::unique_ptr<QOpenGLShaderProgram> plainProgram;
    int uniformR = 0;
    int uniformG = 0;
    int uniformB = 0;
    int uniformBrightness = 0;
    int uniformLuma = 0;
    int uniformChroma = 0;
    int uniformOffsets = 0;
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float brightness = 1.0f;
    bool useShaders = true;
    // The filter the texture has; 0 before it has one.
    GLint textureFilter = 0;
    GLuint texture = 0;
    // The last picture's texture samples when it came as planes, and the size and source format the
    // texture was made with for pictures uploaded as they are: a picture of the same size and format
    // replaces the samples in place.
    QByteArray packedPlanes;
    QSize packedTextureSize;
    GLenum packedTextureFormat = 0;
    // The texture holds RGB (B G R A from a bgra picture, or the CPU conversion), drawn as it is
    // rather than through the YCbCr shader.
    bool textureRgb = false;
    // The matrix and levels of the YCbCr the texture holds otherwise: the shader's factors follow them.
    Media::YcbcrCoding textureCoding;
    // The latest picture, and whether a paint has yet to take it, under `lock`: the clock thread only
    // swaps it in, so it never waits for a paint and a paint never loses a picture to a busy lock.
    mutable QMutex lock;
    Media::OwnedPicture picture;
    // `picture` is the first field of the picture handed over (made so by glPlayerBgraPicture).
    bool pictureField = false;
    // The size of the picture handed over, where setFrame converted it (`picture` may be scaled down
    // from it); empty otherwise.
    QSize pictureLayout;
    bool pictureWaiting = false;
    std::atomic<bool> picturesShared{false};
    // The blocks of a shared picture (`picture`, `drawn`), held while it is kept; empty for copies.
    std::vector<Mem::ReadAccess> pictureHeld;
    std::vector<Mem::ReadAccess> drawnHeld;
    // The picture being drawn, on the painting thread, and whether the texture must be made again
    // from it (a new context, the shader given up).
    Media::OwnedPicture drawn;
    bool drawnField = false;
    QSize drawnLayout;
    bool uploadAgain = true;
    Media::AspectRatio aspectRatio;
    bool scaleToFit = false;
    std::atomic<bool> fieldsOnlyWhenTallEnough{false};
    QColor borderColour = QColor(Qt::green);
    QOpenGLFunctions_2_0* legacy = nullptr;
    QSize textureSize;
    QSize drawnSize;
    std::atomic<qint64> shown{0};
    std::atomic<qint64> dropped{0};
    std::shared_ptr<Playback::DrawnSizeHint> drawnSizeHint;
    // The size pictures setFrame converted are drawn at, for their layout size: the next ones are
    // converted at it. Its own, apart from the hint a source is given: the two remembered sizes keep
    // pictures converted for the size before a resize laid out right, as `pictureLayout` does here.
    Playback::DrawnSizeHint ownDrawnSize;
    // How the last paint laid pictures out, under `lock`: a picture of a layout not drawn yet (the
    // first of a play) is converted at the size it will be drawn at, rather than whole and again once
    // drawn, which costs the first pictures of a play their time.
    struct Framing
    {
        QSize area;
        Media::AspectRatio aspectRatio;
        bool scaleToFit = false;
        bool bordered = false;
    };
    std::optional<Framing> lastFraming;
    // setFrame's scaling, its tables kept from picture to picture; under its own lock, as setFrame may
    // be called on any thread.
    QMutex scalerLock;
    Media::BgraBilinearScaler scaler;
    // What the framebuffer kept from the last paint around the picture (margins and border): while it
    // stays the same, a paint draws the picture only.
    struct Surround
    {
        QSize area;
        QSize drawn;
        QColor border;
        bool operator==(const Surround& other) const
        {
            return area == other.area && drawn == other.drawn && border == other.border;
        }
    };
    Surround surround;
    bool surroundValid = false;
    bool framebufferKept = true;
};

void GLPictureRenderer::GLPictureRendererPrivate::buildProgram()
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
        plainProgram.reset();
        useShaders = false;
        uploadAgain = true;
        return;
    }
    uniformR = program->uniformLocation("R");
    uniformG = program->uniformLocation("G");
    uniformB = program->uniformLocation("B");
    uniformBrightness = program->uniformLocation("Brightness");
    uniformLuma = program->uniformLocation("LumaFactor");
    uniformChroma = program->uniformLocation("ChromaFactors");
    uniformOffsets = program->uniformLocation("Offsets");
    // RGB textures are drawn by a program of one texture fetch; without it, by the fixed functions.
    plainProgram.reset(new QOpenGLShaderProgram);
    if (!plainProgram->addShaderFromSourceCode(QOpenGLShader::Vertex, vertexSource)
        || !plainProgram->addShaderFromSourceCode(QOpenGLShader::Fragment,
                                                  readShader(QStringLiteral("PlainFragmentShader")).toLatin1())
        || !plainProgram->link()) {
        qCWarning(lcDisplay) << "GLPlayer: the plain texture shader did not build; RGB pictures are drawn without it"
                             << plainProgram->log();
        plainProgram.reset();
    }
}

void GLPictureRenderer::GLPictureRendererPrivate::upload(const Media::Picture& picture, bool isField, int drawnHeight)
{
    QOpenGLFunctions& gl = functions;
    // Tall pictures are shown from one field: half the conversion and upload, and no combing of
    // moving fields.
    const int lines = picture.displaySize().height();
    const bool tall = !isField && lines > 479 && (!fieldsOnlyWhenTallEnough || lines / 2 >= drawnHeight);
    const Media::Picture field = tall ? glPlayerFirstFieldView(picture) : Media::Picture();
    const Media::Picture source = field.isNull() ? picture : field;
    const bool npot = gl.hasOpenGLFeature(QOpenGLFunctions::NPOTTextures);
    // The shader's texture comes straight from the planes where it needs no scaling and no field
    // taken from a converted copy.
    const bool fromPlanes = useShaders && npot && (!tall || !field.isNull()) && source.displaySize().width() % 4 == 0
        && glPlayerPackPlanes(source, packedPlanes);
    if (fromPlanes) {
        const QSize size(source.displaySize().width(), source.displaySize().height());
        gl.glBindTexture(GL_TEXTURE_2D, texture);
        gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (size == packedTextureSize && packedTextureFormat == GL_RGBA) {
            gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.width(), size.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                               packedPlanes.constData());
        } else {
            gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.width(), size.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                            packedPlanes.constData());
            packedTextureSize = size;
            packedTextureFormat = GL_RGBA;
        }
        textureSize = size;
        textureRgb = false;
        textureCoding = source.ycbcrCoding();
        ++shown;
        return;
    }
    if (source.pixelPacking() == Media::PixelPacking::bgra && npot && (!tall || !field.isNull()) && uploadBgra(source))
        return;
    Media::OwnedPicture converted = glPlayerTo444(source);
    // The matrix and levels of the 4:4:4 samples: the source's YCbCr kept as it is, RGB made studio-range
    // BT.601.
    const Media::YcbcrCoding coding = converted.picture().ycbcrCoding();
    if (tall && field.isNull() && !converted.isNull() && converted.picture().frameSize().height() > 479) {
        const Media::FrameSize full = converted.picture().frameSize();
        Media::OwnedPicture firstField(Media::PixelPacking::yuv444p, picture.dominance(), 0,
                                       Media::Geometry(Media::FrameSize(full.width(), full.height() / 2)),
                                       Media::ColorTable());
        Media::Picture fieldView = firstField.picture();
        fieldView.extractFieldFrom(converted.picture(), true);
        converted = firstField;
    }
    if (converted.isNull())
        return;
    const Media::FrameSize size = converted.picture().frameSize();
    if (!npot || size.width() % 4 != 0) {
        Media::OwnedPicture scaled(
            Media::PixelPacking::yuv444p, picture.dominance(), 0,
            Media::Geometry(Media::FrameSize(glPlayerPowerOfTwo(size.width()), glPlayerPowerOfTwo(size.height()))),
            Media::ColorTable());
        Media::Picture scaledView = scaled.picture();
        Media::scaleAndConvert(scaledView, converted.picture());
        converted = scaled;
    }
    const Media::FrameSize uploadSize = converted.picture().frameSize();
    const QByteArray pixels = glPlayerPackPixels(converted, !useShaders, coding);
    if (pixels.isEmpty())
        return;
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, uploadSize.width(), uploadSize.height(), 0, GL_RGB, GL_UNSIGNED_BYTE,
                    pixels.constData());
    packedTextureSize = QSize();
    textureSize = QSize(uploadSize.width(), uploadSize.height());
    textureRgb = !useShaders;
    textureCoding = coding;
    ++shown;
}

bool GLPictureRenderer::GLPictureRendererPrivate::uploadBgra(const Media::Picture& picture)
{
    Mem::ReadAccess access;
    int stride = 0;
    const uchar* first = glPlayerBgraWindow(picture, access, stride);
    if (!first)
        return false;
    const int w = picture.displaySize().width();
    const int h = picture.displaySize().height();
    // The pixels go up as they lie in memory (B G R A is the byte order of llvmpipe's and most
    // drivers' own textures: no conversion on the way).
    QOpenGLFunctions& gl = functions;
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, stride / 4);
    const QSize textureWanted(w, h);
    if (textureWanted == packedTextureSize && packedTextureFormat == GL_BGRA) {
        gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, first);
    } else {
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, first);
        packedTextureSize = textureWanted;
        packedTextureFormat = GL_BGRA;
    }
    gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    textureSize = textureWanted;
    textureRgb = true;
    ++shown;
    return true;
}

void GLPictureRenderer::GLPictureRendererPrivate::warmUp()
{
    if (!plainProgram || !legacy)
        return;
    // Not a power of two wide or high, as pictures are not: llvmpipe compiles those apart.
    constexpr int side = 6;
    const std::vector<quint32> pixels(size_t(side * side), 0xff000000u);
    GLuint warm = 0;
    functions.glGenTextures(1, &warm);
    functions.glBindTexture(GL_TEXTURE_2D, warm);
    functions.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, side, side, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());
    plainProgram->bind();
    plainProgram->setUniformValue("Texture0", 0);
    for (const GLint filter : {GL_NEAREST, GL_LINEAR}) {
        functions.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        functions.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        legacy->glBegin(GL_QUADS);
        legacy->glTexCoord2f(0, 0);
        legacy->glVertex2f(-1, 1);
        legacy->glTexCoord2f(1, 0);
        legacy->glVertex2f(1, 1);
        legacy->glTexCoord2f(1, 1);
        legacy->glVertex2f(1, -1);
        legacy->glTexCoord2f(0, 1);
        legacy->glVertex2f(-1, -1);
        legacy->glEnd();
    }
    plainProgram->release();
    functions.glBindTexture(GL_TEXTURE_2D, 0);
    functions.glDeleteTextures(1, &warm);
}

GLPictureRenderer::GLPictureRenderer()
    : d(new GLPictureRendererPrivate)
{}

GLPictureRenderer::~GLPictureRenderer() = default;

void GLPictureRenderer::setFrame(const Media::Picture& picture)
{
    // Shared, the picture is kept as it is; a read access to each plane holds its block (planes
    // refer to their blocks weakly) for as long as the renderer keeps the picture.
    const bool shared = d->picturesShared.load() && !picture.isNull();
    std::vector<Mem::ReadAccess> held;
    if (shared) {
        for (int i = 0; i < picture.planeCount(); ++i)
            held.push_back(picture.plane(i).section().read());
    }
    // Copied, a 4:2:x picture is converted instead (the decoders' next picture overwrites its buffers
    // either way); not when its fields are chosen at the paint.
    bool field = false;
    Media::OwnedPicture copy;
    QSize layout;
    if (shared) {
        copy = Media::OwnedPicture(Mem::BlockPtr(), picture);
    } else if (!picture.isNull() && !d->fieldsOnlyWhenTallEnough) {
        std::optional<GLPictureRendererPrivate::Framing> framing;
        {
            QMutexLocker locker(&d->lock);
            framing = d->lastFraming;
        }
        const auto drawnSizeFor = [this, &framing, &picture](const QSize& layout) {
            const QSize noted = d->ownDrawnSize.drawnSizeFor(layout);
            if (!noted.isEmpty() || !framing)
                return noted;
            return glPlayerDrawnSize(Playback::shownPictureSize(layout, framing->aspectRatio, picture.aspectRatio(),
                                                                framing->scaleToFit, framing->area),
                                     framing->area, framing->bordered);
        };
        copy = glPlayerBgraPicture(picture, drawnSizeFor, d->scaler, d->scalerLock, field, layout);
        if (copy.isNull())
            layout = QSize();
    }
    if (copy.isNull() && !shared && !picture.isNull())
        copy = Media::OwnedPicture(picture);
    QMutexLocker locker(&d->lock);
    if (d->pictureWaiting && !d->picture.isNull() && !copy.isNull())
        ++d->dropped;
    d->picture = copy;
    d->pictureField = field;
    d->pictureLayout = layout;
    d->pictureHeld.swap(held);
    d->pictureWaiting = true;
    locker.unlock();
    // The replaced picture's blocks are let go outside the lock.
    held.clear();
}

bool GLPictureRenderer::setAspectRatio(const Media::AspectRatio& ratio)
{
    if (ratio == d->aspectRatio)
        return false;
    d->aspectRatio = ratio;
    return true;
}

bool GLPictureRenderer::setScaleToFit(bool on)
{
    if (on == d->scaleToFit)
        return false;
    d->scaleToFit = on;
    return true;
}

bool GLPictureRenderer::setBorderColor(const QColor& colour)
{
    if (colour == d->borderColour)
        return false;
    d->borderColour = colour;
    return true;
}

void GLPictureRenderer::setPicturesShared(bool on)
{
    d->picturesShared = on;
}

void GLPictureRenderer::setDrawnSizeHint(const std::shared_ptr<Playback::DrawnSizeHint>& hint)
{
    // The hint let go of notes no more sizes: its source must not go on scaling to the last.
    if (d->drawnSizeHint && d->drawnSizeHint != hint)
        d->drawnSizeHint->clear();
    d->drawnSizeHint = hint;
}

void GLPictureRenderer::setFieldsOnlyWhenTallEnough(bool on)
{
    // Takes effect from the next picture uploaded.
    d->fieldsOnlyWhenTallEnough = on;
}

QImage GLPictureRenderer::grabImage(const QSize& area) const
{
    QMutexLocker locker(&d->lock);
    if (d->picture.isNull())
        return {};
    const Media::Picture picture = d->picture.picture();
    const QSize size = d->shownSize(picture, d->pictureField, d->pictureLayout, area);
    const QImage image = glPlayerImage(picture);
    if (!size.isValid())
        return image;
    return image.scaled(size, Qt::IgnoreAspectRatio,
                        size.height() > 32 ? Qt::SmoothTransformation : Qt::FastTransformation);
}

QPointF GLPictureRenderer::relativePosition(const QPoint& point, const QSize& area) const
{
    QMutexLocker locker(&d->lock);
    return Playback::relativePicturePosition(
        point, d->shownSize(d->picture.picture(), d->pictureField, d->pictureLayout, area), area);
}

bool GLPictureRenderer::usesShaders() const
{
    return d->useShaders;
}

QSize GLPictureRenderer::textureSize() const
{
    return d->textureSize;
}

QSize GLPictureRenderer::drawnSize() const
{
    return d->drawnSize;
}

qint64 GLPictureRenderer::picturesShown() const
{
    return d->shown.load();
}

qint64 GLPictureRenderer::picturesDropped() const
{
    return d->dropped.load();
}

void GLPictureRenderer::initialize(QOpenGLContext* context, bool valid)
{
    QOpenGLFunctions& gl = d->functions;
    gl.initializeOpenGLFunctions();
    d->legacy = context->versionFunctions<QOpenGLFunctions_2_0>();
    if (d->legacy)
        d->legacy->initializeOpenGLFunctions();
    GLint maxTexture = 0;
    gl.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    const auto glText
        = [&gl](GLenum name) { return QString::fromLatin1(reinterpret_cast<const char*>(gl.glGetString(name))); };
    QString info = QStringLiteral("\n  OpenGL Information:\n");
    info += QStringLiteral("    Vendor: %1\n").arg(glText(GL_VENDOR));
    info += QStringLiteral("    Renderer: %1\n").arg(glText(GL_RENDERER));
    info += QStringLiteral("    Version: %1\n").arg(glText(GL_VERSION));
    info += QStringLiteral("    Extensions: %1\n").arg(glText(GL_EXTENSIONS));
    for (const char* version : {"1_1", "1_2", "1_3", "1_4", "1_5", "2_0"})
        info += QStringLiteral("    GL_VERSION_%1: %2\n").arg(QLatin1String(version)).arg(1);
    info += QStringLiteral("          is valid: %1\n").arg(valid ? 1 : 0);
    info += QStringLiteral("    Max. tex. size: %1\n").arg(maxTexture);
    qCDebug(lcDisplay).noquote() << "info:" << info;

    // "disable-shader" set turns the shaders off; unset, they are used wherever OpenGL offers them.
    const bool supported = gl.hasOpenGLFeature(QOpenGLFunctions::Shaders) && d->legacy;
    d->useShaders = supported && !Settings::instance()->value(Playback::SettingsKeys::disableShader(), false).toBool();
    if (d->useShaders) {
        if (Settings::instance()->value(Playback::SettingsKeys::debugShader(), false).toBool()) {
            qCDebug(lcDisplay).noquote() << "Fragment Shader:" << readShader(QStringLiteral("FragmentShader"));
            qCDebug(lcDisplay).noquote() << "Vertex Shader:" << readShader(QStringLiteral("VertexShader"));
        }
        d->program.reset();
        d->plainProgram.reset();
        d->buildProgram();
    }
    if (!d->legacy) {
        qCWarning(lcDisplay) << "GLPlayer: no OpenGL 2.0 functions; nothing can be drawn";
        return;
    }
    gl.glEnable(GL_TEXTURE_2D);
    gl.glBlendFunc(GL_ONE, GL_ONE);
    d->warmUp();
    gl.glGenTextures(1, &d->texture);
    d->textureFilter = 0;
    d->packedTextureSize = QSize();
    d->packedTextureFormat = 0;
    d->uploadAgain = true;
    d->surroundValid = false;
}

void GLPictureRenderer::resize(int w, int h)
{
    d->surroundValid = false;
    if (!d->legacy)
        return;
    d->functions.glViewport(0, 0, w, h);
    d->legacy->glMatrixMode(GL_PROJECTION);
    d->legacy->glLoadIdentity();
    d->legacy->glOrtho(-(w / 2), w / 2, -(h / 2), h / 2, 0, 10);
    d->legacy->glMatrixMode(GL_MODELVIEW);
}

void GLPictureRenderer::paint(const QSize& area)
{
    if (!d->legacy)
        return;
    bool newPicture = false;
    {
        QMutexLocker locker(&d->lock);
        d->lastFraming
            = GLPictureRendererPrivate::Framing{area, d->aspectRatio, d->scaleToFit, d->borderColour.isValid()};
        if (d->pictureWaiting) {
            d->drawn = d->picture;
            d->drawnField = d->pictureField;
            d->drawnLayout = d->pictureLayout;
            d->drawnHeld = d->pictureHeld;
            d->pictureWaiting = false;
            newPicture = true;
        }
    }
    newPicture = newPicture || d->uploadAgain;
    QOpenGLFunctions& f = d->functions;
    QOpenGLFunctions_2_0* gl = d->legacy;
    const int areaW = area.width();
    const int areaH = area.height();
    gl->glMatrixMode(GL_PROJECTION);
    gl->glLoadIdentity();
    gl->glOrtho(-(areaW / 2), areaW / 2, -(areaH / 2), areaH / 2, 0, 10);
    gl->glMatrixMode(GL_MODELVIEW);
    gl->glLoadIdentity();

    const Media::Picture picture = d->drawn.picture();
    const bool bordered = !picture.isNull() && d->borderColour.isValid();
    const QSize drawnSize
        = glPlayerDrawnSize(d->shownSize(picture, d->drawnField, d->drawnLayout, area), area, bordered);
    const int w = drawnSize.width();
    const int h = drawnSize.height();
    // Margins and border stay in the framebuffer from paint to paint; the picture's quad covers
    // everything else, so only a change of layout clears and redraws them.
    const GLPictureRendererPrivate::Surround surround{area, picture.isNull() ? QSize() : QSize(w, h),
                                                      bordered ? d->borderColour : QColor()};
    const bool redrawSurround = !d->surroundValid || !(surround == d->surround);
    if (redrawSurround) {
        d->surround = surround;
        d->surroundValid = true;
    }
    if (redrawSurround && !bordered) {
        f.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        f.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (redrawSurround) {
        // The margins are the area outside the picture's rectangle and one a pixel larger on each side,
        // the border the frame between the two: thin clears around the picture, which its quad covers.
        // A clear of the whole area would write every pixel twice (llvmpipe fills each one).
        const QPair<int, int> outerX = glPlayerCoveredPixels(-(w + 2) / 2, (w + 2) / 2, areaW);
        const QPair<int, int> outerY = glPlayerCoveredPixels(-(h + 2) / 2, (h + 2) / 2, areaH);
        const QPair<int, int> innerX = glPlayerCoveredPixels(-w / 2, w / 2, areaW);
        const QPair<int, int> innerY = glPlayerCoveredPixels(-h / 2, h / 2, areaH);
        f.glEnable(GL_SCISSOR_TEST);
        const auto clearPixels = [&f](int left, int right, int bottom, int top) {
            if (right <= left || top <= bottom)
                return;
            f.glScissor(left, bottom, right - left, top - bottom);
            f.glClear(GL_COLOR_BUFFER_BIT);
        };
        f.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        clearPixels(0, areaW, 0, outerY.first);
        clearPixels(0, areaW, outerY.second, areaH);
        clearPixels(0, outerX.first, outerY.first, outerY.second);
        clearPixels(outerX.second, areaW, outerY.first, outerY.second);
        f.glClearColor(GLfloat(d->borderColour.redF()), GLfloat(d->borderColour.greenF()),
                       GLfloat(d->borderColour.blueF()), 1.0f);
        clearPixels(outerX.first, outerX.second, outerY.first, innerY.first);
        clearPixels(outerX.first, outerX.second, innerY.second, outerY.second);
        clearPixels(outerX.first, innerX.first, innerY.first, innerY.second);
        clearPixels(innerX.second, outerX.second, innerY.first, innerY.second);
        f.glDisable(GL_SCISSOR_TEST);
    }

    if (newPicture && !picture.isNull())
        d->upload(picture, d->drawnField, h);
    d->uploadAgain = false;

    // A texture of RGB is drawn as it is: one texture fetch a pixel, which llvmpipe draws on its
    // fast path for plain copies and axis-aligned scaling.
    const bool yuvShader = d->useShaders && d->program && !d->textureRgb;
    QOpenGLShaderProgram* const plain = d->useShaders && d->textureRgb ? d->plainProgram.get() : nullptr;
    if (plain) {
        plain->bind();
        plain->setUniformValue("Texture0", 0);
    } else if (yuvShader) {
        d->program->bind();
        d->program->setUniformValue(d->uniformR, d->r);
        d->program->setUniformValue(d->uniformG, d->g);
        d->program->setUniformValue(d->uniformB, d->b);
        d->program->setUniformValue(d->uniformBrightness, d->brightness);
        // The fixed-point factors over 1024 of the media library's conversions, the black level and
        // chroma centre folded into the constant terms: studio levels truncated, full levels rounded.
        const Media::YcbcrFactors& k = Media::ycbcrFactors(d->textureCoding);
        const int luma = k.rounding - k.luma * k.black;
        d->program->setUniformValue(d->uniformLuma, float(k.luma));
        d->program->setUniformValue(d->uniformChroma,
                                    QVector4D(float(k.rCr), float(k.gCb), float(k.gCr), float(k.bCb)));
        d->program->setUniformValue(
            d->uniformOffsets,
            QVector3D(float(luma - 128 * k.rCr), float(luma - 128 * (k.gCb + k.gCr)), float(luma - 128 * k.bCb)));
        d->program->setUniformValue("Texture0", 0);
    } else {
        gl->glColor3f(1.0f, 1.0f, 1.0f);
        f.glEnable(GL_TEXTURE_2D);
    }
    if (!picture.isNull()) {
        f.glBindTexture(GL_TEXTURE_2D, d->texture);
        // Drawn at the texture's own size (within a pixel) each pixel is one texel: the nearest needs
        // no filtering; any other size is filtered.
        const QSize& texture = d->textureSize;
        const GLint filter = qAbs(texture.width() - w) <= 1 && qAbs(texture.height() - h) <= 1 ? GL_NEAREST : GL_LINEAR;
        if (filter != d->textureFilter) {
            f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            f.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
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
        const QSize layout = d->layoutSize(picture, d->drawnField, d->drawnLayout);
        if (d->drawnSizeHint)
            d->drawnSizeHint->setDrawnSize(layout, d->drawnSize);
        if (!d->drawnLayout.isEmpty())
            d->ownDrawnSize.setDrawnSize(layout, d->drawnSize);
    }
    if (plain)
        plain->release();
    else if (yuvShader)
        d->program->release();
    if (!d->framebufferKept)
        d->surroundValid = false;
}

bool GLPictureRenderer::rebuildProgram()
{
    if (!d->useShaders)
        return false;
    d->program.reset();
    d->buildProgram();
    return true;
}

void GLPictureRenderer::setFramebufferKept(bool kept)
{
    d->framebufferKept = kept;
    d->surroundValid = d->surroundValid && kept;
}

void GLPictureRenderer::release()
{
    d->program.reset();
    d->plainProgram.reset();
    if (d->texture && d->legacy)
        d->functions.glDeleteTextures(1, &d->texture);
    d->texture = 0;
}
