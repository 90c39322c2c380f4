// The file-ingest queue of a file channel in a window of its own, with no cluster (see QueueDemo): drag
// a demo clip from the list onto the queue, press Record, and the copy lands in the media folder.
//   rizive-queue-window [--media DIR] [--screenshot FILE]
// --media names the demo media space's folder (a temporary one by default; its path is printed).
// --screenshot runs that road by itself (the first demo clip dropped, Record pressed), saves the window
// once the job is complete and quits; the exit status says whether it got there.

#include "assets/user/CurrentUser.h"
#include "ingest/queue/FileQueue.h"
#include "ingest/queue/FileQueueProxyModel.h"
#include "testing/shell/QueueDemo.h"
#include "widgets/style/CorvanelStyle.h"

#include <QtCore/QCommandLineParser>
#include <QtCore/QElapsedTimer>
#include <QtCore/QMimeData>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableView>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int queueWindowRoadMs = 300000;

// Drops the first demo clip on the queue as a drag would, presses Record once its job awaits transfer,
// and calls done(true) when every row of the demo user's new job reads "Complete".
void runQueueWindowRoad(Testing::QueueDemo& demo, const std::function<void(bool)>& done)
{
    auto* table = demo.queue()->findChild<QTableView*>(QStringLiteral("jobTableView"));
    auto* record = demo.queue()->findChild<QPushButton*>(QStringLiteral("transfer"));
    QListWidget* clips = demo.clipList();
    auto* timer = new QTimer(&demo);
    auto* elapsed = new QElapsedTimer;
    elapsed->start();
    // Three stages: waiting for the table, for the new row to await transfer, for it to complete.
    auto stage = std::make_shared<int>(0);
    auto rowsBefore = std::make_shared<int>(0);
    auto completeBefore = std::make_shared<int>(0);
    auto awaitingBefore = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, &demo, [=] {
        auto* proxy = table ? qobject_cast<Ingest::FileQueueProxyModel*>(table->model()) : nullptr;
        auto statusCount = [proxy](const QString& text) {
            int count = 0;
            for (int row = 0; proxy && row < proxy->rowCount(); ++row)
                count += proxy->index(row, 0).data().toString() == text ? 1 : 0;
            return count;
        };
        const bool late = elapsed->elapsed() > queueWindowRoadMs;
        if (late || !record || clips->count() == 0) {
            timer->stop();
            delete elapsed;
            done(false);
            return;
        }
        if (*stage == 0 && proxy && proxy->rowCount() >= 3) {
            *rowsBefore = proxy->rowCount();
            *completeBefore = statusCount(QStringLiteral("Complete"));
            *awaitingBefore = statusCount(QStringLiteral("Awaiting transfer"));
            clips->setCurrentRow(0);
            std::unique_ptr<QMimeData> mime(clips->model()->mimeData({clips->model()->index(0, 0)}));
            if (!proxy->dropMimeData(mime.get(), Qt::CopyAction, -1, -1, QModelIndex())) {
                timer->stop();
                delete elapsed;
                done(false);
                return;
            }
            *stage = 1;
        } else if (*stage == 1 && proxy && proxy->rowCount() == *rowsBefore + 1
                   && statusCount(QStringLiteral("Awaiting transfer")) == *awaitingBefore + 1 && record->isEnabled()) {
            record->click();
            *stage = 2;
        } else if (*stage == 2 && statusCount(QStringLiteral("Complete")) == *completeBefore + 1) {
            timer->stop();
            delete elapsed;
            done(true);
        }
    });
    timer->start(100);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption media(QStringLiteral("media"), QStringLiteral("The demo media space's folder."),
                                   QStringLiteral("DIR"));
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Run the demo road, save the window and quit."),
                                        QStringLiteral("FILE"));
    parser.addOption(media);
    parser.addOption(screenshot);
    parser.process(app);
    // The program's look: the table's white texts are meant for its dark rows.
    CorvanelStyle::installOnApplication();

    Assets::CurrentUser::setCredentials(QStringLiteral("demo"), QStringLiteral("demo"));
    QTemporaryDir temporary;
    const QString folder = parser.isSet(media) ? parser.value(media) : temporary.filePath(QStringLiteral("media"));
    int result = 0;
    {
        Testing::QueueDemo demo;
        QString error;
        if (!demo.start(folder, &error)) {
            std::fprintf(stderr, "rizive-queue-window: %s\n", qPrintable(error));
            return 1;
        }
        std::printf("rizive-queue-window: copies of ingested clips go to %s\n", qPrintable(demo.mediaFolder()));
        std::fflush(stdout);
        demo.resize(1300, 460);
        demo.show();
        if (parser.isSet(screenshot)) {
            const QString file = parser.value(screenshot);
            runQueueWindowRoad(demo, [&demo, file](bool completed) {
                if (!completed)
                    std::fprintf(stderr, "rizive-queue-window: the demo job did not complete\n");
                const bool saved = demo.grab().save(file);
                QApplication::exit(completed && saved ? 0 : 1);
            });
        }
        result = app.exec();
    }
    return result;
}
