/*
 * Flattens exported folder trees into restore entries and sorts selected folders for deletion. The
 * restore functions call down from folder to item to sequence, appending in that order. The
 * sorting builds a temporary forest from the parent links of the selected indexes, then writes it
 * out with the deepest folders first.
 */
#include "browser/projects/view/ProjectBulkActions.h"

#include "assets/sequence/Sequence.h"
#include "records/sequence/SequenceEntryData.h"

#include <memory>
#include <vector>

namespace Browser::ProjectActions {

Vaulk::VaulkRestoreEntryList restoreEntriesForSequence(const Quarn::SequencePtr& sequence)
{
    Vaulk::VaulkRestoreEntryList entries;
    if (!sequence)
        return entries;
    const QList<Quarn::SequenceEntry> sequenceEntries = sequence->entries();
    for (const Quarn::SequenceEntry& entry : sequenceEntries) {
        const Quarn::SequenceEntryData& record = entry.record();
        entries.append({entry.clip(), record.start(), record.end(), record.name()});
    }
    return entries;
}

Vaulk::VaulkRestoreEntryList restoreEntriesForItem(const ExportFolderItem& item)
{
    // The sequence is asked for first, so an item that has both a sequence and a clip gives the
    // sequence's entries.
    if (item.sequence)
        return restoreEntriesForSequence(item.sequence);
    if (item.clip)
        return {{item.clip, item.in, item.out, QString()}};
    return {};
}

Vaulk::VaulkRestoreEntryList restoreEntriesForFolder(const ExportFolder& folder)
{
    Vaulk::VaulkRestoreEntryList entries;
    for (const ExportFolder& sub : folder.folders)
        entries += restoreEntriesForFolder(sub);
    for (const ExportFolderItem& item : folder.items)
        entries += restoreEntriesForItem(item);
    return entries;
}

namespace {

// A selected folder and the selected folders directly below it. The links don't own their nodes;
// the vector in orderFoldersChildrenFirst() does.
struct FolderNode
{
    QPersistentModelIndex index;
    std::vector<FolderNode*> children;
};

// The node of the subtree whose index is the parent, depth-first; null when none is.
FolderNode* findFolderNode(FolderNode* node, const QModelIndex& parent)
{
    if (node->index == parent)
        return node;
    for (FolderNode* child : node->children)
        if (FolderNode* found = findFolderNode(child, parent))
            return found;
    return nullptr;
}

// A folder is written only after its whole subtree, so deleting in this order never removes a
// parent before a selected child.
void appendChildrenFirst(const FolderNode* node, QList<QPersistentModelIndex>& out)
{
    for (const FolderNode* child : node->children)
        appendChildrenFirst(child, out);
    out.append(node->index);
}

} // namespace

void orderFoldersChildrenFirst(QList<QPersistentModelIndex>& folders)
{
    std::vector<std::unique_ptr<FolderNode>> nodes;
    std::vector<FolderNode*> roots;
    const auto findIn
        = [](const std::vector<FolderNode*>& trees, const QModelIndex& parent, const FolderNode* skip) -> FolderNode* {
        for (FolderNode* tree : trees)
            if (tree != skip)
                if (FolderNode* found = findFolderNode(tree, parent))
                    return found;
        return nullptr;
    };
    // Take the selection B, A, C, where B lies in A and C in B. B and A become roots in this pass,
    // since A isn't known at B's turn, and C goes under B. The next pass moves B under A, and the
    // result is C, B, A.
    for (const QPersistentModelIndex& folder : qAsConst(folders)) {
        nodes.push_back(std::make_unique<FolderNode>());
        FolderNode* node = nodes.back().get();
        node->index = folder;
        // An invalid parent would match an invalid index; folders always have a parent.
        const QModelIndex parent = folder.parent();
        FolderNode* found = parent.isValid() ? findIn(roots, parent, nullptr) : nullptr;
        if (found)
            found->children.push_back(node);
        else
            roots.push_back(node);
    }
    // Folders listed before their selected parent found none at their turn.
    const std::vector<FolderNode*> tops = roots;
    // The walk uses a copy because roots shrinks whenever a tree is moved under its parent.
    for (FolderNode* top : tops) {
        const QModelIndex parent = top->index.parent();
        if (!parent.isValid())
            continue;
        // The folder's own tree is skipped, as its parent can't lie below it. Whole trees move, so
        // children found earlier stay attached.
        if (FolderNode* found = findIn(roots, parent, top)) {
            found->children.push_back(top);
            roots.erase(std::find(roots.begin(), roots.end(), top));
        }
    }
    QList<QPersistentModelIndex> ordered;
    for (const FolderNode* root : roots)
        appendChildrenFirst(root, ordered);
    folders = ordered;
}

} // namespace Browser::ProjectActions
