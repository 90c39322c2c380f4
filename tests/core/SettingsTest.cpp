/*
 * Checks the Settings singleton against real INI files in a temporary directory: the order in
 * which values are found, change signals, transactions, encoding, version resets, file rights,
 * recovery and use from several threads. Since the singleton outlives each test, init() installs a
 * new Local store on a file of its own and cleanup() shuts the stores down again. A test that
 * needs other file contents shuts down first, changes the file, then installs a store once more.
 * Reads return an invalid QVariant when no level and no default has a value, which many checks
 * rely on.
 */
#include "core/settings/Settings.h"

#include "core/settings/IniSettingsStore.h"
#include "core/util/Version.h"
#include "testing/TestRegistry.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtCore/QVector>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

namespace SettingsTestKeys {
const Key plain = registerSettingsKey("test/plain");
const Key withDefault = registerSettingsKey("test/with-default");
// The one key here that is meant to survive the clearing after a version change; the others use
// the default mode.
const Key kept = registerSettingsKey("test/kept", Core::KeyMode::KeptOverReset);
const Key secret = registerSettingsKey("test/secret");
// Serves as a prefix: the keys below it are made by join or registered with their full name.
const Key group = registerSettingsKey("test/group");
} // namespace SettingsTestKeys

// Receives change notifications through a SLOT() signature, as most callers connect.
class SettingsChangeReceiver : public QObject
{
    Q_OBJECT
public:
    // Counted besides keeping the last value, because a repeated announcement of the same value
    // would not show in last.
    int calls = 0;
    QVariant last;
public slots:
    void onChanged(const QVariant& value)
    {
        ++calls;
        last = value;
    }
};

class SettingsTest : public QObject
{
    Q_OBJECT

private:
    // One directory for the whole run, deleted with the test object.
    QTemporaryDir m_dir;
    // Set by init() to a path named after the running test function, so tests don't see each
    // other's stored values.
    QString m_file;

    // Making Local the current level is what lets the tests call setValue() without naming a level
    // and find the value in m_file.
    void installLocal(const QString& file)
    {
        Settings::instance()->installStore(Settings::Level::Local, std::make_unique<Core::IniSettingsStore>(file));
        Settings::instance()->setCurrentLevel(Settings::Level::Local);
    }

private slots:
    void init()
    {
        m_file = m_dir.filePath(QStringLiteral("%1.ini").arg(QTest::currentTestFunction()));
        QFile::remove(m_file);
        // Set before the store is installed, because the version test leaves 2023.1 behind in the
        // singleton and a store installed under it could be cleared.
        Settings::instance()->setResetOnVersionChange(Version());
        installLocal(m_file);
    }

    void cleanup()
    {
        // An invalid QVariant drops the override for the key. Overrides live in the singleton and
        // not in m_file, so a new file alone would not remove one.
        Settings::instance()->setValue(SettingsTestKeys::plain, QVariant(), Settings::Level::Override);
        Settings::instance()->shutdown();
    }

    void registryKeepsIndexes()
    {
        // Registering a known name returns the existing key, and the mode given here is ignored:
        // plain must not turn up among the kept keys below.
        const Key again = registerSettingsKey(QStringLiteral("test/plain"), Core::KeyMode::KeptOverReset);
        QCOMPARE(again, SettingsTestKeys::plain);
        QCOMPARE(SettingsTestKeys::plain.name(), QStringLiteral("test/plain"));
        QVERIFY(Core::SettingsKeys::keptKeys().contains(SettingsTestKeys::kept));
        QVERIFY(!Core::SettingsKeys::keptKeys().contains(SettingsTestKeys::plain));
        // join puts a slash between the two names, so the result equals the key registered under
        // the full path.
        const Key joined = Key::join(registerSettingsKey("mediabrowser"), registerSettingsKey("view-mode"));
        QCOMPARE(joined, registerSettingsKey("mediabrowser/view-mode"));
        QCOMPARE(Key().name(), QString());
    }

    void fallbackOrder()
    {
        Settings* settings = Settings::instance();
        QVERIFY(settings->registerDefault(SettingsTestKeys::withDefault, 120));
        QTest::ignoreMessage(QtWarningMsg, "Settings - there is already a default value for \"test/with-default\"");
        // The second default is refused and the first stays, which is why 120 and not 7 is read
        // further down.
        QVERIFY(!settings->registerDefault(SettingsTestKeys::withDefault, 7));

        // Nothing stored: the caller's default when valid, else the registered one.
        QCOMPARE(settings->value(SettingsTestKeys::withDefault, 99).toInt(), 99);
        QCOMPARE(settings->value(SettingsTestKeys::withDefault).toInt(), 120);
        // No store value, no registered default and none from the caller: the result is invalid.
        QVERIFY(!settings->value(SettingsTestKeys::plain).isValid());

        // The store beats both defaults.
        settings->setValue(SettingsTestKeys::withDefault, 150);
        QCOMPARE(settings->value(SettingsTestKeys::withDefault, 99).toInt(), 150);

        // A value for this run beats the store at every level, and dropping it restores the store.
        settings->setValue(SettingsTestKeys::withDefault, 200, Settings::Level::Override);
        QCOMPARE(settings->value(SettingsTestKeys::withDefault).toInt(), 200);
        // Asking for the Local level, where 150 is stored, still gives the override.
        QCOMPARE(settings->value(SettingsTestKeys::withDefault, QVariant(), Settings::Level::Local).toInt(), 200);
        settings->setValue(SettingsTestKeys::withDefault, QVariant(), Settings::Level::Override);
        QCOMPARE(settings->value(SettingsTestKeys::withDefault).toInt(), 150);

        // No database store installed: writing there changes nothing.
        QTest::ignoreMessage(QtWarningMsg, "Settings::setValue - no store \"test/plain\"");
        settings->setValue(SettingsTestKeys::plain, 1, Settings::Level::Database);
        QVERIFY(!settings->value(SettingsTestKeys::plain, QVariant(), Settings::Level::Database).isValid());
    }

    void encodedTextIsNotStoredInTheClear()
    {
        Settings* settings = Settings::instance();
        const QString password = QStringLiteral("pä$$wörd");
        settings->setValue(SettingsTestKeys::secret, password, Settings::Level::Local, Settings::Mode::Encoded);
        QCOMPARE(settings->value(SettingsTestKeys::secret).toString(), password);
        // The file is read directly below, so the value has to be written out first.
        settings->sync();
        QFile file(m_file);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(!text.contains(password.toUtf8()));
        // This marker in front of a stored text tells decode() that Base64 follows.
        QVERIFY(text.contains("#%@@"));
        // The encoded form is built by hand, marker plus Base64 of the UTF-8 bytes, so decode() is
        // checked without help from the encoder. The non-ASCII letters would expose a different
        // character encoding.
        QCOMPARE(Settings::decode(QString(QStringLiteral("#%@@") + QString::fromLatin1(password.toUtf8().toBase64())))
                     .toString(),
                 password);
        // Text without the marker comes back unchanged, so values stored plainly can go through
        // decode() too.
        QCOMPARE(Settings::decode(QStringLiteral("plain")).toString(), QStringLiteral("plain"));
    }

    void changesAreAnnouncedOnce()
    {
        Settings* settings = Settings::instance();
        SettingsChangeReceiver receiver;
        QVERIFY(settings->connectToChange(SettingsTestKeys::plain, &receiver, SLOT(onChanged(QVariant))));
        // The spy hears changes of any key, but only plain is changed here, so its count must
        // match the receiver's.
        QSignalSpy spy(settings, &Settings::settingChanged);
        int functorCalls = 0;
        settings->connectToChange(SettingsTestKeys::plain, &receiver, [&functorCalls] { ++functorCalls; });

        // Three writes make two announcements: "a", nothing for the repeated "a", then "b".
        settings->setValue(SettingsTestKeys::plain, QStringLiteral("a"));
        settings->setValue(SettingsTestKeys::plain, QStringLiteral("a")); // unchanged: silent
        settings->setValue(SettingsTestKeys::plain, QStringLiteral("b"));
        QCOMPARE(receiver.calls, 2);
        QCOMPARE(functorCalls, 2);
        QCOMPARE(receiver.last.toString(), QStringLiteral("b"));
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).value<Key>(), SettingsTestKeys::plain);

        settings->remove(SettingsTestKeys::plain);
        QCOMPARE(receiver.calls, 3);
        // Removal is announced like a change, with an invalid value. As last held "b" until now,
        // this can't be a leftover.
        QVERIFY(!receiver.last.isValid());
        QVERIFY(!settings->value(SettingsTestKeys::plain).isValid());
    }

    void transactionWritesTogether()
    {
        Settings* settings = Settings::instance();
        settings->beginTransaction();
        settings->setValue(SettingsTestKeys::plain, QStringLiteral("one"));
        settings->setValue(SettingsTestKeys::withDefault, 2);
        // There is no sync() call: ending the transaction must be enough to make both values
        // visible to another reader.
        settings->endTransaction();
        // A second reader of the file sees both values once the transaction has ended.
        QSettings reader(m_file, QSettings::IniFormat);
        QCOMPARE(reader.value(QStringLiteral("test/plain")).toString(), QStringLiteral("one"));
        QCOMPARE(reader.value(QStringLiteral("test/with-default")).toInt(), 2);
    }

    void keysOfAGroup()
    {
        Settings* settings = Settings::instance();
        for (int i = 0; i < 3; ++i)
            settings->setValue(registerSettingsKey(QStringLiteral("test/group/search-%1").arg(i)), i);
        const QList<Key> keys = settings->keys(SettingsTestKeys::group);
        QStringList names;
        for (Key key : keys) {
            // Names come back relative to the group, "search-0" and not "test/group/search-0", so
            // the key must be joined with the group again to read its value.
            names.append(key.name());
            // The name has just been appended, so size() - 1 is its index: 0 for the first key,
            // which holds the value 0.
            QCOMPARE(settings->value(Key::join(SettingsTestKeys::group, key)).toInt(), names.size() - 1);
        }
        QCOMPARE(names, QStringList({"search-0", "search-1", "search-2"}));

        // With no store left, keys() warns and returns an empty list. cleanup() then shuts down a
        // second time, so shutdown() must cope with having nothing to close.
        settings->shutdown();
        QTest::ignoreMessage(QtWarningMsg, "Settings::keys: failed to find any stores");
        QVERIFY(settings->keys(SettingsTestKeys::group).isEmpty());
    }

    void versionChangeKeepsModeOneKeys()
    {
        Settings* settings = Settings::instance();
        // Releases the file before another QSettings writes to it.
        settings->shutdown();
        {
            // The inner block matters: the destructor of the writer flushes the three values to
            // the file before a store is installed on it.
            QSettings writer(m_file, QSettings::IniFormat);
            writer.setValue(QStringLiteral("version"), QStringLiteral("2022.3"));
            writer.setValue(QStringLiteral("test/kept"), QStringLiteral("stays"));
            writer.setValue(QStringLiteral("test/plain"), QStringLiteral("goes"));
        }
        // Must precede installLocal(). The file says 2022.3 and the program now 2023.1, so
        // test/plain is cleared and test/kept stays.
        settings->setResetOnVersionChange(Version(2023, 1));
        QTest::ignoreMessage(QtInfoMsg, "version changed from 2022.3 2023.1 - clearing settings.");
        installLocal(m_file);
        QCOMPARE(settings->value(SettingsTestKeys::kept).toString(), QStringLiteral("stays"));
        QVERIFY(!settings->value(SettingsTestKeys::plain).isValid());

        // The same version again clears nothing.
        settings->setValue(SettingsTestKeys::plain, QStringLiteral("new"));
        settings->shutdown();
        // For "new" to survive this, the first clearing must have recorded 2023.1 in the file;
        // with 2022.3 still there, the versions would differ again.
        installLocal(m_file);
        QCOMPARE(settings->value(SettingsTestKeys::plain).toString(), QStringLiteral("new"));
    }

    void localFileIsPrivate()
    {
        Settings::instance()->setValue(SettingsTestKeys::plain, QStringLiteral("x"));
        Settings::instance()->sync();
        const QFile::Permissions permissions = QFile::permissions(m_file);
        QVERIFY(permissions.testFlag(QFile::ReadOwner) && permissions.testFlag(QFile::WriteOwner));
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
            | QFile::WriteOther | QFile::ExeOther;
        // No right for group or others may remain: mode 0600 passes, while 0640 fails through
        // ReadGroup.
        QCOMPARE(permissions & others, QFile::Permissions());
    }

    void unreadableFileIsSetAside()
    {
        Settings::instance()->shutdown();
        // A folder where the file should be cannot be read as settings.
        QVERIFY(QFile::remove(m_file));
        QVERIFY(QDir().mkpath(m_file));
        QVERIFY(QFile::exists(m_file));
        auto store = std::make_unique<Core::IniSettingsStore>(m_file);
        // Taken before the move, as the test still needs setAsidePath() once Settings owns the
        // store. It is valid only while that store stays installed.
        Core::IniSettingsStore* raw = store.get();
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("could not read .* set aside as")));
        Settings::instance()->installStore(Settings::Level::Local, std::move(store));
        QVERIFY(!raw->setAsidePath().isEmpty());
        // Still a folder, so what stood in the way was moved and not deleted or replaced.
        QVERIFY(QFileInfo(raw->setAsidePath()).isDir());
        Settings::instance()->setValue(SettingsTestKeys::plain, QStringLiteral("fresh"));
        Settings::instance()->sync();
        // The path is free again after the move, and a regular file takes the folder's place.
        QVERIFY(QFileInfo(m_file).isFile());
        QCOMPARE(Settings::instance()->value(SettingsTestKeys::plain).toString(), QStringLiteral("fresh"));
    }

    void clearEmptiesEveryLevel()
    {
        Settings* settings = Settings::instance();
        settings->setValue(SettingsTestKeys::plain, 1);
        // One value in the store and one override, neither key having a registered default, so a
        // leftover at either level would show as a valid value.
        settings->setValue(SettingsTestKeys::secret, 2, Settings::Level::Override);
        settings->clear();
        QVERIFY(!settings->value(SettingsTestKeys::plain).isValid());
        QVERIFY(!settings->value(SettingsTestKeys::secret).isValid());
    }

    void readsFromManyThreads()
    {
        Settings* settings = Settings::instance();
        // Stored before any thread starts; otherwise an early read could get a default or 0 and be
        // counted as wrong.
        settings->setValue(SettingsTestKeys::withDefault, 5);
        QVector<QThread*> threads;
        QAtomicInt wrong;
        for (int t = 0; t < 4; ++t) {
            // The threads use settings and wrong by reference, so they have to finish before this
            // function's variables go away.
            threads.append(QThread::create([&] {
                for (int i = 0; i < 2000; ++i) {
                    const int value = settings->value(SettingsTestKeys::withDefault).toInt();
                    // The main thread only ever switches between 5 and 6; anything else means that
                    // a read met a half-made change or fell through to a default.
                    if (value != 5 && value != 6)
                        wrong.ref();
                    // Each thread registers the same 20 names, test/thread-0 to test/thread-1900,
                    // so registration competes with itself and with the reads.
                    if (i % 100 == 0)
                        registerSettingsKey(QStringLiteral("test/thread-%1").arg(i));
                }
            }));
            threads.last()->start();
        }
        for (int i = 0; i < 200; ++i)
            settings->setValue(SettingsTestKeys::withDefault, i % 2 ? 5 : 6);
        for (QThread* thread : threads) {
            // Ten seconds bound the wait, so a deadlock shows up as a failed test and not as a
            // hang at this point.
            QVERIFY(thread->wait(10000));
            delete thread;
        }
        // Checked here and not in the threads, as a QVERIFY there would only leave the lambda. A
        // relaxed load is enough, because wait() has already ordered the threads' writes before
        // it.
        QCOMPARE(wrong.loadRelaxed(), 0);
    }
};

RIZIVE_TEST(SettingsTest)
#include "SettingsTest.moc"
