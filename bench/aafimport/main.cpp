// Importing one sequence of 500 entries from an AAF parse result (its clips relinked over MariaDB by
// their tape mob) into the loopback stand-in, from the press of Import to "Done", against a Python
// urllib loop sending the requests that import made, in the same run. Target: at most 1.5 times the
// loop's time. urllib opens a connection per request; the same loop over one kept-alive http.client
// connection, as ours keeps, is printed beside it. Rounds alternate between the sides; the medians
// are printed with their ratios.
//
//   aafimport_bench [--entries N] [--rounds R]
// Needs the MariaDB server of testing/peers/start-all (RIZIVE_TEST_MYSQL_* in the environment).

#include "browser/aafimport/AafImportDialog.h"
#include "browser/aafimport/AafImportSettings.h"
#include "core/settings/IniSettingsStore.h"
#include "core/settings/Settings.h"
#include "database/connection/Connection.h"
#include "records/project/ProjectData.h"
#include "testing/peers/Peers.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInMetadataClient.h"
#include "testing/services/StandInProjectStore.h"
#include "testing/services/StandInSearchService.h"
#include "testing/services/StandInStoredSequence.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

// The mob that testing/sql/26-corvanel-aaf-import.sql relinks to clip 98001 by its tape mob.
const char aafBenchMob[] = "aaf-import-file-mob-1";
const int aafBenchClip = 98001;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QByteArray parseResult(int entries)
{
    QJsonArray components;
    for (int i = 0; i < entries; ++i)
        components.append(QJsonObject{{"clip", aafBenchMob},
                                      {"starttime", i % 200},
                                      {"length", 10},
                                      {"name", QStringLiteral("entry %1").arg(i)}});
    const QJsonObject mob{{"mobid", aafBenchMob}, {"sourcemobid", "bench-source"}, {"name", "bench clip"}};
    const QJsonObject reply{
        {"editrate", "25/1"},
        {"clips", QJsonArray{mob}},
        {"sequences",
         QJsonObject{{"bench",
                      QJsonObject{{"name", "Bench Cut"},
                                  {"sequencecomponents", QJsonArray{QJsonObject{{"clips", components}}}}}}}}};
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

// Polls until the condition holds or the time runs out; the import runs on zero-delay timers.
template <typename Condition> bool waitFor(Condition condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

struct Import
{
    double ms = -1;
    QJsonArray requests;
};

// One import in a new dialog; the requests sent between the press of Import and "Done". Each import goes
// into a new project of the store, where no sequence takes its name: one name search each.
Import importOnce(Testing::StandInMetadataClient& client, Testing::StandInProjectStore& store, const QString& path,
                  int entries)
{
    Import result;
    static int imports = 0;
    Quarn::ProjectData project;
    project.setName(QStringLiteral("Bench project %1").arg(++imports));
    project.setProjectID(store.addRecord(QStringLiteral("projects"), {{QStringLiteral("name"), project.name()}}));
    AafImportDialog dialog;
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("ok_button"));
    dialog.setFile(path, project);
    if (!ok || !waitFor([ok] { return ok->isEnabled(); }, 60000))
        return result;
    const int before = client.standIn.requestCount();
    QElapsedTimer timer;
    timer.start();
    ok->click();
    if (!waitFor([ok] { return ok->text() == QLatin1String("Done"); }, 600000))
        return result;
    result.ms = timer.nsecsElapsed() / 1e6;
    int entriesSent = 0;
    for (const Testing::StandInRequest& request : client.standIn.requests().mid(before)) {
        entriesSent += request.method == "POST" && request.path() == "/sequence_entries";
        result.requests.append(QJsonObject{{"method", QString::fromLatin1(request.method)},
                                           {"target", QString::fromLatin1(request.target)},
                                           {"type", QString::fromLatin1(request.header("Content-Type"))},
                                           {"body", QString::fromLatin1(request.body.toBase64())}});
    }
    if (entriesSent != entries) {
        std::fprintf(stderr, "the import sent %d entries of %d\n", entriesSent, entries);
        result.ms = -1;
    }
    return result;
}

// Milliseconds of Python sending the same requests: urllib, one urlopen each, or http.client on one
// kept-alive connection (as our client keeps its connection).
double pythonLoop(quint16 port, const QString& requestsPath, bool keepAlive)
{
    const QString script = QStringLiteral(
        "import base64, http.client, json, sys, time, urllib.request\n"
        "port, path, keep = int(sys.argv[1]), sys.argv[2], sys.argv[3] == '1'\n"
        "requests = json.load(open(path))\n"
        "auth = 'Basic ' + base64.b64encode(b'ann:pw').decode()\n"
        "c = http.client.HTTPConnection('127.0.0.1', port)\n"
        "t = time.perf_counter()\n"
        "for r in requests:\n"
        "    body = base64.b64decode(r['body'])\n"
        "    headers = {'Authorization': auth}\n"
        "    if r['type']:\n"
        "        headers['Content-Type'] = r['type']\n"
        "    if keep:\n"
        "        c.request(r['method'], r['target'], body=body or None, headers=headers)\n"
        "        reply = c.getresponse()\n"
        "    else:\n"
        "        q = urllib.request.Request('http://127.0.0.1:%d%s' % (port, r['target']), data=body or None,\n"
        "                                   headers=headers, method=r['method'])\n"
        "        reply = urllib.request.urlopen(q)\n"
        "    data = reply.read()\n"
        "    if reply.headers.get_content_type() == 'application/json' and data:\n"
        "        json.loads(data)\n"
        "print((time.perf_counter() - t) * 1000)\n");
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"), script, QString::number(port), requestsPath,
                  keepAlive ? QStringLiteral("1") : QStringLiteral("0")});
    if (!python.waitForFinished(600000) || python.exitCode() != 0) {
        std::fprintf(stderr, "python failed: %s\n", python.readAllStandardError().constData());
        return -1;
    }
    return python.readAllStandardOutput().trimmed().toDouble();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.warning=false"));
    int entries = 500;
    int rounds = 5;
    const QStringList arguments = application.arguments();
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments.at(i) == QLatin1String("--entries"))
            entries = std::max(1, arguments.at(i + 1).toInt());
        else if (arguments.at(i) == QLatin1String("--rounds"))
            rounds = std::max(1, arguments.at(i + 1).toInt());
    }
    const Testing::PeerAddress database = Testing::Peers::mysql();
    if (!database.isValid()) {
        std::fprintf(stderr, "aafimport_bench: no MariaDB server named in the environment (testing/peers/start-all)\n");
        return 1;
    }
    Database::Connection* connection = Database::Connection::keepAlive(QStringLiteral("admin"));
    connection->setHost(QHostAddress(database.host));
    connection->setPort(database.port);
    connection->setUser(database.user);
    connection->setPassword(database.password);

    QTemporaryDir folder;
    Settings::instance()->installStore(
        Settings::Level::Local,
        std::make_unique<Core::IniSettingsStore>(folder.filePath(QStringLiteral("aafimport.ini"))));
    Settings::instance()->setCurrentLevel(Settings::Level::Local);
    const AafImport::OptionKeys& keys = AafImport::optionKeys();
    for (Key key : {keys.relink, keys.showSequences})
        Settings::instance()->setValue(key, true);
    for (Key key : {keys.relinkOnClipname, keys.showClips, keys.showLogEntries, keys.showMarkers, keys.showMetadata})
        Settings::instance()->setValue(key, false);

    Testing::StandInMetadataClient client;
    Testing::StandInProjectStore store(client.standIn);
    client.standIn.answer("GET", QStringLiteral("/clips/%1").arg(aafBenchClip),
                          Testing::standInClipRecord(aafBenchClip).toJSON(),
                          Testing::StandInMetadataService::Body::QVariant);
    // The search service over the database's clips and the store's sequences.
    Testing::StandInSearchService search(database);
    search.setProjectStore(&store);
    std::optional<Testing::ServicePlacement> searchPlacement;
    searchPlacement.emplace(Quarn::Service::Search, search.port());

    const QString path = folder.filePath(QStringLiteral("bench.aaf"));
    const QByteArray bytes("AAF bytes of the import benchmark");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return 1;
    file.close();
    store.addParseResult(bytes, parseResult(entries), {});

    // The first import makes the process-wide clients and connections; it is not counted.
    Import warm = importOnce(client, store, path, entries);
    if (warm.ms < 0)
        return 1;
    const QString requestsPath = folder.filePath(QStringLiteral("requests.json"));
    QFile requestsFile(requestsPath);
    if (!requestsFile.open(QIODevice::WriteOnly)
        || requestsFile.write(QJsonDocument(warm.requests).toJson(QJsonDocument::Compact)) < 0)
        return 1;
    requestsFile.close();

    std::vector<double> ours, python, keptAlive;
    for (int round = 0; round < rounds; ++round) {
        const Import import = importOnce(client, store, path, entries);
        const double loop = pythonLoop(client.standIn.port(), requestsPath, false);
        const double kept = pythonLoop(client.standIn.port(), requestsPath, true);
        if (import.ms < 0 || loop < 0 || kept < 0)
            return 1;
        ours.push_back(import.ms);
        python.push_back(loop);
        keptAlive.push_back(kept);
    }
    std::printf("import a sequence of %d entries (%d requests): ours %.1f ms, python urllib %.1f ms, ratio %.2f "
                "(target <= 1.5); python http.client kept alive %.1f ms, ratio %.2f\n",
                entries, int(warm.requests.size()), median(ours), median(python), median(ours) / median(python),
                median(keptAlive), median(ours) / median(keptAlive));
    searchPlacement.reset();
    Settings::instance()->shutdown();
    return 0;
}
