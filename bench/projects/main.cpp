// Two figures of the project tree, each against an outside tool doing the same work in the same run:
//  1. Expanding a folder of 1 000 clip entries on the loopback stand-in (the folder's contents, then
//     each item's project clip as the item is made) against a Python urllib loop of the same requests
//     over one kept-alive connection. Target: at most 1.5 times the loop's time.
//  2. Sorting and filtering 10 000 rows through ProjectSortModel against a QStandardItemModel of the
//     same names behind a QSortFilterProxyModel. Target: at most 2 times.
// Rounds alternate between the sides; the medians are printed with their ratio (ours / theirs).
//
//   projects_bench [--entries N] [--rows N] [--rounds R]

#include "assets/register/AssetRegister.h"
#include "assets/user/CurrentUser.h"
#include "browser/projects/FolderItem.h"
#include "browser/projects/ProjectModel.h"
#include "browser/projects/ProjectSortModel.h"
#include "media/time/Timecode.h"
#include "records/sequence/SequenceEntryData.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/services/StandInMetadataClient.h"
#include "testing/services/StandInProjectStore.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>
#include <QtCore/QSortFilterProxyModel>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The project of the first figure: one folder holding `entries` clip entries of clip 1.
struct ExpandFixture
{
    Testing::StandInMetadataClient client;
    Testing::StandInProjectStore store{client.standIn};
    int projectId = -1;
    int folderId = -1;

    explicit ExpandFixture(int entries)
    {
        projectId = store.addRecord(QStringLiteral("projects"),
                                    {{QStringLiteral("name"), QStringLiteral("Bench")},
                                     {QStringLiteral("owner_name"), QStringLiteral("ann")},
                                     {QStringLiteral("is_public"), true}});
        folderId = store.addRecord(QStringLiteral("project_folders"),
                                   {{QStringLiteral("name"), QStringLiteral("Big")},
                                    {QStringLiteral("project_id"), projectId},
                                    {QStringLiteral("parent_folder_id"), -1}});
        const Media::FrameRate rate(25, 1, false);
        for (int i = 0; i < entries; ++i) {
            const int projectClip = store.addRecord(
                QStringLiteral("project_clips"),
                Quarn::ProjectClipEntryData(1, Media::Timecode(10, 0, 0, 0, rate), Media::Timecode(10, 0, 1, 0, rate),
                                            QStringLiteral("entry %1").arg(i), QString(), QString())
                    .toJSON()
                    .toMap());
            store.addRecord(QStringLiteral("project_entries"),
                            {{QStringLiteral("project_id"), projectId},
                             {QStringLiteral("parent_folder_id"), folderId},
                             {QStringLiteral("project_clip_id"), projectClip},
                             {QStringLiteral("clip_id"), 1}});
        }
    }

    // Milliseconds to expand the folder in a new model; -1 when the rows are not all there.
    double expandOurs(int entries)
    {
        ProjectModel model({QuarnAPI::client()->getProject(projectId, false)});
        const QModelIndex project = model.index(0, 0);
        model.fetchMore(project);
        const QModelIndex folder = model.index(0, 0, project);
        QElapsedTimer timer;
        timer.start();
        model.fetchMore(folder);
        const double elapsed = timer.nsecsElapsed() / 1e6;
        return model.rowCount(folder) == entries ? elapsed : -1;
    }

    // Milliseconds of the same requests from Python's urllib on one kept-alive connection.
    double expandPython(int entries)
    {
        const QString script = QStringLiteral(
            "import base64, http.client, json, sys, time\n"
            "port, project, folder = int(sys.argv[1]), sys.argv[2], sys.argv[3]\n"
            "auth = {'Authorization': 'Basic ' + base64.b64encode(b'ann:pw').decode()}\n"
            "c = http.client.HTTPConnection('127.0.0.1', port)\n"
            "t = time.perf_counter()\n"
            "c.request('GET', '/projects/%s?contents=true&folder_id=%s' % (project, folder), headers=auth)\n"
            "rows = json.loads(c.getresponse().read())\n"
            "for row in rows:\n"
            "    c.request('GET', '/project_clips/%d' % row['project_clip_id'], headers=auth)\n"
            "    json.loads(c.getresponse().read())\n"
            "print((time.perf_counter() - t) * 1000, len(rows))\n");
        QProcess python;
        python.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"), script, QString::number(client.standIn.port()), QString::number(projectId),
                      QString::number(folderId)});
        if (!python.waitForFinished(600000) || python.exitCode() != 0) {
            std::fprintf(stderr, "python failed: %s\n", python.readAllStandardError().constData());
            return -1;
        }
        const QList<QByteArray> parts = python.readAllStandardOutput().trimmed().split(' ');
        if (parts.size() != 2 || parts.at(1).toInt() != entries)
            return -1;
        return parts.at(0).toDouble();
    }
};

// Milliseconds to sort and filter `rows` folders through ProjectSortModel; -1 when the filter is wrong.
double sortOurs(int rows)
{
    ProjectModel model({Quarn::ProjectData(QStringLiteral("Sorting"), 1)});
    const QModelIndex project = model.index(0, 0);
    model.itemForIndex(project)->setFetched(true);
    for (int i = 0; i < rows; ++i) {
        Quarn::FolderData folder;
        folder.setName(QStringLiteral("folder %1").arg((i * 7919) % rows, 5, 10, QLatin1Char('0')));
        folder.setProjectID(1);
        folder.setProjectFolderID(i + 1);
        folder.setParentFolderID(-1);
        model.insertFolderItem(folder, false, true);
    }
    QElapsedTimer timer;
    timer.start();
    ProjectSortModel sorted;
    sorted.setSourceModel(&model);
    sorted.sort(0);
    sorted.setFilter(QStringLiteral("7"), true, true, true);
    const QModelIndex top = sorted.index(0, 0);
    const int shown = sorted.rowCount(top);
    const double elapsed = timer.nsecsElapsed() / 1e6;
    return shown > 0 ? elapsed : -1;
}

double sortTheirs(int rows)
{
    QStandardItemModel model;
    auto* project = new QStandardItem(QStringLiteral("Sorting"));
    model.appendRow(project);
    for (int i = 0; i < rows; ++i)
        project->appendRow(
            new QStandardItem(QStringLiteral("folder %1").arg((i * 7919) % rows, 5, 10, QLatin1Char('0'))));
    QElapsedTimer timer;
    timer.start();
    QSortFilterProxyModel sorted;
    sorted.setRecursiveFilteringEnabled(true);
    sorted.setSourceModel(&model);
    sorted.sort(0);
    sorted.setFilterFixedString(QStringLiteral("7"));
    const QModelIndex top = sorted.index(0, 0);
    const int shown = sorted.rowCount(top);
    const double elapsed = timer.nsecsElapsed() / 1e6;
    return shown > 0 ? elapsed : -1;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
    int entries = 1000;
    int rows = 10000;
    int rounds = 3;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        if (args.at(i) == QLatin1String("--entries"))
            entries = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--rows"))
            rows = args.at(i + 1).toInt();
        else if (args.at(i) == QLatin1String("--rounds"))
            rounds = args.at(i + 1).toInt();
    }
    Assets::CurrentUser::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
    Quarn::AssetRegister::create();
    // Clips are asked for, not loaded: the figure is the tree's requests.
    Quarn::AssetRegister::instance()->shutdown();

    ExpandFixture expand(entries);
    std::vector<double> ours, python, sorting, proxy;
    for (int round = 0; round < rounds; ++round) {
        ours.push_back(expand.expandOurs(entries));
        python.push_back(expand.expandPython(entries));
        sorting.push_back(sortOurs(rows));
        proxy.push_back(sortTheirs(rows));
    }
    for (const auto* values : {&ours, &python, &sorting, &proxy})
        if (std::find(values->begin(), values->end(), -1.0) != values->end()) {
            std::fprintf(stderr, "a round failed\n");
            return 1;
        }
    const double expandRatio = median(ours) / median(python);
    const double sortRatio = median(sorting) / median(proxy);
    std::printf("expand a folder of %d clip entries: ours %.1f ms, python urllib %.1f ms, ratio %.2f (target <= 1.5)\n",
                entries, median(ours), median(python), expandRatio);
    std::printf("sort and filter %d rows: ProjectSortModel %.1f ms, QSortFilterProxyModel %.1f ms, ratio %.2f "
                "(target <= 2)\n",
                rows, median(sorting), median(proxy), sortRatio);
    Quarn::AssetRegister::destroy();
    return 0;
}
