#include "SearchTestSupport.h"

#include "core/settings/Settings.h"
#include "core/util/Retry.h"
#include "services/ServicesSettings.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/services/ServicePlacement.h"

#include <QtCore/QUuid>
#include <QtTest/QTest>

#include <optional>

namespace SearchTest {

Fixture::Fixture()
    : m_tag(QStringLiteral("t") + QUuid::createUuid().toString(QUuid::Id128).left(12))
{
    m_previousSleep = Core::setSleepFunction([](int) {});
    setRetry(false);
    QuarnAPI::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
    QuarnAPI::setTimeout(10);
    database = Testing::Peers::mysql();
    if (!database.isValid())
        return;
    standIn = std::make_unique<Testing::StandInSearchService>(database);
    m_searchPlacement.emplace(Quarn::Service::Search, standIn->address(), standIn->port());
}

Fixture::~Fixture()
{
    m_searchPlacement.reset();
    Settings::instance()->setValue(Services::SettingsKeys::clientRetryConnect(), QVariant(), Settings::Level::Override);
    Core::setSleepFunction(m_previousSleep);
}

void Fixture::setRetry(bool retry)
{
    Settings::instance()->setValue(Services::SettingsKeys::clientRetryConnect(), retry, Settings::Level::Override);
}

void Fixture::useRealSleeps()
{
    Core::setSleepFunction({});
}

QList<int> Fixture::addClips(const QList<Testing::StandInSearchService::Clip>& clips)
{
    QString error;
    const QList<int> ids = Testing::StandInSearchService::addClips(database, clips, &error);
    if (ids.isEmpty())
        qWarning() << "SearchTest::Fixture::addClips:" << error;
    return ids;
}

QList<Testing::StandInRequest> Fixture::requests(const QByteArray& method, const QString& prefix) const
{
    QList<Testing::StandInRequest> found;
    for (const Testing::StandInRequest& request : standIn->requests())
        if (request.method == method && QString::fromLatin1(request.path()).startsWith(prefix))
            found.append(request);
    return found;
}

Quarn::UserData testUser()
{
    Quarn::UserData user;
    user.setUsername(QStringLiteral("ann"));
    user.setPassword(QStringLiteral("pw"));
    return user;
}

Search::Description searchOfTape(const QString& tape)
{
    Search::Description description;
    description.root.filters.append(Search::Filter(Search::TAPE, Search::EQUAL_TO, tape));
    return description;
}

Testing::StandInSearchService::Clip clipOnTape(const QString& name, const QString& tape)
{
    Testing::StandInSearchService::Clip clip;
    clip.clipName = name;
    clip.tape = tape;
    clip.project = QStringLiteral("project");
    return clip;
}

} // namespace SearchTest
