#pragma once

#include "media/encoding/Encoding.h"
#include "media/reader/container/Container.h"
#include "media/reader/mxf/Key.h"
#include "media/time/FrameRate.h"
#include "media/time/Timecode.h"

#include <memory>
#include <vector>

class QIODevice;

namespace Mxf {
class DescriptorRecords;
class DetailsReader;
class File;
class Index;
class PacketReader;
} // namespace Mxf

namespace Media {

class IndexedMxfStream;
class MxfAudioStream;
class MxfDataStream;
class MxfVideoStream;

// What the MXF operational patterns share: the header metadata, the index or an unindexed
// packet reader, the video encoding, frame rate, start offset and timecode, and the answers of the
// container interface. A pattern class supplies the index mode, the unindexed reader and the
// streams.
class MxfContainer : public Container
{
public:
    // Takes the opened primary device over.
    MxfContainer(MediaFileSet fileSet, std::unique_ptr<QIODevice> device);
    ~MxfContainer() override;

    bool initialize() override;
    // A file over the device that the opener read already (its pattern): the first initialize
    // reads on through it instead of reading the file's start again.
    void takeOpenedFile(std::unique_ptr<Mxf::File> file);
    int videoStreamCount() override { return int(m_videoStreams.size()); }
    int audioStreamCount() override { return int(m_audioStreams.size()); }
    int dataStreamCount() override { return int(m_dataStreams.size()); }
    VideoStream* videoStream(int index) override;
    AudioStream* audioStream(int index) override;
    DataStream* dataStream(int index) override;
    int frameCount() override;
    int pos() override;
    bool seek(int frame) override;
    bool seekAudio(qint64 sample) override;
    Encoding encoding() override { return m_encoding; }
    AudioEncoding audioEncoding() override;
    FrameRate frameRate() override { return m_frameRate; }
    QString clipName() override { return m_materialPackageName; }
    QString tapeName() override { return m_sourcePackageName; }
    QString comment() override { return QString(); }
    QDateTime creationDate() override { return m_creationTime; }
    QDateTime modificationDate() override { return m_modificationTime; }
    Timecode startTimecode() override { return m_startTimecode; }
    std::optional<AspectRatio> displayAspectRatio() override { return m_displayAspectRatio; }
    std::optional<int> gopStartToDecode(int frame) override;
    int gopStartAtOrAfter(int frame) override;
    QVariantMap metadata() override { return m_taggedValues; }
    void setUseStartOffset(bool use) override { m_applyStartOffset = use; }
    std::optional<VideoDescriptor> videoDescriptor(int index) override;
    std::optional<AudioDescriptor> audioDescriptor(int index) override;

protected:
    // The primary file as warnings name it.
    QString sourceName() const;
    virtual void createVideoStream(int component, const Mxf::DetailsReader& details);
    // The video stream class of the pattern and encoding, over the container's packet reader.
    virtual std::unique_ptr<MxfVideoStream> makeVideoStream(int component);
    virtual std::unique_ptr<Mxf::Index> createIndex(Mxf::File* file) = 0;
    virtual std::unique_ptr<Mxf::PacketReader> createDumbPacketReader(const Mxf::DetailsReader& details,
                                                                      QIODevice* device)
        = 0;
    virtual void initVideoStreams(const Mxf::DetailsReader& details) = 0;
    virtual void initAudioStreams(const Mxf::DetailsReader& details) = 0;
    virtual void initDataStreams(const Mxf::DetailsReader& details) = 0;
    // The element key of a component, for finding its track; the null key where the packet reader
    // knows none.
    virtual Mxf::Key elementKey(int component);

    bool openIndex(const Mxf::DetailsReader& details);
    // False for a rate with a zero or negative numerator or denominator.
    bool setFrameRate(const Mxf::DetailsReader& details, int numerator, int denominator);
    // Whether a stream starting at edit unit `offset` of the essence keeps a frame count: false,
    // with the reason kept for initialize() to fail with, for one no frame count holds.
    bool acceptStartOffset(qint64 offset, int component);
    void addAudioStream(std::unique_ptr<MxfAudioStream> stream);
    void addDataStream(std::unique_ptr<MxfDataStream> stream);
    Mxf::PacketReader* packetReader() const { return m_packetReader.get(); }
    qint64 startOffset() const { return m_startOffset; }
    QIODevice* device() const { return m_device.get(); }

private:
    MxfVideoStream* firstVideoStream() const;
    void makeDescriptorRecords();

    // Declared in the order that destroys streams before the reader, the reader before the index,
    // the index before the file and the file before the device.
    std::unique_ptr<QIODevice> m_device;
    std::unique_ptr<Mxf::File> m_file;
    std::unique_ptr<Mxf::File> m_openedFile;
    std::unique_ptr<Mxf::Index> m_index;
    std::unique_ptr<Mxf::PacketReader> m_packetReader;
    std::vector<std::unique_ptr<MxfVideoStream>> m_videoStreams;
    std::vector<std::unique_ptr<MxfAudioStream>> m_audioStreams;
    std::vector<std::unique_ptr<MxfDataStream>> m_dataStreams;
    Encoding m_encoding;
    FrameRate m_frameRate = FrameRate(-1, -1, false);
    QString m_materialPackageName;
    QString m_sourcePackageName;
    QDateTime m_creationTime;
    QDateTime m_modificationTime;
    qint64 m_startOffset = 0;
    Timecode m_startTimecode;
    QVariantMap m_taggedValues;
    std::optional<AspectRatio> m_displayAspectRatio;
    // The descriptor records are made from these on first use.
    std::unique_ptr<Mxf::DescriptorRecords> m_descriptorSources;
    bool m_hasVideoDescriptor = false;
    QList<VideoDescriptor> m_videoDescriptors;
    QList<AudioDescriptor> m_audioDescriptors;
    bool m_applyStartOffset = true;
    // Why a stream's start offset was refused; empty while none was.
    QString m_startOffsetRefusal;
};

// The container of an MXF file set, chosen by the operational pattern of its primary file; none
// when the primary file does not open.
std::unique_ptr<Container> createMxfContainer(const MediaFileSet& fileSet);

} // namespace Media
