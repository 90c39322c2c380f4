/*
 * Works out the tree's context menu as plain data, without touching a widget. ProjectView gathers
 * the context and calls projectViewMenu, then turns the returned list into a QMenu whose actions
 * run the named slots on its private part. The selection count comes first, then the target's
 * kind, and the rights and flags add or leave out single entries within that kind.
 */
#include "browser/projects/view/ProjectMenu.h"

#include "browser/sequences/view/EntryPaneSupport.h"

#include <QtCore/QCoreApplication>

namespace {

// Looks the text up in the "ProjectView" translation context, because a free function has no tr()
// of its own; under another context name the lookup would miss and the English text would show.
QString projectMenuText(const char* text)
{
    return QCoreApplication::translate("ProjectView", text);
}

} // namespace

// The slot names are plain strings that the view resolves at run time, so a slot renamed in
// ProjectViewPrivate must be renamed here as well; the compiler does not notice a mismatch.
QList<ProjectMenuItem> projectViewMenu(const ProjectMenuContext& context)
{
    QList<ProjectMenuItem> menu;
    const auto add = [&menu](const QString& text, const char* slot) {
        menu.append({text, QByteArray(slot), {}, QString()});
    };
    const auto has = [&context](Quarn::Feature right) { return context.rights.testFlag(right); };

    if (context.selectedRows >= 2) {
        // With several rows of which none may be deleted the list stays empty, so the proxy
        // download is not offered either.
        if (context.deletableRows < 1)
            return menu;
        //: %n is the number of items to delete (1 or more)
        add(QCoreApplication::translate("ProjectView", "Delete %n Item(s)", nullptr, context.selectedRows),
            "onDeleteSelectedItems");
        if (has(Quarn::FeatureDownload))
            add(projectMenuText("Download Proxies..."), "onDownloadProxy");
        return menu;
    }

    // A name such as "R&D" goes into the texts as "R&&D"; with a single "&" a menu would swallow
    // it and underline the D as a shortcut.
    const QString name = Browser::EntryPanes::menuText(context.text);
    const bool writable = !context.readOnly;
    const QString restoreJob = projectMenuText("Create Vaulk Restore Job from '%1'").arg(name);
    switch (context.kind) {
    case ProjectMenuContext::ProjectKind:
        if (writable) {
            add(projectMenuText("Create sequence"), "onAddUserSequence");
            add(projectMenuText("Create folder"), "onAddUserFolder");
            if (context.clipboardHasSequences)
                add(projectMenuText("Paste sequence"), "onPasteSequenceFromClipBoard");
        }
        if (has(Quarn::FeatureVaulkFileRestore))
            add(restoreJob, "onCreateRestoreJobFromCurrentItem");
        break;
    case ProjectMenuContext::EntryKind:
        if (writable)
            add(projectMenuText("Delete '%1'").arg(name), "onDeleteCurrentItem");
        if (has(Quarn::FeatureVaulkFileRestore))
            add(restoreJob, "onCreateRestoreJobFromCurrentItem");
        if (context.hasValidSequence)
            add(projectMenuText("Copy Sequence '%1'").arg(name), "onCopySequenceFromCurrentItem");
        add(projectMenuText("Metadata Export..."), "onExport");
        if (context.hasAccessibleMedia) {
            add(projectMenuText("Explore to..."), "onExploreToClip");
            add(projectMenuText("Open..."), "onOpenClip");
        }
        if (has(Quarn::FeatureDownload))
            add(projectMenuText("Download Proxies..."), "onDownloadProxy");
        if (!context.automationTemplates.isEmpty()) {
            // The parent entry has neither slot nor value: the view opens a submenu for an entry
            // that has items and does not read its slot.
            ProjectMenuItem automation{projectMenuText("Automation..."), {}, {}, QString()};
            // Template names are the system's own: shown as they are, "&" kept as text.
            for (const QString& templateName : context.automationTemplates)
                automation.items.append({Browser::EntryPanes::menuText(templateName),
                                         QByteArray("onActivateAutomationTemplate"),
                                         {},
                                         templateName});
            menu.append(automation);
        }
        break;
    case ProjectMenuContext::FolderKind:
        if (writable) {
            add(projectMenuText("Create folder"), "onAddUserFolder");
            if (!context.hasChildren)
                add(projectMenuText("Delete folder"), "onRemoveUserFolder");
            add(projectMenuText("Create sequence"), "onAddUserSequence");
            if (context.clipboardHasSequences)
                add(projectMenuText("Paste Sequence"), "onPasteSequenceFromClipBoard");
        }
        if (has(Quarn::FeatureVaulkFileRestore))
            add(restoreJob, "onCreateRestoreJobFromCurrentItem");
        break;
    default:
        break;
    }
    return menu;
}
