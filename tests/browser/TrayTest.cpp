#include "browser/shell/Tray.h"

#include "../ingest/ChannelFixture.h"
#include "MetaDataPanelsFixture.h"
#include "assets/asset/Asset.h"
#include "assets/custom/CustomUI.h"
#include "assets/user/CurrentUser.h"
#include "browser/metadata/view/AssetCollectionsPanel.h"
#include "browser/metadata/view/AssetMetaDataPanel.h"
#include "browser/metadata/view/CustomMetaDataPanel.h"
#include "browser/sequences/view/SequenceDozorod.h"
#include "browser/sequences/view/SequenceView.h"
#include "browser/sequences/view/VaulkJobDozorod.h"
#include "browser/shell/PlayoutIngest.h"
#include "browser/shell/TrayPages.h"
#include "core/settings/Settings.h"
#include "core/settings/SettingsKey.h"
#include "ingest/IngestTemplate.h"
#include "ingest/config/FileConfiguration.h"
#include "logentries/undo/QuarnSignals.h"
#include "records/collection/AssetCollectionData.h"
#include "records/ingest/OutputFormat.h"
#include "services/messages/SystemMessage.h"
#include "services/messages/SystemMessageHandler.h"
#include "services/messages/SystemMessageHandlerInterface.h"
#include "testing/TestRegistry.h"
#include "testing/media/FfmpegFixtures.h"
#include "testing/media/LocalClips.h"
#include "testing/peers/Peers.h"
#include "testing/services/StandInStoredSequence.h"
#include "widgets/containers/CustomTabWidget.h"
#include "widgets/time/TimecodeEdit.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDataStream>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QIODevice>
#include <QtCore/QMimeData>
#include <QtCore/QPoint>
#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtCore/QSize>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QDragEnterEvent>
#include <QtGui/QDropEvent>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QTabBar>

#include <functional>

namespace TrayTesting {

// formAndPanelOrder sets this before it builds a tray and removes it directly afterwards.
const Key customFieldsFirstTestKey = registerSettingsKey("mediabrowser/custom-fields-first-tray");

// What each tab holds, in order: a fixed page by its object name, else "sequence <base name>" or
// "job <name>".
QStringList trayPages(const Tray& tray)
{
    QStringList pages;
    QTabWidget* tabs = tray.tabWidget();
    for (int i = 0; i < tabs->count(); ++i) {
        QWidget* page = tabs->widget(i);
        // Sequence and job pages are recognised by type, so the list shows which sequence or job a
        // tab holds and not just that there is one. List positions equal tab indexes, which
        // currentTrayPage and closingFixedPages depend on.
        if (auto* sequencePage = qobject_cast<SequenceDozorod*>(page))
            pages.append(QStringLiteral("sequence ") + sequencePage->sequence()->baseName());
        else if (auto* jobPage = qobject_cast<VaulkJobDozorod*>(page))
            pages.append(QStringLiteral("job ") + jobPage->job()->name());
        else
            pages.append(page->objectName());
    }
    return pages;
}

QStringList trayTabTexts(const Tray& tray)
{
    QStringList texts;
    for (int i = 0; i < tray.tabWidget()->count(); ++i)
        texts.append(tray.tabWidget()->tabText(i));
    return texts;
}

QString currentTrayPage(const Tray& tray)
{
    const int current = tray.tabWidget()->currentIndex();
    // With no tabs the index is -1; the check keeps it away from at() and gives an empty string.
    return current < 0 ? QString() : trayPages(tray).at(current);
}

TrayIngestPage* trayIngestPage(const Tray& tray, const QString& name)
{
    // Searches the children of the tray, not its tabs. In the preview state the ingest pages have
    // no tab, and statesAndTabs still reaches them this way to check that they follow no channel.
    return tray.findChild<TrayIngestPage*>(name);
}

// Runs act on the next shown modal dialog of the class; nothing when none is shown within 10 s.
void onNextModalDialog(const char* className, const std::function<void(QWidget*)>& act)
{
    // A timer is needed because a modal dialog runs its own event loop: the code that opened it is
    // blocked until it closes, while timers go on firing. It belongs to the application, so it
    // outlives the function that starts it.
    auto* poll = new QTimer(qApp);
    // On the heap because the handler runs after this function has returned. The handler deletes
    // it in its last run.
    auto* waited = new QElapsedTimer();
    waited->start();
    // Captures by copy. The class name is copied as a pointer only, so callers must pass text that
    // stays valid, such as a literal.
    QObject::connect(poll, &QTimer::timeout, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        // inherits() also accepts classes derived from the named one. A dialog that is already the
        // active modal widget but not yet visible is left for a later tick.
        const bool found = modal && modal->inherits(className) && modal->isVisible();
        // Keeps polling until the dialog turns up or 10 seconds have gone by; in the second case
        // the timer is cleaned up without running act.
        if (!found && waited->elapsed() < 10000)
            return;
        if (found)
            act(modal);
        poll->stop();
        poll->deleteLater();
        delete waited;
    });
    poll->start(20);
}

// What the next message box said; it is then closed with Ok.
struct MessageBoxTexts
{
    QString title;
    QString text;
    QString informative;
    // Recorded so that a test can check that names containing markup are shown as plain text.
    Qt::TextFormat format = Qt::AutoText;
};

void answerNextMessageBox(MessageBoxTexts* seen)
{
    // Has to be armed before the call that opens the box, since that call does not return until
    // the box is closed. The struct is written to later, so it must live until then.
    onNextModalDialog("QMessageBox", [seen](QWidget* modal) {
        // The cast holds because the helper passes on only widgets that inherit QMessageBox.
        auto* box = static_cast<QMessageBox*>(modal);
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->informative = box->informativeText();
        seen->format = box->textFormat();
        // Comes last: the click closes the box, so its texts are read first.
        box->button(QMessageBox::Ok)->click();
    });
}

// Closes the next modal dialog of the class, noting its class.
void closeNextDialog(const char* className, QString* seen)
{
    onNextModalDialog(className, [seen](QWidget* modal) {
        *seen = QString::fromLatin1(modal->metaObject()->className());
        // The class noted above is the dialog's actual class, which may be derived from the one
        // asked for.
        modal->close();
    });
}

// The live-capture configurations are not built yet: the tests stand a file configuration in for one,
// reached through the seam the player panel and the tray share.
class CaptureStandIn : public PlayoutIngest
{
public:
    // The result is a token, not a usable object. It may only be passed back to channelOf() below,
    // which casts it to the type it really has; calling a member through it would be undefined
    // behaviour.
    static Ingest::CaptureConfiguration* token(Ingest::FileConfiguration* configuration)
    {
        return reinterpret_cast<Ingest::CaptureConfiguration*>(configuration);
    }

    // Undoes the cast of token(), so the tray follows the file configuration behind the token.
    Channel::Configuration* channelOf(Ingest::CaptureConfiguration* configuration) override
    {
        return reinterpret_cast<Ingest::FileConfiguration*>(configuration);
    }
    Channel::Configuration* channelOf(Ingest::FileConfiguration* configuration) override { return configuration; }
    // Reports that no channel is a live one, while asFile recognises file configurations by their
    // type. Together with the neutral answers below this leaves the tray with a channel that has
    // no deck, no job and no source.
    Ingest::CaptureConfiguration* asCapture(Channel::Configuration*) override { return nullptr; }
    Ingest::FileConfiguration* asFile(Channel::Configuration* c) override
    {
        return qobject_cast<Ingest::FileConfiguration*>(c);
    }
    bool hasDeckControl(Ingest::CaptureConfiguration*) override { return false; }
    bool hasJob(Ingest::CaptureConfiguration*) override { return false; }
    Media::Timecode jobStartTimecode(Ingest::CaptureConfiguration*) override { return Media::Timecode(); }
    FileSource source(Ingest::FileConfiguration*) override { return FileSource(); }
    AbstractTrimInterface* trimInterface(Ingest::FileConfiguration*) override { return nullptr; }
};

// The count is passed apart from the ids so that a test can write a list whose count is wrong.
// countedIds(2, {960002, 960003}) gives 12 bytes, four for the count and four for each id;
// countedIds(2, {960002}) gives 8 and breaks off early.
QByteArray countedIds(qint32 count, const QList<qint32>& ids)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << count;
    for (qint32 id : ids)
        stream << id;
    return bytes;
}

// Sends a drag enter and, when it was accepted, the drop of the same data onto the tray's centre.
bool dragAndDrop(Tray& tray, QMimeData* mime)
{
    const QPoint centre = tray.rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&tray, &enter);
    // A drop follows only an accepted drag, as with a real mouse. The result tells whether the
    // drag was accepted, not whether the drop changed anything.
    if (!enter.isAccepted())
        return false;
    QDropEvent drop(centre, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&tray, &drop);
    return true;
}

} // namespace TrayTesting

using namespace TrayTesting;
using BrowserTest::mariadbRows;

class TrayTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<BrowserTest::MetaDataPanelsFixture>();
        m_clip = BrowserTest::metaDataTestClip(95001);
        m_file = BrowserTest::metaDataTestFile(95002).file;
        PlayoutIngest::install(std::make_unique<CaptureStandIn>());
    }
    void cleanupTestCase()
    {
        PlayoutIngest::install(nullptr);
        m_clip.reset();
        m_file.reset();
        m_fixture.reset();
    }

    // The form and the order of the three panels on the asset page, by the setting.
    void formAndPanelOrder_data()
    {
        QTest::addColumn<bool>("customFirst");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("technical first") << false << QStringList{"metaPageFrame", "customMetaPageFrame", "collections"};
        QTest::newRow("custom first") << true << QStringList{"customMetaPageFrame", "metaPageFrame", "collections"};
    }
    void formAndPanelOrder()
    {
        QFETCH(bool, customFirst);
        QFETCH(QStringList, order);
        // The setting is present only while the tray is being built. The order checked below
        // therefore comes from construction, and other tests do not see the setting.
        Settings::instance()->setValue(customFieldsFirstTestKey, customFirst);
        Tray tray;
        Settings::instance()->remove(customFieldsFirstTestKey);
        QCOMPARE(tray.objectName(), QStringLiteral("Tray"));
        QCOMPARE(tray.tabWidget()->objectName(), QStringLiteral("trayTab"));
        QCOMPARE(tray.tabWidget()->tabPosition(), QTabWidget::South);
        QCOMPARE(tray.findChild<QFrame*>(QStringLiteral("raisedFrame"))->property("quarn-frame").toString(),
                 QStringLiteral("tray-raised"));
        QCOMPARE(tray.assetPage()->property("quarn-frame").toString(), QStringLiteral("tray-sunken"));
        // Before the window's first call the form's three pages stand as the form made them.
        QCOMPARE(trayTabTexts(tray), (QStringList{"Page", "Settings", "Metadata"}));
        QCOMPARE(trayPages(tray), (QStringList{"metaDataFrame", "inputPageFrame", "outputPageFrame"}));

        QLayout* layout = tray.findChild<QWidget*>(QStringLiteral("panelsContents"))->layout();
        QStringList found;
        // The fourth item is a spacer, whose widget() is null, so it adds nothing to the list and
        // is checked on its own below.
        for (int i = 0; i < layout->count(); ++i) {
            QWidget* widget = layout->itemAt(i)->widget();
            if (qobject_cast<AssetCollections::Panel*>(widget))
                found.append(QStringLiteral("collections"));
            else if (widget)
                found.append(widget->objectName());
        }
        QCOMPARE(found, order);
        QVERIFY(layout->itemAt(3)->spacerItem());
        QCOMPARE(tray.findChild<AssetMetaData::Panel*>()->mode(), 2);
    }

    // Which pages each call leaves, which is current, the state and what the asset page shows. Every
    // row starts as the window does, with a preview of no clip.
    void statesAndTabs_data()
    {
        // The state numbers go with sets of fixed pages: 4 with the asset page, 3 with the
        // settings and fields pages, 7 with all three. An empty "before" or "call" is a step that
        // does nothing.
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("pages");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("assetTab");
        QTest::addColumn<QString>("shown");

        const QString asset = QStringLiteral("metaDataFrame");
        const QString settings = QStringLiteral("inputPageFrame");
        const QString fields = QStringLiteral("outputPageFrame");
        QTest::newRow("nothing") << ""
                                 << "" << 4 << QStringList{asset} << asset << "Asset"
                                 << "";
        QTest::newRow("clip") << ""
                              << "clip" << 4 << QStringList{asset} << asset << "clip95001"
                              << "clip";
        // The asset tab is present here but has an empty title. In the "live ingest" row the same
        // empty text means that there is no asset tab at all.
        QTest::newRow("file") << ""
                              << "file" << 4 << QStringList{asset} << asset << ""
                              << "file";
        // The second constructor argument decides where a sequence goes. One built with 1 is shown
        // on the asset page, titled after its clip; one built with 2 gets a tab of its own, and
        // the asset page keeps the clip it had.
        QTest::newRow("capture sequence") << ""
                                          << "capture sequence" << 4 << QStringList{asset} << asset << "clip95001"
                                          << "sequence";
        QTest::newRow("stored sequence") << "clip"
                                         << "stored sequence" << 4 << QStringList{asset, "sequence Cut A"}
                                         << "sequence Cut A"
                                         << "clip95001"
                                         << "clip";
        // A sequence of this kind changes nothing: the tab, the state and the shown clip stay as
        // the step before left them.
        QTest::newRow("log sequence") << "clip"
                                      << "log sequence" << 4 << QStringList{asset} << asset << "clip95001"
                                      << "clip";
        QTest::newRow("restore job") << "clip"
                                     << "restore job" << 4 << QStringList{asset, "job Night restore"}
                                     << "job Night restore"
                                     << "clip95001"
                                     << "clip";
        // Live ingest takes the asset page out of the tabs and clears the shown entry, although
        // the clip was previewed just before.
        QTest::newRow("live ingest") << "clip"
                                     << "live ingest" << 3 << QStringList{settings, fields} << settings << ""
                                     << "";
        QTest::newRow("file ingest of a clip")
            << ""
            << "file ingest" << 7 << QStringList{asset, settings, fields} << asset << "clip95001"
            << "clip";
        // The open sequence tab makes the difference to the row above: the settings page becomes
        // current instead of the asset page. The sequence tab survives and stays between the asset
        // page and the ingest pages.
        QTest::newRow("file ingest over a sequence tab")
            << "stored sequence"
            << "file ingest" << 7 << QStringList{asset, "sequence Cut A", settings, fields} << settings << "clip95001"
            << "clip";
        // A null configuration still leads to the file ingest state with its three pages, but the
        // clip previewed before is dropped and the tab falls back to its title "Asset".
        QTest::newRow("file ingest without configuration")
            << "clip"
            << "no file ingest" << 7 << QStringList{asset, settings, fields} << asset << "Asset"
            << "";
        QTest::newRow("preview after live ingest") << "live ingest"
                                                   << "clip" << 4 << QStringList{asset} << asset << "clip95001"
                                                   << "clip";
    }
    void statesAndTabs()
    {
        QFETCH(QString, before);
        QFETCH(QString, call);
        QFETCH(int, state);
        QFETCH(QStringList, pages);
        QFETCH(QString, current);
        QFETCH(QString, assetTab);
        QFETCH(QString, shown);

        Ingest::FileConfiguration configuration(1, 1);
        // Set before the tray gets the channel, so a file ingest finds this clip at once and shows
        // it on the asset page.
        configuration.setDeviceFile(m_clip);
        const Quarn::SequencePtr stored(new Quarn::Sequence(QList<Quarn::ClipPtr>{m_clip}, 2));
        stored->setName(QStringLiteral("Cut A"), false);
        Vaulk::VaulkJobPtr job(new Vaulk::VaulkJob);
        job->setName(QStringLiteral("Night restore"), false);
        Tray tray;
        tray.setPreviewClip(Quarn::ClipPtr());
        // A step of another name, the empty one included, matches no branch and leaves the tray
        // alone.
        const auto run = [&](const QString& step) {
            if (step == QLatin1String("clip"))
                tray.setPreviewClip(m_clip);
            else if (step == QLatin1String("file"))
                tray.setPreviewFile(m_file);
            else if (step == QLatin1String("capture sequence"))
                tray.setPreviewSequence(Quarn::SequencePtr(new Quarn::Sequence(QList<Quarn::ClipPtr>{m_clip}, 1)));
            else if (step == QLatin1String("stored sequence"))
                tray.setPreviewSequence(stored);
            else if (step == QLatin1String("log sequence"))
                tray.setPreviewSequence(Quarn::SequencePtr(new Quarn::Sequence(3, 7)));
            else if (step == QLatin1String("restore job"))
                tray.setVaulkJob(job);
            else if (step == QLatin1String("live ingest"))
                tray.setIngestConfiguration(CaptureStandIn::token(&configuration));
            else if (step == QLatin1String("file ingest"))
                tray.setFileIngestConfiguration(&configuration);
            else if (step == QLatin1String("no file ingest"))
                tray.setFileIngestConfiguration(nullptr);
        };
        run(before);
        run(call);
        // The template refresh queued at construction re-applies the state and changes nothing.
        QCoreApplication::processEvents();

        QCOMPARE(int(tray.state()), state);
        QCOMPARE(trayPages(tray), pages);
        QCOMPARE(currentTrayPage(tray), current);
        // indexOf() gives -1 while the asset page has no tab, and the title then counts as empty.
        const int assetIndex = tray.tabWidget()->indexOf(tray.assetPage());
        QCOMPARE(assetIndex >= 0 ? tray.tabWidget()->tabText(assetIndex) : QString(), assetTab);
        const AssetEntry entry = tray.shownEntry();
        const QString kind = entry.sequence ? QStringLiteral("sequence")
            : entry.clip                    ? QStringLiteral("clip")
            : entry.file                    ? QStringLiteral("file")
                                            : QString();
        QCOMPARE(kind, shown);
        if (kind == QLatin1String("clip"))
            QCOMPARE(entry.clip, m_clip);
        // The ingest pages follow exactly the channel of the ingest states.
        QObject* followed = (state & 3) && call != QLatin1String("no file ingest") ? &configuration : nullptr;
        QCOMPARE(trayIngestPage(tray, QStringLiteral("inputPageFrame"))->configuration(), followed);
        QCOMPARE(trayIngestPage(tray, QStringLiteral("outputPageFrame"))->configuration(), followed);
        // The ingest pages have no close buttons; the others do.
        for (int i = 0; i < tray.tabWidget()->count(); ++i) {
            const bool fixed
                = pages.at(i) == QLatin1String("inputPageFrame") || pages.at(i) == QLatin1String("outputPageFrame");
            // A missing button on the right side of the tab must coincide exactly with an ingest
            // page, so the check fails both for a closable ingest page and for another page
            // without its button.
            QCOMPARE(tray.tabWidget()->tabBar()->tabButton(i, QTabBar::RightSide) == nullptr, fixed);
        }
        // The preview makes the tray let go of the channel before the channel shuts down. The
        // configuration is declared ahead of the tray and so outlives it.
        tray.setPreviewClip(Quarn::ClipPtr());
        configuration.shutdown();
    }

    // A template change re-applies the state: pages a user closed or moved come back where the state
    // wants them.
    void templateChangeReappliesTheState()
    {
        Ingest::FileConfiguration configuration(1, 1);
        Tray tray;
        tray.setFileIngestConfiguration(&configuration);
        // removeTab() takes the tab away without deleting the page, so the tray still has the page
        // to put back.
        tray.tabWidget()->removeTab(tray.tabWidget()->indexOf(tray.assetPage()));
        QCOMPARE(trayPages(tray), (QStringList{"inputPageFrame", "outputPageFrame"}));
        QuarnSignals::instance()->emitTemplateChanged(3);
        // The page returns at the end, not at its former first place: what is restored is its
        // presence, while the remaining tabs keep their order.
        QCOMPARE(trayPages(tray), (QStringList{"inputPageFrame", "outputPageFrame", "metaDataFrame"}));
        QCOMPARE(int(tray.state()), 7);
        tray.setPreviewClip(Quarn::ClipPtr());
        configuration.shutdown();
    }

    // Stored sequences: one tab each, the same sequence again brings its tab forward; the tabs follow
    // names; closing one, or the sequence turning invalid, removes it, deletes its page and says so.
    void sequenceTabs()
    {
        Tray tray;
        tray.setPreviewClip(m_clip);
        QSignalSpy closed(&tray, &Tray::sequenceClosed);
        const Quarn::SequencePtr a(new Quarn::Sequence(QList<Quarn::ClipPtr>{m_clip}, 2));
        a->setName(QStringLiteral("Cut A"), false);
        const Quarn::SequencePtr b(new Quarn::Sequence(QList<Quarn::ClipPtr>{m_clip}, 2));
        b->setName(QStringLiteral("Cut B"), false);
        tray.setPreviewSequence(a);
        tray.setPreviewSequence(b);
        QCOMPARE(trayPages(tray), (QStringList{"metaDataFrame", "sequence Cut A", "sequence Cut B"}));
        QCOMPARE(tray.tabWidget()->currentIndex(), 2);
        // No fourth tab appears; the existing one at index 1 becomes current.
        tray.setPreviewSequence(a);
        QCOMPARE(tray.tabWidget()->count(), 3);
        QCOMPARE(tray.tabWidget()->currentIndex(), 1);

        a->setName(QStringLiteral("Cut A2"), false);
        QCOMPARE(trayTabTexts(tray), (QStringList{"clip95001", "Cut A2", "Cut B"}));

        // The QPointer turns null when the page is deleted, which is how the test sees that
        // closing removes the widget as well as its tab.
        QPointer<QWidget> pageA = tray.tabWidget()->widget(1);
        // Stands for a click on the tab's close button; the tab widget itself removes nothing on
        // this signal.
        emit tray.tabWidget()->tabCloseRequested(1);
        QCOMPARE(closed.count(), 1);
        // takeFirst() also empties the spy, so the closing of the other sequence further down
        // counts as 1 again.
        QCOMPARE(closed.takeFirst().first().value<Quarn::SequencePtr>(), a);
        QCOMPARE(trayPages(tray), (QStringList{"metaDataFrame", "sequence Cut B"}));
        // Retried while events are processed, because the page need not be gone as soon as the
        // signal returns.
        QTRY_VERIFY(pageA.isNull());
        // The closed sequence no longer reaches the tray.
        a->setName(QStringLiteral("Cut A3"), false);
        QCOMPARE(trayTabTexts(tray), (QStringList{"clip95001", "Cut B"}));

        // Closes the tab without a click. The sequence object lives on in the test's pointer and
        // comes back as the signal's argument.
        emit b->validChanged(false);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed.takeFirst().first().value<Quarn::SequencePtr>(), b);
        QCOMPARE(trayPages(tray), QStringList{"metaDataFrame"});
        // Reopened after closing, it gets a tab again.
        tray.setPreviewSequence(a);
        QCOMPARE(trayPages(tray), (QStringList{"metaDataFrame", "sequence Cut A3"}));
    }

    // The one restore-job tab: reused and retitled for another job, following the job's name; a null
    // job closes it.
    void restoreJobTab()
    {
        Tray tray;
        tray.setPreviewClip(m_clip);
        QSignalSpy closed(&tray, &Tray::vaulkJobClosed);
        Vaulk::VaulkJobPtr first(new Vaulk::VaulkJob);
        first->setName(QStringLiteral("Night restore"), false);
        Vaulk::VaulkJobPtr second(new Vaulk::VaulkJob);
        second->setName(QStringLiteral("Morning restore"), false);

        tray.setVaulkJob(first);
        QCOMPARE(trayPages(tray), (QStringList{"metaDataFrame", "job Night restore"}));
        QVERIFY(!tray.tabWidget()->tabIcon(1).availableSizes().isEmpty());
        // Moves the selection to the asset tab, so that the index 1 checked after the next call
        // shows that setting a job brings its tab forward.
        tray.setPreviewClip(m_clip);
        QCOMPARE(tray.tabWidget()->currentIndex(), 0);
        tray.setVaulkJob(second);
        // The list has the same length as before: the new job took over the tab at index 1.
        QCOMPARE(trayPages(tray), (QStringList{"metaDataFrame", "job Morning restore"}));
        QCOMPARE(tray.tabWidget()->currentIndex(), 1);
        // Only the job shown is followed.
        first->setName(QStringLiteral("Old"), false);
        second->setName(QStringLiteral("Morning restore 2"), false);
        QCOMPARE(trayTabTexts(tray), (QStringList{"clip95001", "Morning restore 2"}));
        // Replacing one job by another does not count as closing; the signal is kept for the null
        // job below.
        QCOMPARE(closed.count(), 0);

        tray.setVaulkJob(Vaulk::VaulkJobPtr());
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed.first().first().value<Vaulk::VaulkJobPtr>(), second);
        QCOMPARE(trayPages(tray), QStringList{"metaDataFrame"});
        // With no job shown, a second null job is no closing and must not repeat the signal.
        tray.setVaulkJob(Vaulk::VaulkJobPtr());
        QCOMPARE(closed.count(), 1);
    }

    // Closing the asset tab keeps it, titled "Asset", and says which entry went; the ingest tabs
    // cannot be closed.
    void closingFixedPages_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("pagesAfter");
        QTest::addColumn<int>("assetClosings");
        QTest::newRow("asset page") << "metaDataFrame"
                                    << QStringList{"metaDataFrame", "inputPageFrame", "outputPageFrame"} << 1;
        QTest::newRow("settings page") << "inputPageFrame"
                                       << QStringList{"metaDataFrame", "inputPageFrame", "outputPageFrame"} << 0;
        QTest::newRow("fields page") << "outputPageFrame"
                                     << QStringList{"metaDataFrame", "inputPageFrame", "outputPageFrame"} << 0;
        // The empty name is not in the page list, so the close request carries index -1 and must
        // be ignored.
        QTest::newRow("no tab") << "" << QStringList{"metaDataFrame", "inputPageFrame", "outputPageFrame"} << 0;
    }
    void closingFixedPages()
    {
        QFETCH(QString, page);
        QFETCH(QStringList, pagesAfter);
        QFETCH(int, assetClosings);
        Ingest::FileConfiguration configuration(1, 1);
        configuration.setDeviceFile(m_clip);
        Tray tray;
        tray.setFileIngestConfiguration(&configuration);
        QList<AssetEntry> assetClosed;
        // The entry is copied into a list while the signal runs, since the tray no longer shows it
        // when the checks are made.
        connect(&tray, &Tray::assetClosed, this, [&](const AssetEntry& entry) { assetClosed.append(entry); });
        emit tray.tabWidget()->tabCloseRequested(trayPages(tray).indexOf(page));
        QCOMPARE(trayPages(tray), pagesAfter);
        QCOMPARE(assetClosed.count(), assetClosings);
        if (assetClosings) {
            // The signal carries the clip that was shown, while the tray itself is already empty.
            // For the other rows the clip must still be there.
            QCOMPARE(assetClosed.first().clip, m_clip);
            QCOMPARE(tray.tabWidget()->tabText(0), QStringLiteral("Asset"));
            QVERIFY(!tray.shownEntry().isValid());
        } else {
            QCOMPARE(tray.shownEntry().clip, m_clip);
        }
        tray.setPreviewClip(Quarn::ClipPtr());
        configuration.shutdown();
    }

    // A double click on a tab: the asset page activates its clip (null for other kinds), a sequence
    // tab its sequence, the others nothing. The editors' activations pass through the tray.
    void activations()
    {
        Tray tray;
        QSignalSpy clips(&tray, &Tray::clipActivated);
        QSignalSpy sequences(&tray, &Tray::sequenceActivated);
        QSignalSpy entries(&tray, &Tray::sequenceEntryActivated);
        QSignalSpy jobEntries(&tray, &Tray::vaulkJobEntryActivated);
        CustomTabWidget* tabs = tray.tabWidget();

        tray.setPreviewClip(m_clip);
        // Emitted directly, in place of a double click on the tab.
        emit tabs->tabActivated(0);
        QCOMPARE(clips.count(), 1);
        QCOMPARE(clips.takeFirst().first().value<Quarn::ClipPtr>(), m_clip);
        tray.setPreviewFile(m_file);
        emit tabs->tabActivated(0);
        QCOMPARE(clips.count(), 1);
        // The signal is sent for a file too, but with a null clip, so a receiver must be ready for
        // one.
        QVERIFY(!clips.takeFirst().first().value<Quarn::ClipPtr>());

        const Quarn::SequencePtr stored(new Quarn::Sequence(QList<Quarn::ClipPtr>{m_clip}, 2));
        tray.setPreviewSequence(stored);
        emit tabs->tabActivated(1);
        QCOMPARE(sequences.count(), 1);
        QCOMPARE(sequences.first().first().value<Quarn::SequencePtr>(), stored);
        emit tabs->tabActivated(-1);
        // The clip spy was emptied above and the sequence spy holds one signal; a sum of 1 means
        // that index -1 activated nothing.
        QCOMPARE(clips.count() + sequences.count(), 1);

        auto* sequencePage = qobject_cast<SequenceDozorod*>(tabs->widget(1));
        // Emitted as the editor page would do it. The entry is the second argument, hence at(1) in
        // the check below.
        emit sequencePage->sequenceEntryActivated(stored, stored->entryAt(0));
        QCOMPARE(entries.count(), 1);
        QCOMPARE(entries.first().at(1).value<Quarn::SequenceEntry>(), stored->entryAt(0));
        emit sequencePage->clipActivated(m_clip);
        QCOMPARE(clips.count(), 1);

        Vaulk::VaulkJobPtr job(new Vaulk::VaulkJob);
        tray.setVaulkJob(job);
        // Tab 0 is the asset page, tab 1 the sequence and tab 2 the job that was just set.
        auto* jobPage = qobject_cast<VaulkJobDozorod*>(tabs->widget(2));
        QVERIFY(jobPage);
        QCOMPARE(jobPage->job(), job);
        emit jobPage->vaulkJobEntryActivated(job, Vaulk::VaulkJobEntry(4));
        QCOMPARE(jobEntries.count(), 1);
        QCOMPARE(jobEntries.first().at(1).value<Vaulk::VaulkJobEntry>().id(), 4);
        emit jobPage->clipActivated(m_clip);
        QCOMPARE(clips.count(), 2);
    }

    // A stored sequence's tab is the editor of its entries: its rows are the sequence's entries, an out
    // point changed in the table's time-code editor goes to the sequence and from it to the metadata
    // service; a sequence another user holds opens read-only, and its table opens no editor.
    void sequenceTabEditsTheEntries_data()
    {
        QTest::addColumn<QString>("holder");
        QTest::newRow("held by the user") << "editor";
        QTest::newRow("held by another user") << "bob";
    }
    void sequenceTabEditsTheEntries()
    {
        QFETCH(QString, holder);
        // The user the program acts for, as the login leaves it.
        const QPair<QString, QString> before = Assets::CurrentUser::credentials();
        Assets::CurrentUser::setCredentials(QStringLiteral("editor"), QStringLiteral("pw"));
        // A failed check returns from the test early; the guard puts the user's credentials back
        // in that case too.
        const auto restoreUser = qScopeGuard([&] { Assets::CurrentUser::setCredentials(before.first, before.second); });
        const bool readOnly = holder != QLatin1String("editor");
        // The rows use different sequences, and thereby different entry ids, so that the second
        // row does not meet what the first one loaded or changed. Entry ids start at ten times the
        // sequence id: 97301 gives 973010 for the first entry and 973011 for the second.
        const int sequenceId = readOnly ? 97302 : 97301;
        const int firstEntryId = sequenceId * 10;
        for (const Quarn::ClipData& record :
             Testing::serveStoredSequence(m_fixture->standIn, sequenceId, firstEntryId, {50, 75}, holder))
            Quarn::Clip::clipForRecord(record);
        const Quarn::SequencePtr sequence = Quarn::Sequence::sequenceForId(sequenceId, 1);
        QCOMPARE(sequence->entryCount(), 2);
        // Whether the sequence is read-only follows from its holder and the current user, which is
        // why the credentials are set before it is fetched.
        QCOMPARE(sequence->isReadOnly(), readOnly);

        Tray tray;
        tray.resize(900, 420);
        tray.setPreviewSequence(sequence);
        tray.show();
        // The table's editor is driven with real key events below, so the window has to be on
        // screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&tray));
        auto* page = qobject_cast<SequenceDozorod*>(tray.tabWidget()->currentWidget());
        QVERIFY(page);
        QCOMPARE(page->sequence(), sequence);
        QAbstractItemView* view = page->view();
        QAbstractItemModel* model = view->model();
        QCOMPARE(model->rowCount(), 2);
        for (int row = 0; row < 2; ++row) {
            const Quarn::SequenceEntry entry = sequence->entryAt(row);
            // Column 2 holds the name and column 4 the out point; both must agree with the entry
            // at the same position in the sequence.
            QCOMPARE(model->index(row, 2).data().toString(), entry.name());
            QCOMPARE(model->index(row, 4).data().toString(), entry.outTime().toString(Media::Timecode::FormatDisplay));
        }

        const QModelIndex out = model->index(1, 4);
        const Media::Timecode stored = sequence->entryAt(1).outTime();
        // Ten frames earlier at the same rate, so the new out point is sure to differ from the
        // stored one.
        const Media::Timecode earlier = Media::Timecode::fromFrameCount(stored.toFrameCount() - 10, stored.frameRate());
        view->setCurrentIndex(out);
        view->edit(out);
        auto* editor = view->findChild<TimecodeEdit*>();
        // The table must open an editor exactly when the sequence is writable.
        QCOMPARE(!editor, readOnly);
        // Forgets the requests made while loading, so that those checked below come from the edit
        // and the update.
        m_fixture->standIn.service().clearRequests();
        if (editor) {
            editor->setTimecode(earlier);
            // The Return key commits the editor; setTimecode() alone changes just what it
            // displays.
            QTest::keyClick(editor, Qt::Key_Return);
            QCOMPARE(sequence->entryAt(1).outTime(), earlier);
            QCOMPARE(out.data().toString(), earlier.toString(Media::Timecode::FormatDisplay));
        }
        // Succeeds for both holders. For the read-only sequence there is nothing to send, so no
        // request for the entry may appear.
        QVERIFY(sequence->update());
        const QStringList puts = BrowserTest::requestTargets(m_fixture->standIn, "PUT");
        // The edited row is the second, so the path ends in firstEntryId + 1: 973011 for the
        // writable sequence.
        QCOMPARE(puts.contains(QStringLiteral("/sequence_entries/%1").arg(firstEntryId + 1)), !readOnly);
        if (!readOnly)
            QVERIFY2(m_fixture->putBodies()
                         .join(QLatin1Char('\n'))
                         .contains(earlier.toString(Media::Timecode::FormatWithRate)),
                     qPrintable(m_fixture->putBodies().join(QLatin1Char('\n'))));
        else
            QCOMPARE(sequence->entryAt(1).outTime(), stored);
        tray.setPreviewClip(Quarn::ClipPtr());
    }

    // An editor's error shows on the tab bar until 2000 ms after it was last reported.
    void errorMessageClearsItself()
    {
        Tray tray;
        tray.setPreviewClip(m_clip);
        const Quarn::SequencePtr stored(new Quarn::Sequence(QList<Quarn::ClipPtr>{m_clip}, 2));
        tray.setPreviewSequence(stored);
        auto* page = qobject_cast<SequenceDozorod*>(tray.tabWidget()->widget(1));
        emit page->error(QStringLiteral("Entry is locked"));
        QCOMPARE(tray.statusMessage(), QStringLiteral("Entry is locked"));
        // isVisibleTo() asks whether the icon would be visible if the tray were shown. The tray
        // never is in this test, so isVisible() would be false either way.
        QVERIFY(tray.tabWidget()->findChild<QWidget*>(QStringLiteral("tabCornerIcon"))->isVisibleTo(&tray));
        // The second report comes about 1500 ms after the first and the check 800 ms later. At
        // about 2300 ms a timer started by the first report would have cleared the text; one
        // restarted by the second still has some 1200 ms left.
        QTest::qWait(1500);
        emit page->error(QStringLiteral("Entry is locked"));
        // Past 2000 ms after the first report, well inside 2000 ms after the second.
        QTest::qWait(800);
        QCOMPARE(tray.statusMessage(), QStringLiteral("Entry is locked"));
        QTRY_VERIFY_WITH_TIMEOUT(tray.statusMessage().isEmpty(), 5000);
        QVERIFY(!tray.tabWidget()->findChild<QWidget*>(QStringLiteral("tabCornerIcon"))->isVisibleTo(&tray));
    }

    // The message line of a followed channel: offline without a server or while its server is
    // unreachable, empty while it is connected; an editor's error is shown first. A preview releases
    // the channel: the line no longer speaks of its server.
    void channelStatus()
    {
        IngestTesting::ChannelFixture channel;
        QVERIFY(channel.start());
        // Not bound to a server, so the tray has to call it offline from the start.
        Ingest::FileConfiguration unbound(2, 2);
        Tray tray;
        tray.setFileIngestConfiguration(&unbound);
        QCOMPARE(tray.statusMessage(), QStringLiteral("Server offline"));
        QVERIFY(tray.tabWidget()->findChild<QWidget*>(QStringLiteral("tabCornerIcon"))->isVisibleTo(&tray));

        Ingest::Server* server = channel.boundServer();
        QVERIFY(server);
        Ingest::FileConfiguration bound(1, 1);
        // Emitted after the configuration has been created, so that it takes up the running
        // server; the next line makes sure that it did.
        emit channel.servers->serversChanged();
        QCOMPARE(bound.server(), server);
        tray.setFileIngestConfiguration(&bound);
        QCOMPARE(tray.statusMessage(), QString());
        QVERIFY(!tray.tabWidget()->findChild<QWidget*>(QStringLiteral("tabCornerIcon"))->isVisibleTo(&tray));

        // The server goes away under the channel.
        channel.ingest.ingest.stop();
        // The loss is noticed by the connection and not by a call from this test, hence the retry
        // and the long limit.
        QTRY_COMPARE_WITH_TIMEOUT(tray.statusMessage(), QStringLiteral("Server offline"), 20000);

        // Releases the channel while its server is still down. The message line must empty at
        // once, although nothing about the server has changed.
        tray.setPreviewClip(m_clip);
        QCOMPARE(tray.statusMessage(), QString());
        const Quarn::SequencePtr stored(new Quarn::Sequence(QList<Quarn::ClipPtr>{m_clip}, 2));
        tray.setPreviewSequence(stored);
        emit qobject_cast<SequenceDozorod*>(tray.tabWidget()->widget(1))->error(QStringLiteral("Refused"));
        QCOMPARE(tray.statusMessage(), QStringLiteral("Refused"));
        // When the error times out the released channel's server is not reported.
        QTRY_VERIFY_WITH_TIMEOUT(tray.statusMessage().isEmpty(), 5000);
        // Leaves time for a late "Server offline" to replace the cleared error, which would show
        // that the tray still listened to the released channel.
        QTest::qWait(100);
        QCOMPARE(tray.statusMessage(), QString());
        tray.setPreviewClip(Quarn::ClipPtr());
        unbound.shutdown();
        bound.shutdown();
        m_fixture->settings.reopen();
    }

    // A file-ingest channel whose source turns into a clip or a sequence shows it and activates it.
    void fileSourceFollowed()
    {
        Ingest::FileConfiguration configuration(1, 1);
        Tray tray;
        tray.setFileIngestConfiguration(&configuration);
        // Created after the channel was handed over, so they count what the source changes cause.
        QSignalSpy clips(&tray, &Tray::clipActivated);
        QSignalSpy sequences(&tray, &Tray::sequenceActivated);
        configuration.setDeviceFile(m_clip);
        QCOMPARE(clips.count(), 1);
        QCOMPARE(tray.shownEntry().clip, m_clip);
        const Quarn::SequencePtr capture(new Quarn::Sequence(QList<Quarn::ClipPtr>{m_clip}, 1));
        // Built with 1, so the sequence is shown on the asset page and opens no tab of its own.
        configuration.setDeviceSequence(capture);
        QCOMPARE(sequences.count(), 1);
        QCOMPARE(tray.shownEntry().sequence, capture);
        // Released by a preview, the channel's source no longer reaches the tray.
        tray.setPreviewFile(m_file);
        // The count stays at 1 and the previewed file stays shown, so the tray reacts neither by a
        // signal nor on its page.
        configuration.setDeviceFile(m_clip);
        QCOMPARE(clips.count(), 1);
        QCOMPARE(tray.shownEntry().file, m_file);
        tray.setPreviewClip(Quarn::ClipPtr());
        configuration.shutdown();
    }

    // A recording refused for empty required fields leaves only the fields page, focused, and names
    // the fields as text; a refusal for too many audio channels says how many the format allows.
    void recordingRefusals()
    {
        Ingest::FileConfiguration configuration(1, 1);
        Tray tray;
        tray.setIngestConfiguration(CaptureStandIn::token(&configuration));
        tray.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tray));
        // The fields page names the channel's clips by its tokens; without any the name is empty.
        QVERIFY(!configuration.missingRequiredFields().contains(QStringLiteral("Clip name")));
        // Clears the clip name, which was present a line earlier, so that exactly one required
        // field is missing.
        configuration.updateClipName({});

        // The list in the signal does not appear in the message: the box names the field that the
        // configuration itself reports as missing.
        emit configuration.needRequiredFields({QStringLiteral("ignored")});
        // Said in a box that neither blocks the window nor takes the keyboard.
        QVERIFY(!QApplication::activeModalWidget());
        auto* notice = tray.findChild<QMessageBox*>();
        QVERIFY(notice);
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->windowTitle(), QStringLiteral("Recording"));
        QCOMPARE(notice->text(), QStringLiteral("Please fill in the required fields: Clip name"));
        QVERIFY(notice->testAttribute(Qt::WA_ShowWithoutActivating));
        notice->close();
        // Deletes the closed box now. The test later looks for a message box among the tray's
        // children again and must find the new one, not this one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(int(tray.state()), 2);
        QCOMPARE(trayPages(tray), (QStringList{"inputPageFrame", "outputPageFrame"}));
        QCOMPARE(currentTrayPage(tray), QStringLiteral("outputPageFrame"));

        // With the clip name filled nothing is missing: no box, no change.
        tray.setIngestConfiguration(CaptureStandIn::token(&configuration));
        configuration.setDeviceFile(m_clip);
        // The list is empty here as it is further down, where a box does appear; what decides is
        // the configuration's own answer.
        emit configuration.needRequiredFields({});
        QTest::qWait(100);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(int(tray.state()), 3);

        MessageBoxTexts audio;
        // Armed first, because this box is modal, unlike the one for missing fields, and holds up
        // the emit below until it is answered.
        answerNextMessageBox(&audio);
        // The format's name contains markup on purpose: read as rich text it would lose its tags,
        // so box text and text format are both checked.
        const Ingest::OutputFormat format = IngestTesting::outputFormat(QStringLiteral("<b>DV</b> 25"), Wrapper::Other);
        emit configuration.audioNotAllowed(format);
        QCOMPARE(audio.title, QStringLiteral("Recording"));
        QCOMPARE(audio.text,
                 QStringLiteral("Please deselect some audio channels.\nYou can record only %1 "
                                "channel(s) with <b>DV</b> 25.")
                     .arg(format.maxAudioChannels()));
        QCOMPARE(audio.format, Qt::PlainText);

        // A template's field names are the template author's text, never markup.
        QVariantMap reel = Testing::StandInCustomMetadata::field(
            1, QStringLiteral("field_reel"), QStringLiteral("<i>Reel</i> & roll"), QStringLiteral("QString"), 0);
        // Makes the template field required. The clip name is filled by now, so this is the one
        // field the message should name.
        reel.insert(QStringLiteral("required_field"), true);
        m_fixture->custom.setFields({reel});
        m_fixture->custom.setTemplates(
            {Testing::StandInCustomMetadata::summary(11, QStringLiteral("Ingest template"), true)}, {{1}});
        {
            CustomUI registry(nullptr);
            // The registry lives in this block only and is taken out again before the block ends,
            // so the global setting does not keep a pointer to a destroyed object.
            Ingest::setTemplateRegistry(&registry);
            emit configuration.needRequiredFields({});
            Ingest::setTemplateRegistry(nullptr);
            auto* named = tray.findChild<QMessageBox*>();
            QVERIFY(named);
            QCOMPARE(named->textFormat(), Qt::PlainText);
            QCOMPARE(named->text(), QStringLiteral("Please fill in the required fields: <i>Reel</i> & roll"));
            named->close();
        }
        m_fixture->custom.setTemplates({}, {});
        m_fixture->custom.setFields({});
        tray.setPreviewClip(Quarn::ClipPtr());
        configuration.shutdown();
    }

    // Read-only and the pages: the panels follow; drags are taken only on the shown asset's page in
    // preview and while writable, and only of files, text or asset ids.
    void dragsTaken_data()
    {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("data");
        QTest::addColumn<bool>("taken");
        QTest::newRow("file") << "preview"
                              << "file" << true;
        QTest::newRow("text") << "preview"
                              << "text" << true;
        QTest::newRow("asset ids") << "preview"
                                   << "ids" << true;
        QTest::newRow("remote url") << "preview"
                                    << "remote" << false;
        QTest::newRow("image") << "preview"
                               << "image" << false;
        QTest::newRow("read-only") << "read-only"
                                   << "file" << false;
        QTest::newRow("nothing shown") << "empty"
                                       << "file" << false;
        QTest::newRow("sequence tab current") << "sequence tab"
                                              << "file" << false;
        QTest::newRow("file ingest") << "file ingest"
                                     << "file" << false;
    }
    void dragsTaken()
    {
        QFETCH(QString, situation);
        QFETCH(QString, data);
        QFETCH(bool, taken);
        Ingest::FileConfiguration configuration(1, 1);
        // Gives the file ingest row an asset on its page, so a refusal there comes from the state
        // and not from an empty page.
        configuration.setDeviceFile(m_clip);
        Tray tray;
        tray.resize(400, 300);
        tray.setPreviewClip(situation == QLatin1String("empty") ? Quarn::ClipPtr() : m_clip);
        const bool readOnly = situation == QLatin1String("read-only");
        // Set for the asset page as a whole; the three panels on it must each pass the value on
        // when asked.
        tray.setReadOnly(TrayPage::Asset, readOnly);
        QCOMPARE(tray.findChild<AssetMetaData::Panel*>()->isReadOnly(), readOnly);
        QCOMPARE(tray.findChild<CustomMetaData::Panel*>()->isReadOnly(), readOnly);
        QCOMPARE(tray.findChild<AssetCollections::Panel*>()->isReadOnly(), readOnly);
        if (situation == QLatin1String("sequence tab"))
            tray.setPreviewSequence(Quarn::SequencePtr(new Quarn::Sequence(QList<Quarn::ClipPtr>{m_clip}, 2)));
        if (situation == QLatin1String("file ingest"))
            tray.setFileIngestConfiguration(&configuration);

        QTemporaryDir folder;
        const QString sidecar = folder.filePath(QStringLiteral("clip.xml"));
        // Creates an empty file: the temporary QFile closes it at the end of the statement. The
        // data is accepted or refused on drag enter, before the contents matter.
        QFile(sidecar).open(QIODevice::WriteOnly);
        QMimeData mime;
        if (data == QLatin1String("file"))
            mime.setUrls({QUrl::fromLocalFile(sidecar)});
        else if (data == QLatin1String("text"))
            mime.setText(QStringLiteral("hello"));
        else if (data == QLatin1String("ids"))
            mime.setData(QStringLiteral("application/asset.id.list"), countedIds(0, {}));
        else if (data == QLatin1String("remote"))
            mime.setUrls({QUrl(QStringLiteral("https://example.org/clip.xml"))});
        else
            mime.setImageData(QImage(4, 4, QImage::Format_RGB32));
        // Sends the drag enter only. What a drop does is covered by the two tests after this one.
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&tray, &enter);
        QCOMPARE(enter.isAccepted(), taken);
        tray.setPreviewClip(Quarn::ClipPtr());
        configuration.shutdown();
    }

    // A sidecar file dropped on the asset page opens the metadata import for the shown asset, after
    // the drop has finished; dropped text alone opens nothing.
    void droppedFileOpensTheImport()
    {
        Tray tray;
        tray.resize(400, 300);
        tray.setPreviewClip(m_clip);
        tray.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tray));
        QTemporaryDir folder;
        const QString sidecar = folder.filePath(QStringLiteral("clip.csv"));
        QFile file(sidecar);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Name,Scene\nclip95001,4\n");
        file.close();

        QMimeData text;
        text.setText(QStringLiteral("clip95001"));
        // Text is accepted as a drag, so the drop takes place; the wait and the check after it
        // show that it opens no dialog.
        QVERIFY(dragAndDrop(tray, &text));
        QTest::qWait(100);
        QVERIFY(!QApplication::activeModalWidget());

        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(sidecar)});
        QVERIFY(dragAndDrop(tray, &mime));
        // The drop has returned and no dialog is up yet: it opens from the event loop. That is why
        // the closing helper can be armed after the drop and still be in time.
        QVERIFY(!QApplication::activeModalWidget());
        QString dialogClass;
        closeNextDialog("MetaDataImportDialog", &dialogClass);
        // Processes events while it waits, which lets the dialog open and the helper's timer close
        // it. The wait also keeps dialogClass alive until the helper has written to it.
        QTRY_COMPARE_WITH_TIMEOUT(dialogClass, QStringLiteral("MetaDataImportDialog"), 10000);
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    // Asset ids dropped on the asset page join the shown asset in a collection: a new one when it is in
    // none, else the first it is in; ids already sharing a collection with it, and bad lists, change
    // nothing. Read back from MariaDB, with the messages heard on RabbitMQ.
    void droppedAssetsJoinACollection()
    {
        if (!BrowserTest::useTestDatabase(QStringLiteral("corvanel")) || !Testing::Peers::amqp().isValid())
            QSKIP("needs MariaDB and RabbitMQ");
        SystemMessageHandler receiving(QStringLiteral("quarn_system_messages"));
        BrowserTest::HeardMessages heard;
        QVERIFY(BrowserTest::hearSystemMessages(receiving, heard));

        const QString links = QStringLiteral("corvanel.asset_collection_links");
        // Collections go first, since the subquery finds them through the links deleted next. This
        // clears leftovers of earlier runs, so the test starts with the asset in no collection.
        mariadbRows(QStringLiteral("DELETE FROM corvanel.asset_collections WHERE collection_id IN (SELECT "
                                   "linked_collection_id FROM %1 WHERE linked_asset_id BETWEEN 960001 AND 960009)")
                        .arg(links));
        mariadbRows(QStringLiteral("DELETE FROM %1 WHERE linked_asset_id BETWEEN 960001 AND 960009").arg(links));
        mariadbRows(QStringLiteral("DELETE FROM corvanel.assets WHERE asset_id BETWEEN 960001 AND 960009"));
        mariadbRows(QStringLiteral("INSERT INTO corvanel.assets (asset_id, asset_type) VALUES (960001, 3), (960002, "
                                   "3), (960003, 1), (960004, 2)"));
        BrowserTest::ClipShape shape;
        shape.assetId = 960001;
        const Quarn::ClipPtr shown = BrowserTest::metaDataTestClip(96001, shape);
        // Joins the link table with itself: g finds the collections that contain the asset, l
        // lists the members of those collections. A row reads as id, tab, type, sorted by id; an
        // asset in no collection gives no rows.
        const auto members = [&](int assetId) {
            return mariadbRows(QStringLiteral("SELECT l.linked_asset_id, l.linked_asset_type FROM %1 l JOIN %1 g ON "
                                              "g.linked_collection_id = l.linked_collection_id WHERE "
                                              "g.linked_asset_id = %2 ORDER BY l.linked_asset_id")
                                   .arg(links)
                                   .arg(assetId));
        };

        Tray tray;
        tray.resize(400, 300);
        tray.setPreviewClip(shown);
        const auto dropIds = [&](const QByteArray& bytes) {
            QMimeData mime;
            mime.setData(QStringLiteral("application/asset.id.list"), bytes);
            return dragAndDrop(tray, &mime);
        };
        // In order: no ids at all, one id where two are announced, one where a million are, a
        // negative count, and two bytes, which is too short even for the count. The first is a
        // complete list, the others do not match their count.
        for (const QByteArray& bad : {countedIds(0, {}), countedIds(2, {960002}), countedIds(1000000, {960002}),
                                      countedIds(-1, {960002}), QByteArray("\x00\x00", 2)}) {
            // The drag is accepted all the same, as it depends on the kind of data; the bad list
            // must have no effect on the drop.
            QVERIFY(dropIds(bad));
            QVERIFY(members(960001).isEmpty());
        }

        QVERIFY(dropIds(countedIds(2, {960002, 960003})));
        // The shown asset is a member although its id was not dropped.
        QCOMPARE(members(960001), (QStringList{"960001\t3", "960002\t3", "960003\t1"}));
        QTRY_VERIFY_WITH_TIMEOUT(heard.subjects.contains(QStringLiteral("asset:collection:added")), 10000);
        // The message lists the dropped ids first and the shown asset last, whereas the rows above
        // are sorted by id.
        QCOMPARE(heard.values.at(heard.subjects.indexOf(QStringLiteral("asset:collection:added")))
                     .value(QStringLiteral("members"))
                     .toList(),
                 (QVariantList{960002, 960003, 960001}));

        // Only ids already together with the shown asset: nothing is written.
        heard.subjects.clear();
        QVERIFY(dropIds(countedIds(2, {960003, 960001})));
        QCOMPARE(members(960001).size(), 3);

        // 960003 is a member already, so 960004 is the one id that joins. The collection is
        // extended and an update announced, not a new collection.
        QVERIFY(dropIds(countedIds(2, {960003, 960004})));
        QCOMPARE(members(960001), (QStringList{"960001\t3", "960002\t3", "960003\t1", "960004\t2"}));
        QTRY_VERIFY_WITH_TIMEOUT(heard.subjects.contains(QStringLiteral("asset:collection:updated")), 10000);
        QVERIFY(!heard.subjects.contains(QStringLiteral("asset:collection:added")));
        // heard is destroyed before receiving at the end of the test, so it is unregistered first.
        receiving.removeHandler(&heard);
        tray.setPreviewClip(Quarn::ClipPtr());
    }

    // Refresh asks the current asset or stored sequence again; on other pages it is not handled.
    void refreshAndCycling()
    {
        Ingest::FileConfiguration configuration(1, 1);
        Tray tray;
        // Nothing has been previewed yet, so there is nothing to ask again.
        QVERIFY(!tray.refresh());
        tray.setPreviewClip(m_clip);
        QVERIFY(tray.refresh());
        tray.setPreviewSequence(Quarn::SequencePtr(new Quarn::Sequence(QList<Quarn::ClipPtr>{m_clip}, 2)));
        QVERIFY(tray.refresh());
        tray.setFileIngestConfiguration(&configuration);
        // The open sequence tab makes the settings page current, as in the matching row of
        // statesAndTabs, and that page does not handle a refresh.
        QCOMPARE(currentTrayPage(tray), QStringLiteral("inputPageFrame"));
        QVERIFY(!tray.refresh());

        // Cycling walks the tabs and wraps.
        QStringList walked;
        // Five steps over four tabs, starting at the settings page, pass the end of the bar and
        // then repeat the first stop. The sequence was given no name and appears under that of its
        // clip.
        for (int i = 0; i < 5; ++i) {
            tray.cycleTray();
            walked.append(currentTrayPage(tray));
        }
        QCOMPARE(walked,
                 (QStringList{"outputPageFrame", "metaDataFrame", "sequence clip95001", "inputPageFrame",
                              "outputPageFrame"}));
        QVERIFY(!tray.isHidden());
        tray.toggleTray();
        QVERIFY(tray.isHidden());
        tray.toggleTray();
        QVERIFY(!tray.isHidden());
        tray.setPreviewClip(Quarn::ClipPtr());
        configuration.shutdown();
    }

    // What a person sees: the tray holding a clip of bars and tone, its thumbnail made by ffmpeg. With
    // RIZIVE_PANEL_SHOTS set the picture is saved as tray-demo-clip.png.
    void pictureOfADemoClip()
    {
        QTemporaryDir folder;
        const QString movie = folder.filePath(QStringLiteral("bars.mov"));
        const QString still = folder.filePath(QStringLiteral("bars.png"));
        QString error;
        // Two seconds at 25 frames per second make the 50 frames that the clip is created with
        // below.
        QVERIFY2(Testing::FfmpegFixtures::make(movie,
                                               {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                QStringLiteral("smptebars=size=320x180:rate=25:duration=2"),
                                                QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                QStringLiteral("sine=frequency=1000:duration=2"),
                                                QStringLiteral("-c:v"), QStringLiteral("mjpeg"), QStringLiteral("-c:a"),
                                                QStringLiteral("pcm_s16le")},
                                               &error),
                 qPrintable(error));
        QVERIFY2(Testing::FfmpegFixtures::make(
                     still, {QStringLiteral("-i"), movie, QStringLiteral("-frames:v"), QStringLiteral("1")}, &error),
                 qPrintable(error));
        const Quarn::ClipPtr clip = Testing::LocalClips::localVideoClip(
            95010, QStringLiteral("Bars and tone"), movie, QSize(320, 180), 50, Media::FrameRate(25, 1, false));
        const QImage thumbnail(still);
        QCOMPARE(thumbnail.size(), QSize(320, 180));
        clip->setThumbnail(thumbnail, Quarn::SourceUser);

        Tray tray;
        tray.resize(900, 420);
        tray.setPreviewClip(clip);
        // The sequence adds a second tab; previewing the clip again makes the asset tab current
        // for the picture. The sequence has no name of its own, so both tabs read "Bars and tone".
        tray.setPreviewSequence(Quarn::SequencePtr(new Quarn::Sequence(QList<Quarn::ClipPtr>{clip}, 2)));
        tray.setPreviewClip(clip);
        tray.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tray));
        QCOMPARE(trayTabTexts(tray), (QStringList{"Bars and tone", "Bars and tone"}));
        QVERIFY(!tray.tabWidget()->tabIcon(0).isNull());
        QCOMPARE(currentTrayPage(tray), QStringLiteral("metaDataFrame"));
        // The clip is in no collection: the collections panel shows no empty heading, also after the
        // queued template refresh and a round through live ingest.
        auto* collections = tray.findChild<AssetCollections::Panel*>();
        QVERIFY(collections->isHidden());
        Ingest::FileConfiguration configuration(1, 1);
        // Live ingest removes the asset page and the preview brings it back. The empty collections
        // panel must not reappear along with its page.
        tray.setIngestConfiguration(CaptureStandIn::token(&configuration));
        tray.setPreviewClip(clip);
        QCoreApplication::processEvents();
        QVERIFY(collections->isHidden());
        configuration.shutdown();
        BrowserTest::savePanelShot(&tray, QStringLiteral("tray-demo-clip"));
        tray.setPreviewClip(Quarn::ClipPtr());
    }

private:
    std::unique_ptr<BrowserTest::MetaDataPanelsFixture> m_fixture;
    // Created once in initTestCase and previewed by most tests, which reach its title as
    // "clip95001" and compare it by pointer.
    Quarn::ClipPtr m_clip;
    Quarn::FilePtr m_file;
};

RIZIVE_TEST(TrayTest)
#include "TrayTest.moc"
