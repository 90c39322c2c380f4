#pragma once

#include "media/reader/scan/IMetadataProvider.h"
#include "records/clip/ClipData.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInMetadataService.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QMutex>

#include <functional>
#include <optional>

namespace AssetsTest {

// The asset register with its generator, and a stand-in metadata service that the process-wide
// metadata client talks to, for the lifetime of the fixture. Retry pauses are skipped.
class Fixture
{
public:
    Fixture();
    ~Fixture();
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    // Requests with this method whose path (without query) is the given one.
    int count(const QByteArray& method, const QString& path) const;
    // The JSON body of the last such request; empty when there was none.
    QVariantMap lastBody(const QByteArray& method, const QString& path) const;
    // Lets the generator finish what is queued and running.
    bool waitForGenerator(int timeoutMs = 20000);
    // Gives this thread's database connection (and later threads') the test server; false, with the
    // test skipped or failed under CI, without one.
    bool useDatabase();
    // Answers GET "/clips/<id>" with the record.
    void serveClip(const Quarn::ClipData& record);

    Testing::StandInMetadataService standIn;

private:
    std::function<void(int)> m_previousSleep;
    std::optional<Testing::ServicePlacement> m_metadataPlacement;
    std::optional<Testing::ServicePlacement> m_filesPlacement;
};

// 25 frames a second, without drop frames.
Media::FrameRate rate25();
// A timecode at 25 frames a second.
Media::Timecode tc(int hours, int minutes, int seconds, int frames);

// A clip record of the id with one video essence of 25 fps from 10:00:00:00, the length in frames,
// an asset, metadata and capture with ids derived from the clip id.
Quarn::ClipData clipRecord(int clipId, int lengthFrames = 250, const QString& name = QString());

// A scan provider whose answers the test sets; counts the calls of each mode.
class TestScanner : public Media::IMetadataProvider
{
public:
    Media::FileMetadata metadata(MediaFileSet files, int scanMode) override;

    void setAnswer(std::function<Media::FileMetadata(const MediaFileSet&, int)> answer);
    int calls(int mode) const;

private:
    mutable QMutex m_lock;
    std::function<Media::FileMetadata(const MediaFileSet&, int)> m_answer;
    QAtomicInt m_quickCalls;
    QAtomicInt m_fullCalls;
};

// Media information of one video stream of the frames at 25 fps, and audio streams of the channel counts.
Media::FileMetadata videoMetadata(const QUrl& file, int frames, const QList<int>& audioChannels = {});

} // namespace AssetsTest
