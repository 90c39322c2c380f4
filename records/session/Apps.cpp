/*
 * Translates apps and features between bit flags and the names used for them outside the program.
 * Two tables hold the pairs, and two helpers turn a list of names into bits and back for either
 * table, so the public functions only choose the table and the warning text. Unknown names are
 * logged and skipped rather than failing the call. A static object registers the types with Qt's
 * meta-type system while the program loads.
 */
#include "records/session/Apps.h"

#include "records/RecordsLogging.h"

#include <QtCore/QDebug>
#include <QtCore/QMap>

namespace Quarn {

namespace AppsTables {

// The map is built on the first call, so it is ready even for code that runs during static
// initialisation. A new app needs a row here, or its name is unknown in both directions.
const QMap<int, QString>& appNames()
{
    static const QMap<int, QString> names{
        {AppNone, QStringLiteral("none")},
        {AppRizive, QStringLiteral("rizive")},
        {AppIngest, QStringLiteral("ingest")},
        {AppLogger, QStringLiteral("logger")},
        {AppScheduler, QStringLiteral("scheduler")},
        {AppWeb, QStringLiteral("web")},
        {AppAdmin, QStringLiteral("admin")},
        {AppRiziveLite, QStringLiteral("rizive_lite")},
        {AppMobile, QStringLiteral("mobile")},
        {AppReview, QStringLiteral("review")},
        {AppAutomation, QStringLiteral("automation")},
        {AppPlugin, QStringLiteral("plugin")},
        {AppApi, QStringLiteral("api")},
        {AppAll, QStringLiteral("all")},
    };
    return names;
}

const QMap<int, QString>& featureNames()
{
    static const QMap<int, QString> names{
        {FeatureNone, QStringLiteral("none")},
        {FeatureIngest, QStringLiteral("ingest")},
        {FeatureScheduling, QStringLiteral("scheduling")},
        {FeatureDevices, QStringLiteral("devices")},
        {FeatureMetaDataWrites, QStringLiteral("meta_data_writes")},
        {FeatureVaulkFileRestore, QStringLiteral("vaulk_file_restore")},
        {FeatureDeleteOwnFiles, QStringLiteral("delete_own_files")},
        {FeatureDeleteAllFiles, QStringLiteral("delete_all_files")},
        {FeatureScan, QStringLiteral("scan")},
        {FeatureUpdateAllMetaData, QStringLiteral("update_all_meta_data")},
        {FeatureUpdateAvidPmr, QStringLiteral("update_avid_pmr")},
        {FeatureUpload, QStringLiteral("upload")},
        {FeatureDownload, QStringLiteral("download")},
        {FeatureCreateProjects, QStringLiteral("create_projects")},
        {FeatureCreateDiskFolders, QStringLiteral("create_disk_folders")},
        {FeatureMulticam, QStringLiteral("multicam")},
        {FeatureExpedat, QStringLiteral("expedat")},
        {FeatureStoryLocalExport, QStringLiteral("story_local_export")},
        {FeatureEditingProxyAccess, QStringLiteral("editing_proxy_access")},
    };
    return names;
}

int bitsFromNames(const QMap<int, QString>& table, const QStringList& names, const char* warning)
{
    int bits = 0;
    for (const QString& name : names) {
        // -1 marks a missing name, so table keys must not be negative. A key of 0 is found, adds
        // no bit and raises no warning.
        const int value = table.key(name, -1);
        if (value < 0)
            qCWarning(Records::lcSession) << warning << Records::quoted(name);
        else
            bits |= value;
    }
    return bits;
}

QStringList namesFromBits(const QMap<int, QString>& table, int bits)
{
    QStringList names;
    for (auto it = table.constBegin(); it != table.constEnd(); ++it) {
        // Any number contains the bits of 0, so without its own case the name of key 0 would
        // appear in every list. Other keys need all their bits present: 5 contains 1 and 4, but
        // not 3, since 5 & 3 is 1. Bits that no key covers are dropped silently, and names come
        // out in ascending key order.
        if (it.key() == 0 ? bits == 0 : (bits & it.key()) == it.key())
            names.append(it.value());
    }
    return names;
}

struct Registration
{
    // The names carry the namespace because Qt looks types up by that exact text. The stream
    // operators let a QVariant holding one of these types pass through a QDataStream.
    Registration()
    {
        qRegisterMetaType<App>("Quarn::App");
        qRegisterMetaType<Apps>("Quarn::Apps");
        qRegisterMetaType<Feature>("Quarn::Feature");
        qRegisterMetaType<Features>("Quarn::Features");
        qRegisterMetaTypeStreamOperators<App>("Quarn::App");
        qRegisterMetaTypeStreamOperators<Apps>("Quarn::Apps");
        qRegisterMetaTypeStreamOperators<Feature>("Quarn::Feature");
        qRegisterMetaTypeStreamOperators<Features>("Quarn::Features");
    }
};
const Registration registration;

} // namespace AppsTables

QString appInternalName(App app)
{
    // Looks for the exact value, so a combination without a row of its own gives "unknown". That
    // word does not read back: appFromInternalName() warns and returns AppNone.
    return AppsTables::appNames().value(app, QStringLiteral("unknown"));
}

App appFromInternalName(const QString& name)
{
    // A second accepted spelling, kept out of the table so that AppRizive is still written as
    // "rizive".
    if (name == QLatin1String("riziveclient"))
        return AppRizive;
    const QMap<int, QString>& names = AppsTables::appNames();
    for (auto it = names.constBegin(); it != names.constEnd(); ++it) {
        if (it.value() == name)
            return App(it.key());
    }
    qCWarning(Records::lcSession) << "internalNameToMap: unknown App:" << Records::quoted(name);
    return AppNone;
}

Apps appsFromInternalNames(const QStringList& names)
{
    return Apps(AppsTables::bitsFromNames(AppsTables::appNames(), names, "Quarn::appsFromInternalNames: unknown app:"));
}

QStringList appsToInternalNames(Apps apps)
{
    return AppsTables::namesFromBits(AppsTables::appNames(), int(apps));
}

Apps administratorApps()
{
    // A fixed mask, independent of the name table: a row added there does not change it.
    return Apps(127);
}

Features featuresFromNames(const QStringList& names)
{
    return Features(
        AppsTables::bitsFromNames(AppsTables::featureNames(), names, "Quarn::featuresFromNames: unknown feature:"));
}

QStringList featuresToNames(Features features)
{
    return AppsTables::namesFromBits(AppsTables::featureNames(), int(features));
}

Features administratorFeatures()
{
    // Fixed in the same way, so a new feature is included only if this number has its bit.
    return Features(0x37FDF);
}

} // namespace Quarn

QDebug operator<<(QDebug debug, Quarn::App app)
{
    // Puts the caller's quoting and spacing back on return, so noquote() does not affect what is
    // streamed next.
    QDebugStateSaver saver(debug);
    debug.noquote() << Quarn::appInternalName(app);
    return debug;
}

QDebug operator<<(QDebug debug, Quarn::Features features)
{
    QDebugStateSaver saver(debug);
    debug.noquote() << Quarn::featuresToNames(features).join(QStringLiteral(", "));
    return debug;
}
