#pragma once

#include <QtCore/QDataStream>
#include <QtCore/QFlags>
#include <QtCore/QMetaType>
#include <QtCore/QStringList>

class QDebug;

namespace Quarn {

// The kinds of client application that can log in, one bit each; the admin server and the user
// records name them by their internal names.
enum App : int {
    AppNone = 0,
    AppRizive = 0x1,
    AppIngest = 0x2,
    AppLogger = 0x4,
    AppScheduler = 0x8,
    AppWeb = 0x10,
    AppAdmin = 0x20,
    AppRiziveLite = 0x40,
    AppMobile = 0x80,
    AppReview = 0x100,
    AppAutomation = 0x200,
    AppPlugin = 0x400,
    AppApi = 0x800,
    AppAll = 0xFFFF
};
Q_DECLARE_FLAGS(Apps, App)

// "unknown" for a value that is not in the table.
QString appInternalName(App app);
// The smallest value of that name; "riziveclient", an older name of this program, gives AppRizive.
// An unknown name warns and gives AppNone.
App appFromInternalName(const QString& name);
// Each known name ORed in; unknown names warn and add nothing; "all" adds the sixteen low bits.
Apps appsFromInternalNames(const QStringList& names);
// The names of the values whose bits are all set, ascending; "none" only for an empty set.
QStringList appsToInternalNames(Apps apps);
// What an administrator may use: this program and the six kinds of 2 to 64 (127).
Apps administratorApps();

// The feature rights of a user, one bit each.
enum Feature : int {
    FeatureNone = 0,
    FeatureIngest = 0x1,
    FeatureScheduling = 0x2,
    FeatureDevices = 0x4,
    FeatureMetaDataWrites = 0x8,
    FeatureVaulkFileRestore = 0x10,
    FeatureDeleteOwnFiles = 0x20,
    FeatureDeleteAllFiles = 0x40,
    FeatureScan = 0x80,
    FeatureUpdateAllMetaData = 0x100,
    FeatureUpdateAvidPmr = 0x200,
    FeatureUpload = 0x400,
    FeatureDownload = 0x800,
    FeatureCreateProjects = 0x1000,
    FeatureCreateDiskFolders = 0x2000,
    FeatureMulticam = 0x4000,
    FeatureExpedat = 0x8000,
    FeatureStoryLocalExport = 0x10000,
    FeatureEditingProxyAccess = 0x20000
};
Q_DECLARE_FLAGS(Features, Feature)

Features featuresFromNames(const QStringList& names);
QStringList featuresToNames(Features features);
// Every feature but deleting one's own files and the file-transfer feature (229343).
Features administratorFeatures();

} // namespace Quarn

Q_DECLARE_OPERATORS_FOR_FLAGS(Quarn::Apps)
Q_DECLARE_OPERATORS_FOR_FLAGS(Quarn::Features)

QDebug operator<<(QDebug debug, Quarn::App app);
QDebug operator<<(QDebug debug, Quarn::Features features);

Q_DECLARE_METATYPE(Quarn::App)
Q_DECLARE_METATYPE(Quarn::Apps)
Q_DECLARE_METATYPE(Quarn::Feature)
Q_DECLARE_METATYPE(Quarn::Features)
