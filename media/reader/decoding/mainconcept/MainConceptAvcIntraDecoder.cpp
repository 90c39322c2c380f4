/*
 * Starts and feeds an H.264 stream whose parameter sets (SPS and PPS) may travel in the packets or
 * be absent from them. Start-up searches the head of each packet; once too many have lacked them,
 * it falls back to a stock header from the embedded resources, picked by frame rate and encoding.
 * Whichever header is found stays in m_parameterSetHeader, and m_headerSent tells whether the kit
 * has had it since the last seek. A seek clears that flag, so the next decodeSomeData sends the
 * header again ahead of its packet.
 */
#include "media/reader/decoding/mainconcept/MainConceptAvcIntraDecoder.h"

#include "core/util/Exceptions.h"
#include "media/reader/decoding/mainconcept/H264NalReader.h"
#include "media/reader/decoding/mainconcept/MainConceptLogging.h"

#include <QtCore/QFile>

#include <utility>

// The stock headers live in the media library, a static library: its resources are registered
// by hand, and only from outside any namespace.
static void registerAvcIntraHeaderResources()
{
    Q_INIT_RESOURCE(AvcIntraHeaders);
}

namespace Media {

namespace {

// Both the span searched for parameter sets and the least packet length that is searched: a
// 511-byte packet counts as one without them.
constexpr int avcIntraHeaderBytes = 512;
constexpr unsigned int maxPacketsWithoutParameterSets = 20;

// File name prefixes of the stock headers; several encodings share one. The list is built on the
// first call, so Encoding's functions are not run during static initialisation.
const QList<std::pair<Encoding, QString>>& avcIntraHeaderPrefixes()
{
    static const QList<std::pair<Encoding, QString>> prefixes = {
        {Encoding::avc50_1080i(), QStringLiteral("50-1080i")},
        {Encoding::avc50_1080p(), QStringLiteral("50-1080p")},
        {Encoding::xavclong50_1080i(), QStringLiteral("50-1080i")},
        {Encoding::xavclong50_1080p(), QStringLiteral("50-1080p")},
        {Encoding::avc50_720p(), QStringLiteral("50-720p")},
        {Encoding::avc100_1080i(), QStringLiteral("100-1080i")},
        {Encoding::avc100_1080p(), QStringLiteral("100-1080p")},
        {Encoding::avc100_720p(), QStringLiteral("100-720p")},
        {Encoding::avcHigh(), QStringLiteral("xavc")},
        {Encoding::avcLongHigh(), QStringLiteral("xavc")},
        {Encoding::avcHigh444(), QStringLiteral("avci444")},
    };
    return prefixes;
}

} // namespace

MainConceptAvcIntraDecoder::MainConceptAvcIntraDecoder(const Encoding& encoding, const FrameRate& frameRate)
    : MainConceptH264DecoderBase(QStringLiteral("MainConceptAvcIntraDecoder"), encoding)
    , m_frameRate(frameRate)
{
    registerAvcIntraHeaderResources();
}

MainConceptAvcIntraDecoder::~MainConceptAvcIntraDecoder() = default;

// The three long encodings get 0x10, the others 0. This choice is separate from the prefix table:
// avcHigh and avcLongHigh share "xavc" there but differ here.
unsigned int MainConceptAvcIntraDecoder::parseOptions()
{
    const Encoding& encoding = outputEncoding();
    const bool longGop = encoding == Encoding::xavclong50_1080i() || encoding == Encoding::xavclong50_1080p()
        || encoding == Encoding::avcLongHigh();
    return longGop ? 0x10 : 0;
}

// Returns the result of feed. The byte counts are discarded, so header bytes are not reported as
// taken from the caller's packet.
int MainConceptAvcIntraDecoder::feedHeader()
{
    // The header stays in m_parameterSetHeader while the kit reads it; the section only refers to it.
    const Mem::BlockPtr block = Mem::Block::fromData(m_parameterSetHeader.data(), m_parameterSetHeader.size());
    const Mem::Section header(block);
    int consumed = 0;
    int dropped = 0;
    return feed(header, consumed, dropped);
}

// A packet without parameter sets is reported as wholly used though none of it reaches the kit, so
// the caller moves on to the next one. A packet that has them is fed at once, and bytesUsed is
// then what feed consumed.
int MainConceptAvcIntraDecoder::initializeWithData(const Mem::Section& packet, int& bytesUsed)
{
    try {
        const int length = packet.length();
        if (length >= avcIntraHeaderBytes && containsSpsAndPps(packet.left(avcIntraHeaderBytes).toByteArray())) {
            int dropped = 0;
            bytesUsed = 0;
            feed(packet, bytesUsed, dropped);
            // The result of feed is not looked at: what decides is whether the kit has now seen
            // parameter sets.
            if (!parameterSetsSeen()) {
                qCWarning(lcDecoder) << "MainConceptAvcIntraDecoder::initializeWithData: Found SPS/PPS on frame but "
                                        "decoder was unable to parse it";
                return InitFailed;
            }
            // A copy: the packet's bytes go when the caller lets the packet go, and the header is sent
            // again after every seek. Only its parameter sets: a unit cut at the 512th byte (an
            // encoder's long SEI) sent alone before a picture made the decoder lose that picture.
            const QByteArray header = parameterSetPrefix(packet.left(avcIntraHeaderBytes).toByteArray());
            m_parameterSetHeader = QByteArray(header.constData(), header.size());
            // The kit got these sets inside the packet itself, so decodeSomeData need not send
            // them before the next seek.
            m_headerSent = true;
            return InitReady;
        }
        ++m_packetsWithoutParameterSets;
        bytesUsed = length;
        // Packets 1 to 20 without parameter sets ask for more data; the 21st goes on to the stock
        // header.
        if (m_packetsWithoutParameterSets <= maxPacketsWithoutParameterSets)
            return InitNeedsData;
        qCWarning(lcDecoder) << "MainConceptAvcIntraDecoder::initializeWithData: unable to find the SPS/PPS headers "
                                "after "
                             << maxPacketsWithoutParameterSets << " tries.";
        qCWarning(lcDecoder) << "Trying to use stock headers";
        m_parameterSetHeader = getSPSPPSHeader(m_frameRate, outputEncoding());
        // With no stock header, start-up stays open: the count remains above the limit, so each
        // further packet lacking the sets tries the lookup again, and one carrying them can still
        // start the decoder.
        if (m_parameterSetHeader.isEmpty())
            return InitNeedsData;
        feedHeader();
        if (!parameterSetsSeen()) {
            qCWarning(lcDecoder)
                << "MainConceptAvcIntraDecoder::initializeWithData: Unable to initialized AVCIntra decoder with stock "
                   "headers";
            return InitFailed;
        }
        m_headerSent = true;
        return InitReady;
    } catch (const Exceptions::QuarnError& error) {
        qCWarning(lcDecoder).noquote() << "MainConceptAvcIntraDecoder::initializeWithData:" << error.message();
        return InitFailed;
    }
}

int MainConceptAvcIntraDecoder::decodeSomeData(const Mem::Section& packet, int& consumed, int& dropped)
{
    consumed = 0;
    dropped = 0;
    try {
        if (!m_parameterSetHeader.isEmpty() && !m_headerSent) {
            const int result = feedHeader();
            // Set before the result is checked, so a header refused with DecodeError is not
            // retried until the next seek. An exception from feedHeader skips this line, and the
            // next call sends the header again.
            m_headerSent = true;
            if (result == DecodeError)
                return DecodeError;
        }
        return feed(packet, consumed, dropped);
    } catch (const Exceptions::QuarnError& error) {
        qCWarning(lcDecoder).noquote() << "MainConceptAvcIntraDecoder::decodeSomeData:" << error.message();
        return DecodeError;
    }
}

// Clears the flag but keeps the header bytes, which are needed for sending it again.
void MainConceptAvcIntraDecoder::notifySeeked()
{
    MainConceptH264DecoderBase::notifySeeked();
    m_headerSent = false;
}

// Gives an empty array when no name fits, the resource cannot be opened or it holds nothing;
// initializeWithData takes that as having no stock header.
QByteArray MainConceptAvcIntraDecoder::getSPSPPSHeader(const FrameRate& rate, const Encoding& encoding)
{
    const QString name = resourceSPSName(rate, encoding);
    if (name.isEmpty()) {
        qCWarning(lcDecoder) << "MainConceptAvcIntraDecoder::getSPSPPSHeader: Unable to resolve resource name for rate "
                             << rate << " and encoding " << encoding;
        return QByteArray();
    }
    registerAvcIntraHeaderResources();
    QFile file(QStringLiteral(":/avc-intra-headers/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcDecoder) << "MainConceptAvcIntraDecoder::getStockSPSPPSHeader: failed to open initdata resource:"
                             << file.fileName();
        return QByteArray();
    }
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        qCWarning(lcDecoder) << "MainConceptAvcIntraDecoder::getSPSPPSHeader: resource file was empty for rate " << rate
                             << " and encoding " << encoding;
    return bytes;
}

// Joins prefix, rate and ".bin": avc100_1080i at a rounded rate of 25 gives "100-1080i25.bin". A
// rounded 24 is spelled "23976" in the name. An unlisted rate or encoding gives an empty string.
QString MainConceptAvcIntraDecoder::resourceSPSName(const FrameRate& rate, const Encoding& encoding)
{
    QString rateText;
    switch (rate.roundedFps()) {
    case 24:
        rateText = QStringLiteral("23976");
        break;
    case 25:
    case 30:
    case 50:
    case 60:
        rateText = QString::number(rate.roundedFps());
        break;
    default:
        qCWarning(lcDecoder) << "MainConceptAvcIntraDecoder::resourceSPSName: unhandled rate";
        return QString();
    }
    const QString prefix = resNameForEncoding(encoding);
    if (prefix.isEmpty())
        return QString();
    return prefix + rateText + QStringLiteral(".bin");
}

QString MainConceptAvcIntraDecoder::resNameForEncoding(const Encoding& encoding)
{
    for (const auto& [known, prefix] : avcIntraHeaderPrefixes()) {
        if (known == encoding)
            return prefix;
    }
    // Refused rather than fatal: the encoding may come from a file that names the wrong family.
    qCWarning(lcDecoder).noquote() << "MainConceptAvcIntraDecoder::resNameForEncoding: resource missing for "
                                   << encoding.internalName();
    return QString();
}

} // namespace Media
