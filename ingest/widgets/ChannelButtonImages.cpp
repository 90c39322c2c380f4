/*
 * Loads the button artwork from the compiled-in resources and layers it into finished pictures.
 * The constructor fills lists whose indexes carry meaning: number minus one, position, colour or
 * icon. A request packs the state into an integer key, and a key not seen before makes compose()
 * pick the pieces and draw them onto one canvas. A piece that fails to load stays in its list as a
 * null image, so the indexes of the others still hold.
 */
#include "ingest/widgets/ChannelButtonImages.h"

#include "ingest/IngestLogging.h"

#include <QtGui/QPainter>

// Outside any namespace, as Qt's resource initialiser must be.
static void initChannelButtonResources()
{
    Q_INIT_RESOURCE(channels);
}

namespace {

// The values index m_bases and m_icons, so their order must match the name lists in the
// constructor.
enum BaseColour { Red, Green, Amber, Black, Purple };
enum Icon { Current, Available, Unavailable, RecordingIcon, PlayingIcon, InUse };

QImage loadChannelPiece(const QString& path)
{
    QImage image(path);
    if (image.isNull())
        qCWarning(Ingest::lcChannel).noquote() << "missing channel button resource:" << path;
    return image;
}

// Two digits from single-digit pictures: the tens 4 pixels to the left, the units 4 to the right.
QImage twoDigitImage(const QImage& tens, const QImage& units)
{
    // The canvas takes the size of the tens picture, so whatever the shifts push past its edges is
    // clipped.
    QImage result(tens.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.drawImage(-4, 0, tens);
    painter.drawImage(4, 0, units);
    return result;
}

} // namespace

ChannelButtonImages& ChannelButtonImages::instance()
{
    static ChannelButtonImages images;
    return images;
}

ChannelButtonImages::ChannelButtonImages()
{
    // Must come before the first load: resources linked in from a static library are not
    // registered by themselves.
    initChannelButtonResources();
    for (int n = 1; n <= maxNumber; ++n) {
        const QString plain = QStringLiteral(":/channels/%1").arg(n);
        // Probed directly, because loadChannelPiece() would warn about a picture that can be drawn
        // from digits instead.
        if (!QImage(plain).isNull()) {
            m_numbers.append(loadChannelPiece(plain));
            m_numbersLit.append(loadChannelPiece(plain + QStringLiteral("_on")));
            m_numbersDisabled.append(loadChannelPiece(plain + QStringLiteral("_disabled")));
            continue;
        }
        // Numbers past the artwork's are drawn from its digits, as designed: only a digit that is missing
        // too is worth a warning. A units digit 0 has no picture.
        const int tens = n / 10 - 1;
        // Both are list indexes, one below the digit: 14 gives tens 0 and units 3, the pictures of
        // 1 and 4. For 10 the units index is -1, for which value() returns a null image.
        const int units = n % 10 - 1;
        if (m_numbers.value(tens).isNull() || m_numbers.value(units).isNull())
            qCWarning(Ingest::lcChannel).noquote() << "missing channel button resource:" << plain;
        else
            qCDebug(Ingest::lcChannel).noquote() << "ChannelButtonImages: number" << n << "drawn from its digits";
        // Appends even when a digit is missing, which keeps number n at index n - 1 in the three
        // lists.
        for (QVector<QImage>* list : {&m_numbers, &m_numbersLit, &m_numbersDisabled})
            list->append(twoDigitImage(list->value(tens), list->value(units)));
    }
    const QStringList colours{QStringLiteral("red"), QStringLiteral("green"), QStringLiteral("amber"),
                              QStringLiteral("black"), QStringLiteral("purple")};
    m_bases.resize(colours.size());
    // Same order as ChannelButton's Left, Middle and Right, whose values index these lists.
    for (const QString& position : {QStringLiteral("left"), QStringLiteral("mid"), QStringLiteral("right")}) {
        m_tops.append(loadChannelPiece(QStringLiteral(":/channels/btn_%1").arg(position)));
        m_topsLit.append(loadChannelPiece(QStringLiteral(":/channels/btn_%1_on").arg(position)));
        for (int c = 0; c < colours.size(); ++c)
            m_bases[c].append(
                loadChannelPiece(QStringLiteral(":/channels/btn_base_%1_%2").arg(position, colours.at(c))));
    }
    for (const char* icon : {"current", "available", "unavailable", "recording", "playing", "inuse"})
        m_icons.append(loadChannelPiece(QStringLiteral(":/channels/%1").arg(QLatin1String(icon))));
}

QImage ChannelButtonImages::numberImage(int number, bool enabled, bool checked) const
{
    // Out of range gives a null image, which compose() leaves out. Below, disabled takes
    // precedence over checked.
    if (number < 1 || number > maxNumber)
        return QImage();
    if (!enabled)
        return m_numbersDisabled.value(number - 1);
    return checked ? m_numbersLit.value(number - 1) : m_numbers.value(number - 1);
}

QImage ChannelButtonImages::compose(const State& state) const
{
    const QImage number = numberImage(state.number, state.enabled, state.checked);
    // These defaults stand for a disabled button that is not in use. When enabled, playing wins
    // over recording and recording over checked, so a channel doing both shows purple with the
    // playing icon.
    BaseColour colour = Black;
    Icon icon = Unavailable;
    if (state.enabled) {
        if (state.playing) {
            colour = Purple;
            icon = PlayingIcon;
        } else if (state.recording) {
            colour = Red;
            icon = RecordingIcon;
        } else if (state.checked) {
            colour = Green;
            icon = Current;
        } else {
            icon = Available;
        }
    } else if (state.inUse) {
        colour = Amber;
        icon = InUse;
    }
    const QImage top = (state.checked ? m_topsLit : m_tops).value(state.position);
    const QImage base = m_bases.at(colour).value(state.position);
    const QImage& badge = m_icons.at(icon);

    QImage canvas(top.width(), top.height() + base.height(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    // Without a top piece the canvas has no width and is null, and a painter cannot draw on it.
    if (canvas.isNull())
        return canvas;
    QPainter painter(&canvas);
    painter.drawImage(0, 0, top);
    painter.drawImage(0, top.height(), base);
    if (!number.isNull())
        painter.drawImage((top.width() - number.width()) / 2, (top.height() - number.height()) / 2, number);
    // Centres the icon within the base strip: with a 60 pixel wide base and a 20 pixel wide icon,
    // x is 20.
    painter.drawImage((base.width() - badge.width()) / 2, top.height() + (base.height() - badge.height()) / 2, badge);
    return canvas;
}

QImage ChannelButtonImages::image(const State& state)
{
    // The five flags take the bits below 32, position those from 64 and number those from 256, so
    // keys stay distinct while position is 0 to 3. Number 3, position 1, enabled and checked gives
    // 768 + 64 + 8 + 2 = 842.
    const uint key = uint(state.number) * 256 + uint(state.position) * 64 + (state.playing ? 16 : 0)
        + (state.enabled ? 8 : 0) + (state.recording ? 4 : 0) + (state.checked ? 2 : 0) + (state.inUse ? 1 : 0);
    auto found = m_cache.constFind(key);
    if (found == m_cache.constEnd())
        found = m_cache.insert(key, compose(state));
    return found.value();
}
