// Filling the scheduling page's table with 10 000 scheduled jobs, one at a time as the server announces
// them: the job model behind the page's proxy (sorted by start date and requested start) in a table
// view, against a QStandardItemModel holding the same texts, one row at a time, behind a
// QSortFilterProxyModel sorted on the same column, in a view of its own. Both sides sort as they go
// and end with the view's first paint of rows. Times are processor time; rounds alternate between
// the sides and the medians are printed with their ratio (ours / standard). Target: at most 1.5.
//
//   scheduletable_bench [--jobs N] [--rounds R]

#include "ingest/jobs/JobPrivate.h"
#include "ingest/queue/JobModel.h"
#include "ingest/schedule/ScheduleJobModel.h"
#include "ingest/schedule/ScheduleProxyModel.h"
#include "records/ingest/JobRecord.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QSortFilterProxyModel>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTableView>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// A job holding a record as the server would have sent it, without a server.
class BenchScheduledJob : public Ingest::Job
{
public:
    explicit BenchScheduledJob(const Ingest::JobRecord& record)
        : Job(new Ingest::JobPrivate(this), nullptr)
    {
        implementation()->record = record;
    }
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values.at(values.size() / 2);
}

double processorMs(std::clock_t began)
{
    return double(std::clock() - began) * 1000 / CLOCKS_PER_SEC;
}

QList<Ingest::JobPtr> makeJobs(int count)
{
    const Media::FrameRate rate(25, 1, false);
    QList<Ingest::JobPtr> jobs;
    for (int i = 0; i < count; ++i) {
        Ingest::JobRecord record;
        record.setJobId(QUuid::createUuid());
        record.setUser(i % 3 == 0 ? QStringLiteral("someone") : QStringLiteral("demo"));
        record.setState(i % 4 == 0 ? JobPending : JobConfiguring);
        // Dates and starts out of order, as jobs created from several schedules arrive.
        const int minute = (i * 7919) % 1440;
        record.setRequestedStartTimecode(Media::Timecode(minute / 60, minute % 60, 0, 0, rate));
        record.setRequestedEndTimecode(Media::Timecode(minute / 60, minute % 60, 30, 0, rate));
        Ingest::ScheduleRecord schedule(QDate(2026, 6, 1).addDays((i * 31) % 90));
        record.setSchedule(schedule);
        Ingest::JobChannelRecord channel;
        channel.setChannelId(1);
        Ingest::ChannelSourceRecord source(QUuid::createUuid(), QStringLiteral("Camera %1").arg(i % 8 + 1),
                                           Ingest::TimecodeLtc, i % 16);
        Ingest::JobOutputData output;
        output.codec = QStringLiteral("XDCAM HD 50");
        output.container = Wrapper::MXFOp1a;
        output.clipName = QStringLiteral("Evening news, part %1").arg(i);
        Ingest::UploadDestination destination;
        destination.mediaSpaceName = QStringLiteral("News");
        destination.directory = QStringLiteral("evening/");
        output.locations = {destination};
        source.addOutput(output);
        channel.addSource(source);
        record.addChannel(channel);
        jobs.append(Ingest::JobPtr(new BenchScheduledJob(record)));
    }
    return jobs;
}

// Ours: the page's models in a view, filled one job at a time; the processor milliseconds.
double fillSchedule(const QList<Ingest::JobPtr>& jobs)
{
    const std::clock_t began = std::clock();
    {
        QTableView view;
        view.resize(900, 600);
        auto* proxy = new Ingest::ScheduleProxyModel(&view);
        auto* model = new Ingest::ScheduleJobModel;
        proxy->setJobModel(model);
        view.setModel(proxy);
        view.setSortingEnabled(true);
        view.sortByColumn(1, Qt::AscendingOrder);
        view.show();
        for (const Ingest::JobPtr& job : jobs)
            model->addJob(job);
        QApplication::processEvents();
        view.grab();
        if (proxy->rowCount() != jobs.size())
            std::fprintf(stderr, "schedule table holds %d rows\n", proxy->rowCount());
    }
    return processorMs(began);
}

// The standard model with the same texts (view columns of the page), the date column sorted by its
// date value and then the start's frame count, as the page's proxy sorts.
double fillStandard(const QList<QList<QVariant>>& texts, const QList<QPair<QDate, qint64>>& keys)
{
    const std::clock_t began = std::clock();
    {
        QTableView view;
        view.resize(900, 600);
        auto* model = new QStandardItemModel(0, texts.value(0).size(), &view);
        auto* proxy = new QSortFilterProxyModel(&view);
        proxy->setSourceModel(model);
        proxy->setSortRole(Qt::UserRole);
        view.setModel(proxy);
        view.setSortingEnabled(true);
        view.sortByColumn(1, Qt::AscendingOrder);
        view.show();
        for (int i = 0; i < texts.size(); ++i) {
            QList<QStandardItem*> row;
            for (const QVariant& text : texts.at(i))
                row.append(new QStandardItem(text.toString()));
            // One sortable key holding date and start together.
            row[1]->setData(keys.at(i).first.toJulianDay() * 3000000 + keys.at(i).second, Qt::UserRole);
            model->appendRow(row);
        }
        QApplication::processEvents();
        view.grab();
        if (proxy->rowCount() != texts.size())
            std::fprintf(stderr, "standard table holds %d rows\n", proxy->rowCount());
    }
    return processorMs(began);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
    int count = 10000;
    int rounds = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (qstrcmp(argv[i], "--jobs") == 0)
            count = QByteArray(argv[i + 1]).toInt();
        else if (qstrcmp(argv[i], "--rounds") == 0)
            rounds = QByteArray(argv[i + 1]).toInt();
    }
    const QList<Ingest::JobPtr> jobs = makeJobs(count);
    // The same texts the page's view columns show, read once from a job model.
    QList<QList<QVariant>> texts;
    QList<QPair<QDate, qint64>> keys;
    {
        Ingest::ScheduleProxyModel proxy;
        auto* model = new Ingest::ScheduleJobModel;
        proxy.setJobModel(model);
        for (const Ingest::JobPtr& job : jobs)
            model->addJob(job);
        for (int row = 0; row < model->rowCount(); ++row) {
            QList<QVariant> line;
            for (int column = 0; column < proxy.columnCount(); ++column)
                line.append(proxy.index(row, column).data());
            texts.append(line);
            const Ingest::JobPtr job = model->jobAt(model->index(row, 0));
            keys.append({job->startDate(), job->requestedStartTimecode().toFrameCount()});
        }
    }
    std::vector<double> ours;
    std::vector<double> standard;
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            ours.push_back(fillSchedule(jobs));
            standard.push_back(fillStandard(texts, keys));
        } else {
            standard.push_back(fillStandard(texts, keys));
            ours.push_back(fillSchedule(jobs));
        }
    }
    const double a = median(ours);
    const double b = median(standard);
    std::printf("fill the schedule table with %d jobs, sorted by start, processor time (target <= 1.5):\n"
                "  schedule table  %9.1f ms\n  standard model  %9.1f ms\n  ratio           %9.2f\n",
                count, a, b, b > 0 ? a / b : -1);
    return 0;
}
