#include "browser/metadata/MetaDataImportDialog.h"

#include "SidecarClips.h"
#include "assets/clip/Clip.h"
#include "assets/custom/CustomUI.h"
#include "assets/register/AssetRegister.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "records/clip/ClipData.h"
#include "services/metadata/QuarnAPI.h"
#include "testing/TestRegistry.h"
#include "testing/cluster/TemporarySettings.h"
#include "testing/services/ServicePlacement.h"
#include "testing/services/StandInCustomMetadata.h"
#include "testing/services/StandInMetadataService.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <optional>
#include <sys/stat.h>

namespace {

// The file object closes when the function returns, so the bytes are on disk before a caller uses
// the path. Writing the same name again replaces the old content, as happens with shoot.xml in the
// shared folder.
QString writeSidecar(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// Numbers follow the position in the list: the second name gets index 2, scene 21 and take 2.
// Names go into the XML unescaped, so they must not contain characters such as & or <.
QByteArray catDVForClips(const QStringList& names)
{
    // The XML comment holds the word "CatDV", which is enough for detection to choose format 6.
    QByteArray xml = "<?xml version=\"1.0\"?>\n<!-- CatDV export -->\n<CATALOG><CLIPS>";
    for (int i = 0; i < names.size(); ++i) {
        const QByteArray name = names.at(i).toUtf8();
        xml += "<CLIP INDEX=\"" + QByteArray::number(i + 1) + "\"><NAME>" + name + ".mov</NAME><NOTES>Notes of " + name
            + "</NOTES><SCENE>" + QByteArray::number(20 + i) + "</SCENE><TAKE>" + QByteArray::number(i + 1)
            + "</TAKE><USER1 name=\"Genre\">Drama</USER1><MEDIAPATH>/media/" + name + ".mov</MEDIAPATH></CLIP>";
    }
    return xml + "</CLIPS></CATALOG>\n";
}

// Gives null unless both the object name and the type match; callers use the result without a
// check.
template <typename Widget> Widget* child(const MetaDataImportDialog& dialog, const char* name)
{
    return dialog.findChild<Widget*>(QLatin1String(name));
}

// Returns the entries in box order, so comparisons cover the order too.
QStringList offered(const MetaDataImportDialog& dialog)
{
    QStringList names;
    const QComboBox* box = child<QComboBox>(dialog, "importAsBox");
    for (int i = 0; i < box->count(); ++i)
        names.append(box->itemText(i));
    return names;
}

} // namespace

// m_custom is built on m_service and has to stay declared after it, so that it is destroyed first.
class MetaDataImportDialogTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<Testing::TemporarySettings> m_settings;
    std::unique_ptr<Testing::StandInMetadataService> m_service;
    std::unique_ptr<Testing::StandInCustomMetadata> m_custom;
    std::optional<Testing::ServicePlacement> m_metadataPlacement;
    // Shared by the tests that drive a dialog and removed with this object. acceptRemembers()
    // expects this very folder to be stored.
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        m_settings = std::make_unique<Testing::TemporarySettings>();
        m_service = std::make_unique<Testing::StandInMetadataService>();
        m_custom = std::make_unique<Testing::StandInCustomMetadata>(*m_service);
        // The name "Genre" matches the name attribute of USER1 in the sidecar files, which is how
        // "Drama" comes to be listed under it in the summary.
        m_custom->setFields({Testing::StandInCustomMetadata::field(2, "field_2", "Genre", "QString", 0)});
        m_custom->setTemplates({Testing::StandInCustomMetadata::summary(5, "Drama", true)}, {{2}});
        // Both mappings are for xml files but differ in base format. Detection gives 6 for the
        // CatDV sidecar, so "CatDV clips" is offered for it and "Shoot XML", with 2, is not.
        m_custom->setMappings({QVariantMap{{"metadata_mapping_id", 1},
                                           {"name", "CatDV clips"},
                                           {"base_format", 6},
                                           {"file_format", "xml"},
                                           {"enabled", true},
                                           {"allow_manual_import", true}},
                               QVariantMap{{"metadata_mapping_id", 2},
                                           {"name", "Shoot XML"},
                                           {"base_format", 2},
                                           {"file_format", "xml"},
                                           {"enabled", true},
                                           {"allow_manual_import", true}}});
        m_metadataPlacement.emplace(Quarn::Service::Metadata, m_service->address(), m_service->port());
        QuarnAPI::setCredentials(QStringLiteral("ann"), QStringLiteral("pw"));
        Quarn::AssetRegister::create();
        // The register stays in place after the shutdown, until cleanupTestCase() destroys it.
        Quarn::AssetRegister::instance()->shutdown();
    }

    void cleanupTestCase()
    {
        // Teardown reverses the setup: the register goes while the placement is still in force.
        Quarn::AssetRegister::destroy();
        m_metadataPlacement.reset();
    }

    void detection_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // The expected value -1 means that no format was recognised.
        QTest::addColumn<int>("format");
        // The suffix decides before the content is looked at; by its content this file would be
        // the dialog's own XML, format 4.
        QTest::newRow("upper-case aaf suffix, content unread") << "a.AAF" << QByteArray("<quarn>") << 10;
        QTest::newRow("catdv in any case") << "a.xml" << QByteArray("<!-- CaTdV -->") << 6;
        // The content carries both marks, so this row fixes which one is tested first.
        QTest::newRow("squarebox before xmeml") << "a.xml" << QByteArray("<xmeml><!-- squarebox -->") << 6;
        QTest::newRow("upper-case ALL_INSTANCES") << "a.xml" << QByteArray("<file><ALL_INSTANCES/>") << 7;
        QTest::newRow("evs") << "a.xml" << QByteArray("<EVS_Metadatas>") << 9;
        // A file is judged by its beginning: a root tag behind 1100 blanks is not found. The +
        // binds tighter than <<, so blanks and tag form a single value.
        QTest::newRow("own root late") << "a.xml" << QByteArray(1100, ' ') + "<quarn>" << -1;
        // The length must be given because the literal contains null bytes; without it the array
        // would end after "<". The six characters take two bytes each, hence 12, and the nulls
        // between them keep the tag from matching.
        QTest::newRow("utf-16 text") << "a.xml" << QByteArray("<\0q\0u\0a\0r\0n\0", 12) << -1;
        QTest::newRow("own") << "a.xml" << QByteArray("<quarn version=\"2\">") << 4;
        QTest::newRow("empty") << "a.xml" << QByteArray() << -1;
    }
    void detection()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, format);
        // Every row gets its own folder, so no file of an earlier row is around.
        QTemporaryDir dir;
        QCOMPARE(MetaDataImportDialog::detectImportFormat(writeSidecar(dir, name, bytes)), format);
    }

    // Opening a pipe for reading blocks until someone opens it for writing, and nobody does here.
    // Detection therefore has to notice that this is not a regular file, or the test would hang.
    void detectionSkipsFifo()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("pipe.xml"));
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        QCOMPARE(MetaDataImportDialog::detectImportFormat(path), -1);
    }

    void offersAndImports()
    {
        MetaDataImportDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Metadata Import"));
        // With no path set, the list holds the two built-in formats followed by both mappings from
        // the service.
        QCOMPARE(offered(dialog), (QStringList{"Quarn XML", "Avid AAF", "CatDV clips", "Shoot XML"}));
        QPushButton* import = child<QDialogButtonBox>(dialog, "dialogButtons")->button(QDialogButtonBox::Ok);
        QCOMPARE(import->text(), QStringLiteral("Import"));
        // The Import button and importResult() go together: as long as there is no result, the
        // button stays disabled.
        QVERIFY(!import->isEnabled());
        QVERIFY(!dialog.importResult());

        // The file names equal those in the sidecar, which is what ties each record to its asset.
        const QList<AssetEntry> assets{AssetEntry(BrowserTest::sidecarTestClip(31, QStringLiteral("/media/Beach.mov"))),
                                       AssetEntry(BrowserTest::sidecarTestClip(32, QStringLiteral("/media/Cliff.mov"))),
                                       AssetEntry(BrowserTest::sidecarTestClip(33, QStringLiteral("/media/Dune.mov")))};
        // Assets are set before the path, so the import started by the path already has something
        // to pair with.
        dialog.setAssets(assets);
        const QString path
            = writeSidecar(m_dir, QStringLiteral("shoot.xml"), catDVForClips({"Beach", "Cliff", "Dune"}));
        dialog.setImportPath(path);
        QCOMPARE(offered(dialog), QStringList{"CatDV clips"});
        QVERIFY(import->isEnabled());
        const QString summary = child<QPlainTextEdit>(dialog, "importSummary")->toPlainText();
        // The expected texts are taken from different clips: scene 21 is Cliff's (20 + 1) and the
        // notes are Dune's. A summary that stopped after one asset would fail.
        for (const char* expected : {"File name:\tBeach.mov", "File name:\tCliff.mov", "File name:\tDune.mov",
                                     "Scene:\t21", "Genre:\tDrama", "Comments:\tNotes of Dune"})
            QVERIFY2(summary.contains(QLatin1String(expected)), qPrintable(summary));
        QVERIFY(dialog.importResult());
        // Under a real display, a picture of what the user sees.
        const QString picture = qEnvironmentVariable("RIZIVE_DIALOG_PICTURE");
        // Without the variable no window is opened, so the test does not depend on one being
        // exposed.
        if (!picture.isEmpty()) {
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QVERIFY(dialog.grab().save(picture));
        }
        // Index 1 is Cliff, the second record, whose take is 2.
        QCOMPARE(dialog.importResult()->importedMetaData(assets.at(1)).clip.metadata().take(), QStringLiteral("2"));

        // A path that gives no mapping drops the earlier file's result.
        const QString aaf = writeSidecar(m_dir, QStringLiteral("x.aaf"), "AAF");
        // With no mappings served, only the built-in AAF entry is left to be offered for this
        // file.
        m_custom->setMappings({});
        dialog.setImportPath(aaf);
        QCOMPARE(offered(dialog), QStringList{"Avid AAF"});
        QVERIFY(child<QPlainTextEdit>(dialog, "importSummary")->toPlainText().contains(QLatin1String("AAF")));

        // Typing: the field keeps the trimmed text and detection runs again.
        QLineEdit* edit = child<QLineEdit>(dialog, "lineEdit_ImportPath");
        // The field still holds the previous path; without clearing it, the typed text would be
        // added to that.
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("/nowhere/at/all "));
        QCOMPARE(edit->text(), QStringLiteral("/nowhere/at/all"));
        // A path that does not exist narrows nothing, so the full list of the start is back,
        // including both mappings although the served list was emptied above.
        QCOMPARE(offered(dialog).size(), 4);
        QVERIFY(
            child<QPlainTextEdit>(dialog, "importSummary")->toPlainText().contains(QLatin1String("does not exist")));
    }

    void noMappingDropsResult()
    {
        MetaDataImportDialog dialog;
        dialog.setAssets({AssetEntry(BrowserTest::sidecarTestClip(41, QStringLiteral("/media/Beach.mov")))});
        // Creates a valid result first, since the point is that the next path takes it away again.
        dialog.setImportPath(writeSidecar(m_dir, QStringLiteral("shoot.xml"), catDVForClips({"Beach"})));
        QVERIFY(dialog.importResult());
        // EVS has no mapping: nothing is offered, nothing may be applied.
        dialog.setImportPath(writeSidecar(m_dir, QStringLiteral("evs.xml"), "<EVS_Metadatas/>"));
        // The content is detected as format 9 and the two mappings have 6 and 2, so the matching
        // xml suffix alone does not get them offered.
        QCOMPARE(offered(dialog), QStringList());
        QVERIFY(!dialog.importResult());
        QVERIFY(!child<QDialogButtonBox>(dialog, "dialogButtons")->button(QDialogButtonBox::Ok)->isEnabled());
        QVERIFY(child<QPlainTextEdit>(dialog, "importSummary")->toPlainText().isEmpty());
    }

    void acceptRemembers()
    {
        MetaDataImportDialog dialog;
        // No assets are set here; accept() stores its choices all the same.
        dialog.setImportPath(writeSidecar(m_dir, QStringLiteral("shoot.xml"), catDVForClips({"Beach"})));
        dialog.accept();
        const Key group = registerSettingsKey("metadata-import");
        // Only the directory is kept, not the path of the chosen file.
        QCOMPARE(Settings::instance()->value(Key::join(group, registerSettingsKey("folder")), QVariant()).toString(),
                 QFileInfo(m_dir.path()).absoluteFilePath());
        // The format is remembered by its name in the box, not by its number.
        QCOMPARE(Settings::instance()->value(Key::join(group, registerSettingsKey("format")), QVariant()).toString(),
                 QStringLiteral("CatDV clips"));
        // A new dialog starts with the remembered folder in its path field, so the next file can
        // be picked from there.
        MetaDataImportDialog next;
        QCOMPARE(child<QLineEdit>(next, "lineEdit_ImportPath")->text(), QFileInfo(m_dir.path()).absoluteFilePath());
    }
};

RIZIVE_TEST(MetaDataImportDialogTest)
#include "MetaDataImportDialogTest.moc"
