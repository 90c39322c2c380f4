/*
 * Checks the names under which media settings are registered and the values that MediaSettings
 * reads through them. The value tests write to the shared Settings instance at Override level,
 * read through MediaSettings, then write an empty QVariant to remove the override. Because that
 * instance outlives each test, a leftover override would change what later rows and tests read.
 */
#include "media/settings/MediaSettings.h"

#include "core/settings/Settings.h"
#include "testing/TestRegistry.h"

#include <QtTest/QTest>

class MediaSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    // Registered before main under their exact names, none kept over a version reset.
    void keys()
    {
        // The names are fetched before the loop calls registerSettingsKey, so those calls cannot
        // supply a name that was absent.
        const QStringList names = Core::SettingsKeys::names();
        const QStringList expected{"hevc",
                                   "dolby/output-num-channels",
                                   "dolby/stereo-output-mode",
                                   "dolby/compression-mode",
                                   "dolby/dynamic-range-scale-low",
                                   "dolby/dynamic-range-scale-hi",
                                   "dolby/error-conceal-flag",
                                   "dolby/error-conceal-block-repeats"};
        for (const QString& name : expected) {
            QVERIFY2(names.contains(name), qPrintable(name));
            QVERIFY(!Core::SettingsKeys::keptKeys().contains(registerSettingsKey(name)));
        }
        // An option key is the group name, a slash and the option, so "fourcc" gives
        // "hevc/fourcc". The last check shows that the key equals one registered separately under
        // the same full name.
        QCOMPARE(Media::MediaSettings::hevcGroupKey().name(), QString("hevc"));
        QCOMPARE(Media::MediaSettings::hevcOptionKey("fourcc").name(), QString("hevc/fourcc"));
        QCOMPARE(Media::MediaSettings::hevcOptionKey("smp"), registerSettingsKey("hevc/smp"));
    }

    // Without stored values the decoder's own defaults; stored values are taken, the 8-bit ones by
    // their low bits.
    void dolbyDecoderSettings_data()
    {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<QList<int>>("expected");
        // The seven numbers follow the order in which dolbyDecoderSettings lists the fields:
        // channel count, stereo mode, compression mode, low scale, high scale, error concealment,
        // block repeats.
        QTest::newRow("nothing stored") << QVariantMap() << QList<int>{0, 0, 255, -1, -1, 1, 255};
        // The high scale of 100000 does not fit in 8 bits and must come back whole, and the false
        // flag must read as 0 instead of its default 1.
        QTest::newRow("all stored") << QVariantMap{{"dolby/output-num-channels", 6},
                                                   {"dolby/stereo-output-mode", 2},
                                                   {"dolby/compression-mode", 1},
                                                   {"dolby/dynamic-range-scale-low", 50},
                                                   {"dolby/dynamic-range-scale-hi", 100000},
                                                   {"dolby/error-conceal-flag", false},
                                                   {"dolby/error-conceal-block-repeats", 3}}
                                    << QList<int>{6, 2, 1, 50, 100000, 0, 3};
        // 258 is 0x102, whose low 8 bits are 2, so a channel count of 2 is expected. The remaining
        // fields keep their defaults because only one key is stored.
        QTest::newRow("low bits") << QVariantMap{{"dolby/output-num-channels", 258}}
                                  << QList<int>{2, 0, 255, -1, -1, 1, 255};
    }
    void dolbyDecoderSettings()
    {
        QFETCH(QVariantMap, stored);
        QFETCH(QList<int>, expected);
        Settings* settings = Settings::instance();
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            settings->setValue(registerSettingsKey(it.key()), it.value(), Settings::Level::Override);
        const auto values = Media::MediaSettings::DolbyDecoderSettings::read();
        // The values are already in hand, so the overrides are cleared here, before QCOMPARE can
        // return early and leave them for the next row.
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            settings->setValue(registerSettingsKey(it.key()), QVariant(), Settings::Level::Override);
        QCOMPARE((QList<int>{values.outputChannelCount, values.stereoOutputMode, values.compressionMode,
                             values.dynamicRangeScaleLow, values.dynamicRangeScaleHigh, values.errorConceal,
                             values.errorConcealBlockRepeats}),
                 expected);
    }

    void convertProgram()
    {
        // The default has to be read before the override is set. The last comparison then shows
        // that an empty QVariant brings the default back, not an empty program path.
        QCOMPARE(Media::MediaSettings::convertProgram(), QString("/usr/bin/convert"));
        Settings::instance()->setValue(Media::MediaSettings::convertProgramKey(), "/opt/im/convert",
                                       Settings::Level::Override);
        QCOMPARE(Media::MediaSettings::convertProgram(), QString("/opt/im/convert"));
        Settings::instance()->setValue(Media::MediaSettings::convertProgramKey(), QVariant(),
                                       Settings::Level::Override);
        QCOMPARE(Media::MediaSettings::convertProgram(), QString("/usr/bin/convert"));
    }
};

RIZIVE_TEST(MediaSettingsTest)
#include "MediaSettingsTest.moc"
