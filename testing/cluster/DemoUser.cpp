#include "testing/cluster/DemoUser.h"

#include "records/base/ResourceLocation.h"
#include "records/json/JsonText.h"
#include "testing/admin/StandInAdminServer.h"
#include "testing/services/StandInMetadataService.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtGui/QPainter>

#include <memory>

namespace Testing::DemoUser {

namespace {

constexpr int demoUserId = 1;

struct DemoUserRecord
{
    QMutex lock;
    QVariantMap record;
};

// A plain picture of a head and shoulders, as a user would set one.
bool writeDemoUserPicture(const QString& path)
{
    QImage picture(120, 120, QImage::Format_RGB32);
    picture.fill(QColor(70, 110, 140));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(230, 200, 170));
    painter.drawEllipse(QRect(38, 18, 44, 48));
    painter.setBrush(QColor(40, 60, 80));
    painter.drawEllipse(QRect(16, 72, 88, 90));
    painter.end();
    return QDir().mkpath(QFileInfo(path).path()) && picture.save(path, "PNG");
}

} // namespace

QString pictureName()
{
    return QStringLiteral("demo-user.png");
}

void install(StandInMetadataService& metadata, const QString& filesFolder)
{
    auto state = std::make_shared<DemoUserRecord>();
    state->record = {{QStringLiteral("user_id"), demoUserId},
                     {QStringLiteral("username"), StandInAdminServer::demoUserName()},
                     {QStringLiteral("fullname"), QStringLiteral("Demo User")}};
    if (!filesFolder.isEmpty()
        && writeDemoUserPicture(
            QDir(filesFolder).filePath(ResourceLocation::filePath(ResourceLocation::Images, pictureName()))))
        state->record.insert(QStringLiteral("thumbnail"), pictureName());
    StandInService& service = metadata.service();
    service
        .route("GET",
               QStringLiteral("/users?username=%1")
                   .arg(QString::fromLatin1(QUrl::toPercentEncoding(StandInAdminServer::demoUserName()))))
        .handle([state](const StandInRequest&) {
            QMutexLocker locker(&state->lock);
            return StandInReply(200, variantToJson(state->record), "application/json");
        });
    service.route("PUT", QStringLiteral("/users/%1").arg(demoUserId)).handle([state](const StandInRequest& request) {
        const QVariant changes = jsonToVariant(request.body);
        if (changes.userType() != QMetaType::QVariantMap)
            return StandInReply(400, R"({"message":"a user's changes are a JSON object"})", "application/json");
        QMutexLocker locker(&state->lock);
        const QVariantMap fields = changes.toMap();
        for (const QString& key : {QStringLiteral("fullname"), QStringLiteral("email"), QStringLiteral("status"),
                                   QStringLiteral("thumbnail")}) {
            if (fields.contains(key))
                state->record.insert(key, fields.value(key));
        }
        return StandInReply(200, "{}", "application/json");
    });
}

} // namespace Testing::DemoUser
