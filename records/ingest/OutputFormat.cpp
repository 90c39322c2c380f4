#include "records/ingest/OutputFormat.h"

#include "records/RecordsLogging.h"
#include "records/stream/StreamLists.h"

#include <QtCore/QDataStream>
#include <QtCore/QDebug>
#include <QtCore/QRegularExpression>

namespace Records::OutputFormatRegistration {
struct Registration
{
    Registration()
    {
        qRegisterMetaType<Ingest::OutputFormat>("Ingest::OutputFormat");
        qRegisterMetaTypeStreamOperators<Ingest::OutputFormat>("Ingest::OutputFormat");
    }
};
const Registration registration;
} // namespace Records::OutputFormatRegistration

namespace Ingest {

OutputFormat::OutputFormat()
    : m_audioEncoding(Media::AudioEncoding::unknown())
{}

OutputFormat OutputFormat::findIn(const QList<OutputFormat>& formats, const OutputFormat& wanted)
{
    for (const OutputFormat& format : formats) {
        if (format.sameFormat(wanted))
            return format;
    }
    for (const OutputFormat& format : formats) {
        if (format.m_name == wanted.m_name && format.m_displayName == wanted.m_displayName
            && format.m_wrapper == wanted.m_wrapper)
            return format;
    }
    return OutputFormat();
}

Media::FrameFormat OutputFormat::frameFormat() const
{
    Media::FrameFormat format;
    if (m_audioOnly) {
        format.setFrameSize(Media::FrameSize(0, 0));
        format.setDominance(Media::Dominance::Undefined);
        format.setPixelPacking(Media::PixelPacking(0));
    } else if (!m_videoEncoding.isNull()) {
        format.setFrameSize(m_videoEncoding.displaySize());
        const auto dominance = m_videoEncoding.dominance();
        format.setDominance(dominance ? *dominance : Media::Dominance::Undefined);
        format.setPixelPacking(m_videoEncoding.pixelPacking());
    }
    format.setFrameRate(m_frameRate);
    return format;
}

int OutputFormat::maxAudioChannels() const
{
    static const QRegularExpression ratio(QStringLiteral(".*[0-9]{1,2}:[0-9]{1,2}.*"));
    const bool mxf = m_wrapper == Wrapper::MXF || m_wrapper == Wrapper::MXFOpAtom;
    return mxf && ratio.match(m_name).hasMatch() ? 8 : 24;
}

namespace OutputFormatFilters {

template <typename Keep> QList<OutputFormat> filtered(const QList<OutputFormat>& formats, Keep keep)
{
    QList<OutputFormat> result;
    for (const OutputFormat& format : formats) {
        if (keep(format.frameFormat()))
            result.append(format);
    }
    return result;
}

} // namespace OutputFormatFilters

QList<OutputFormat> OutputFormat::filterUpToHeight(const QList<OutputFormat>& formats, int height)
{
    return OutputFormatFilters::filtered(formats, [height](const Media::FrameFormat& frame) {
        return frame.frameSize().isNull() || frame.frameSize().height() <= height;
    });
}

QList<OutputFormat> OutputFormat::filterFromHeight(const QList<OutputFormat>& formats, int height)
{
    return OutputFormatFilters::filtered(formats, [height](const Media::FrameFormat& frame) {
        return frame.frameSize().isNull() || frame.frameSize().height() >= height;
    });
}

QList<OutputFormat> OutputFormat::filterNotInterlaced(const QList<OutputFormat>& formats)
{
    return OutputFormatFilters::filtered(
        formats, [](const Media::FrameFormat& frame) { return !Media::isInterlaced(frame.dominance()); });
}

QList<OutputFormat> OutputFormat::filterNotProgressive(const QList<OutputFormat>& formats)
{
    return OutputFormatFilters::filtered(
        formats, [](const Media::FrameFormat& frame) { return !Media::isProgressiveScan(frame.dominance()); });
}

QDataStream& operator<<(QDataStream& stream, const OutputFormat& format)
{
    return stream << format.m_name << format.m_identifier << format.m_displayName << format.m_videoEncoding
                  << format.m_audioEncoding << format.m_frameRate << format.m_excludedFromFileIngest << format.m_visible
                  << format.m_requiresSpaceOption << format.m_audioOnly << format.m_offeredPerWrapper
                  << qint32(format.m_wrapper);
}

QDataStream& operator>>(QDataStream& stream, OutputFormat& format)
{
    qint32 wrapper = 0;
    for (QString* text : {&format.m_name, &format.m_identifier, &format.m_displayName})
        Records::StreamLists::readText(stream, *text, "Ingest::OutputFormat >>");
    stream >> format.m_videoEncoding >> format.m_audioEncoding >> format.m_frameRate >> format.m_excludedFromFileIngest
        >> format.m_visible >> format.m_requiresSpaceOption >> format.m_audioOnly >> format.m_offeredPerWrapper
        >> wrapper;
    format.m_wrapper = Wrapper(wrapper);
    if (!format.m_visible)
        qCDebug(Records::lcIngest) << "invisible:" << format.m_displayName;
    return stream;
}

} // namespace Ingest

QDebug operator<<(QDebug debug, const Ingest::OutputFormat& format)
{
    QDebugStateSaver saver(debug);
    debug << "OutputFormat:" << format.name() << wrapperDisplayName(format.wrapper()) << format.displayName()
          << format.frameRate().toFpsString() << format.identifier();
    return debug;
}
