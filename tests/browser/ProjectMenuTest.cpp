/*
 * Checks the project tree's context menu as plain data. A test fills a ProjectMenuContext, hands
 * it to projectViewMenu, and compares the returned items with an expected list after menuLines has
 * flattened them to text. One data-driven test covers contexts with no row or one row selected,
 * where the target's kind and flags decide the menu. The other covers two or more rows, where the
 * number of deletable rows decides it. Slots are compared by name and not invoked, and the order
 * of the lines counts.
 */
#include "browser/projects/view/ProjectMenu.h"

#include "testing/TestRegistry.h"

#include <QtCore/QFlag>
#include <QtTest/QTest>

namespace ProjectMenuTests {

// The menu as "text -> slot" lines; a submenu's items indented under it.
QStringList menuLines(const QList<ProjectMenuItem>& items, const QString& indent = QString())
{
    // Walks the items depth first, so a submenu's title comes directly before its own items, which
    // are indented two more spaces per level. The recursion ends at an item whose list is empty.
    QStringList lines;
    for (const ProjectMenuItem& item : items) {
        // The arrow is written even when the slot is empty, so a submenu title reads
        // "Automation... -> " with a trailing space that the expected text has to keep.
        lines << indent + item.text + QStringLiteral(" -> ") + QString::fromLatin1(item.slot);
        lines += menuLines(item.items, indent + QStringLiteral("  "));
    }
    return lines;
}

// Kept as int because the rights pass through an int test column and become flags again only when
// the context is filled.
const int noRights = 0;
const int allRights = Quarn::FeatureVaulkFileRestore | Quarn::FeatureDownload | Quarn::FeatureCreateProjects;

} // namespace ProjectMenuTests

using namespace ProjectMenuTests;

// Qt Test runs each private slot as a test and takes its rows from the slot of the same name
// ending in _data.
class ProjectMenuTest : public QObject
{
    Q_OBJECT

private slots:
    // One target: its kind, read-only or not, the rights 16 and 2048, and what the target offers.
    void singleTarget_data()
    {
        // Each row below must stream its values in this column order and with exactly these types,
        // which is why single flags are wrapped in int().
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("rights");
        QTest::addColumn<bool>("clipboard");
        QTest::addColumn<bool>("children");
        QTest::addColumn<bool>("sequence");
        QTest::addColumn<bool>("media");
        QTest::addColumn<QStringList>("templates");
        QTest::addColumn<QStringList>("expected");

        // Copied into int constants because an enumerator streamed directly would have the enum's
        // type and not match the int column.
        const int project = ProjectMenuContext::ProjectKind;
        const int entry = ProjectMenuContext::EntryKind;
        const int folder = ProjectMenuContext::FolderKind;
        QTest::newRow("project, writable, no rights")
            << project << false << noRights << false << false << false << false << QStringList()
            << QStringList{"Create sequence -> onAddUserSequence", "Create folder -> onAddUserFolder"};
        // The item text is "News & Sport", but a single ampersand marks a shortcut letter in Qt
        // menus, so the menu text must double it.
        QTest::newRow("project, writable, clipboard, all rights")
            << project << false << allRights << true << false << false << false << QStringList()
            << QStringList{"Create sequence -> onAddUserSequence", "Create folder -> onAddUserFolder",
                           "Paste sequence -> onPasteSequenceFromClipBoard",
                           "Create Vaulk Restore Job from 'News && Sport' -> onCreateRestoreJobFromCurrentItem"};
        // The clipboard is filled here too, yet a read-only project offers no paste or create
        // entries. The restore job stays because it depends on the right and not on write access.
        QTest::newRow("project, read-only, clipboard, restore right")
            << project << true << int(Quarn::FeatureVaulkFileRestore) << true << false << false << false
            << QStringList()
            << QStringList{"Create Vaulk Restore Job from 'News && Sport' -> onCreateRestoreJobFromCurrentItem"};
        QTest::newRow("project, read-only, no rights: no menu")
            << project << true << noRights << true << false << false << false << QStringList() << QStringList();
        QTest::newRow("sequence entry, writable, all rights, reachable, automation")
            << entry << false << allRights << false << false << true << true
            << QStringList{"Transcode", "Send & archive"}
            << QStringList{"Delete 'News && Sport' -> onDeleteCurrentItem",
                           "Create Vaulk Restore Job from 'News && Sport' -> onCreateRestoreJobFromCurrentItem",
                           "Copy Sequence 'News && Sport' -> onCopySequenceFromCurrentItem",
                           "Metadata Export... -> onExport",
                           "Explore to... -> onExploreToClip",
                           "Open... -> onOpenClip",
                           "Download Proxies... -> onDownloadProxy",
                           "Automation... -> ",
                           "  Transcode -> onActivateAutomationTemplate",
                           "  Send && archive -> onActivateAutomationTemplate"};
        // A filled clipboard adds nothing to an entry's menu, and the export line needs neither a
        // right nor write access.
        QTest::newRow("locked entry, no rights: export only")
            << entry << true << noRights << true << false << false << false << QStringList()
            << QStringList{"Metadata Export... -> onExport"};
        // Copying a sequence stays possible while it is locked. Delete, Explore and Open drop out
        // compared with the full row above, which is writable and has reachable media.
        QTest::newRow("locked sequence, download right")
            << entry << true << int(Quarn::FeatureDownload) << false << false << true << false << QStringList()
            << QStringList{"Copy Sequence 'News && Sport' -> onCopySequenceFromCurrentItem",
                           "Metadata Export... -> onExport", "Download Proxies... -> onDownloadProxy"};
        // The comparison is case-sensitive: a folder's label is "Paste Sequence", a project's is
        // "Paste sequence". The order differs as well, with the folder entry first here.
        QTest::newRow("empty folder, writable, clipboard")
            << folder << false << noRights << true << false << false << false << QStringList()
            << QStringList{"Create folder -> onAddUserFolder", "Delete folder -> onRemoveUserFolder",
                           "Create sequence -> onAddUserSequence", "Paste Sequence -> onPasteSequenceFromClipBoard"};
        // With children present the delete line is gone, while both create lines remain.
        QTest::newRow("folder with children, restore right")
            << folder << false << int(Quarn::FeatureVaulkFileRestore) << false << true << false << false
            << QStringList()
            << QStringList{"Create folder -> onAddUserFolder", "Create sequence -> onAddUserSequence",
                           "Create Vaulk Restore Job from 'News && Sport' -> onCreateRestoreJobFromCurrentItem"};
        QTest::newRow("read-only folder, no rights: no menu")
            << folder << true << noRights << true << false << false << false << QStringList() << QStringList();
        QTest::newRow("root: no menu") << int(ProjectMenuContext::RootKind) << false << allRights << true << false
                                       << false << false << QStringList() << QStringList();
    }

    void singleTarget()
    {
        QFETCH(int, kind);
        QFETCH(bool, readOnly);
        QFETCH(int, rights);
        QFETCH(bool, clipboard);
        QFETCH(bool, children);
        QFETCH(bool, sequence);
        QFETCH(bool, media);
        QFETCH(QStringList, templates);
        QFETCH(QStringList, expected);
        // Each row runs with no selected row and with one, and both must give the same menu.
        for (int selected : {0, 1}) {
            ProjectMenuContext context;
            context.selectedRows = selected;
            context.kind = kind;
            context.readOnly = readOnly;
            context.text = QStringLiteral("News & Sport");
            context.clipboardHasSequences = clipboard;
            context.hasChildren = children;
            context.hasValidSequence = sequence;
            context.hasAccessibleMedia = media;
            context.automationTemplates = templates;
            // QFlags takes a plain integer only through QFlag, hence the double wrapping.
            context.rights = Quarn::Features(QFlag(rights));
            QCOMPARE(menuLines(projectViewMenu(context)), expected);
        }
        // The slot acts on the template's own name, not on its menu text.
        ProjectMenuContext context;
        // Only the kind and the templates are set, so the other fields keep their defaults. For
        // the template "Send & archive" the menu text is "Send && archive", but the value must
        // keep the single ampersand.
        context.kind = kind;
        context.automationTemplates = templates;
        const QList<ProjectMenuItem> menu = projectViewMenu(context);
        // Calling last() on an empty list is invalid, so the menu is tested first. Rows whose menu
        // does not end in a submenu skip the comparison.
        if (!menu.isEmpty() && !menu.last().items.isEmpty())
            QCOMPARE(menu.last().items.last().value, templates.last());
    }

    // Several rows: the delete entry counts the selected rows, once any of them may be deleted.
    void severalRows_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("deletable");
        QTest::addColumn<int>("rights");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("two projects: no menu") << 2 << 0 << allRights << QStringList();
        // Only one of the two rows is deletable, yet the label says 2.
        QTest::newRow("a project and an unlocked sequence")
            << 2 << 1 << noRights << QStringList{"Delete 2 Item(s) -> onDeleteSelectedItems"};
        QTest::newRow("three rows, download right")
            << 3 << 3 << int(Quarn::FeatureDownload)
            << QStringList{"Delete 3 Item(s) -> onDeleteSelectedItems", "Download Proxies... -> onDownloadProxy"};
        // The download right alone is not enough: with no deletable row the download line
        // disappears too.
        QTest::newRow("locked rows only, download right: no menu")
            << 4 << 0 << int(Quarn::FeatureDownload) << QStringList();
    }

    void severalRows()
    {
        QFETCH(int, selected);
        QFETCH(int, deletable);
        QFETCH(int, rights);
        QFETCH(QStringList, expected);
        ProjectMenuContext context;
        context.selectedRows = selected;
        context.deletableRows = deletable;
        context.rights = Quarn::Features(QFlag(rights));
        // What a single target would offer plays no part.
        context.kind = ProjectMenuContext::EntryKind;
        // With a single row these fields would bring in the copy and export lines, so any use of
        // them here would show up as extra lines.
        context.hasValidSequence = true;
        QCOMPARE(menuLines(projectViewMenu(context)), expected);
    }
};

// The .moc include that follows is needed because a Q_OBJECT class defined in a .cpp file must
// have its meta-object code compiled in the same unit.
RIZIVE_TEST(ProjectMenuTest)
#include "ProjectMenuTest.moc"
