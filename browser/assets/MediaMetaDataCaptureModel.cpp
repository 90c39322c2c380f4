/*
 * Arranges the clips of a store as a tree: a capture holds sources, a source holds chunk groups
 * and a chunk group holds clips, while spanned sequences stand beside the captures with their
 * clips directly below. Added and removed entries grow and prune the tree, and hash maps in the
 * private class find the rows concerned. Groups store few values of their own: names, sizes, dates
 * and status are worked out from the clip rows below them when asked for. Tree and maps have to
 * change together, and between the model's begin and end calls. Rows point at the store's entries
 * without owning them.
 */
#include "browser/assets/MediaMetaDataCaptureModel.h"

#include "assets/store/AssetDataStore.h"
#include "browser/BrowserLogging.h"
#include "core/text/FileSizeText.h"
#include "records/clip/ClipData.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtGui/QTextDocument>

#include <algorithm>
#include <functional>
#include <vector>

namespace CaptureModelTree {

// The kind fixes a row's place: CaptureRow, SourceRow, ChunkGroupRow and ClipRow nest in that
// order, and a SpannedRow sits at the top with ClipRow children. entry() picks its answer by this
// value.
enum CaptureKind : int {
    CaptureRootRow = 1,
    CaptureRow = 2,
    SourceRow = 3,
    ChunkGroupRow = 4,
    ClipRow = 5,
    SpannedRow = 6
};

constexpr int captureRecordingFlag = 0x20;

// One row of the tree. A node owns its children, while parent and entry are plain pointers to
// things owned elsewhere. Children are allocated one by one, so a node's address stays the same
// when its siblings move, and model indexes can carry it as their internal pointer.
struct CaptureTreeNode
{
    int kind = CaptureRootRow;
    // Stays -1 on rows that aren't captures; displayName tells captures apart by it.
    int captureId = -1;
    QString name;
    int chunkGroupId = -1;
    QString codecName;
    Quarn::SequencePtr spannedSequence;
    AssetEntry* entry = nullptr;
    std::vector<std::unique_ptr<CaptureTreeNode>> children;
    CaptureTreeNode* parent = nullptr;
    // Filled by displayName for a capture with two clips or more and kept from then on.
    QString cachedName;

    // Searched for on each call instead of being stored, since removing a sibling shifts the rows
    // after it. The cost grows with the number of siblings.
    int row() const
    {
        if (!parent)
            return 0;
        const auto& siblings = parent->children;
        const auto it
            = std::find_if(siblings.begin(), siblings.end(),
                           [this](const std::unique_ptr<CaptureTreeNode>& child) { return child.get() == this; });
        return int(it - siblings.begin());
    }
    CaptureTreeNode* child(int i) const
    {
        // A row outside the range gives null, which lets index() pass on whatever row it was asked
        // for.
        return i >= 0 && i < int(children.size()) ? children[size_t(i)].get() : nullptr;
    }
    CaptureTreeNode* firstChild() const { return child(0); }
    // True just for rows with an entry, so for groups it is false and the value functions below go
    // on to the children.
    bool ownClipValid() const { return entry && entry->clip && entry->clip->isValid(); }
};

// The clip rows below a row, in tree order.
void collectClipRows(const CaptureTreeNode* node, QList<const CaptureTreeNode*>& rows)
{
    if (node->entry)
        rows.append(node);
    for (const auto& child : node->children)
        collectClipRows(child.get(), rows);
}

int chunkIndexOf(const CaptureTreeNode* node)
{
    // -1 stands for a row without a clip.
    return node->entry && node->entry->clip ? node->entry->clip->data().capture().chunkGroupIndex() : -1;
}

} // namespace CaptureModelTree

using namespace CaptureModelTree;

// The tree and the three lookups into it. The maps hold plain pointers to nodes the tree owns, so
// a node must leave its map before it is destroyed.
class MediaMetaDataCaptureModel::MediaMetaDataCaptureModelPrivate
{
public:
    CaptureTreeNode root;
    // Up between onBeginClear and onEndClear; entries added, removed or changed in that time are
    // ignored.
    bool clearing = false;
    // The clip row of each entry, the capture rows by id and the spanned rows by sequence: placing and
    // removing rows never walks the tree.
    QHash<const AssetEntry*, CaptureTreeNode*> clipRows;
    QHash<int, CaptureTreeNode*> captureRows;
    // Keyed by the address of the sequence: two entries share a spanned row when they hold the
    // same Sequence object, not when their sequences are merely equal.
    QHash<const Quarn::Sequence*, CaptureTreeNode*> spannedRows;

    // Takes a row and everything below it out of the maps and leaves the tree alone. It reads the
    // nodes, so it has to run before they are erased.
    void forget(CaptureTreeNode* node)
    {
        for (const auto& child : node->children)
            forget(child.get());
        if (node->entry)
            clipRows.remove(node->entry);
        if (node->kind == CaptureRow)
            captureRows.remove(node->captureId);
        if (node->kind == SpannedRow)
            spannedRows.remove(node->spannedSequence.data());
    }
    // Destroys every row below the root. The root itself stays, as top rows use its address as
    // their parent.
    void dropAll()
    {
        root.children.clear();
        clipRows.clear();
        captureRows.clear();
        spannedRows.clear();
    }
};

namespace CaptureModelTree {

// Null for an invalid index. For a valid one the node must still exist, since the pointer is taken
// as it is.
CaptureTreeNode* captureNodeOf(const QModelIndex& index)
{
    return index.isValid() ? static_cast<CaptureTreeNode*>(index.internalPointer()) : nullptr;
}

// Follows the first child down to the first entry, so a group is named by the clip that heads its
// first branch.
QString entryNameOf(const CaptureTreeNode* node)
{
    for (const CaptureTreeNode* at = node; at; at = at->firstChild())
        if (at->entry)
            return at->entry->name();
    return QString();
}

// Counts clip rows below the node and not the node itself: a capture with one source, whose two
// chunk groups hold 2 and 3 clips, gives 5, and a clip row gives 0.
int clipRowsBelow(const CaptureTreeNode* node)
{
    int count = 0;
    for (const auto& child : node->children)
        count += child->kind == ClipRow ? 1 : clipRowsBelow(child.get());
    return count;
}

QString displayName(CaptureTreeNode* node)
{
    // The tests go from the most specific name down. Source rows have a name and chunk groups
    // normally a codec name; what remains are clip and spanned rows, chunk groups without a codec
    // name, and captures.
    if (!node->name.isEmpty())
        return node->name;
    if (!node->codecName.isEmpty())
        return node->codecName;
    if (node->captureId == -1 || node->children.empty())
        return node->entry ? node->entry->name() : entryNameOf(node->firstChild());
    // A capture of one clip returns below without filling the cache, so its name can still be
    // shortened when a second chunk arrives.
    if (node->cachedName.isEmpty()) {
        const QString first = entryNameOf(node);
        // The chunk number goes only once there are chunks: a capture of one clip is named by that clip, so that
        // captures of clips numbered alike ("demo-clip-01", "demo-clip-02") are told apart.
        if (clipRowsBelow(node) < 2)
            return first;
        // The greedy group gives up just the last number: "demo-clip-01" becomes "demo-clip" and
        // "demo-1-02" becomes "demo-1". A name without a final hyphen and digits, such as
        // "demo-clip", doesn't match and is kept whole. Static, so that the pattern is compiled
        // once.
        static const QRegularExpression numbered(QStringLiteral("^(.*)-[0-9]*$"));
        const QRegularExpressionMatch match = numbered.match(first);
        node->cachedName = match.hasMatch() ? match.captured(1) : first;
    }
    return node->cachedName;
}

// A row with a valid clip answers for itself; any other row adds up its children. A clip row whose
// clip isn't valid has no children and counts as 0.
qint64 sizeOf(const CaptureTreeNode* node)
{
    if (node->ownClipValid())
        return node->entry->clip->totalFileSize();
    qint64 sum = 0;
    for (const auto& child : node->children)
        sum += sizeOf(child.get());
    return sum;
}

template <typename Value, typename Own> Value latestOf(const CaptureTreeNode* node, Own own)
{
    // The clip's own date is returned even when it is invalid; the caller one level up leaves it
    // out.
    if (node->ownClipValid())
        return own(node).toLocalTime();
    Value latest;
    for (const auto& child : node->children) {
        const Value value = latestOf<Value>(child.get(), own);
        // Children without a date are passed over. With children at 10:00, no date and 12:00 the
        // result is 12:00; if none has a date, the invalid default comes back.
        if (value.isValid() && (!latest.isValid() || value > latest))
            latest = value;
    }
    return latest.isValid() ? latest.toLocalTime() : latest;
}

QDateTime capturedOf(const CaptureTreeNode* node)
{
    return latestOf<QDateTime>(node,
                               [](const CaptureTreeNode* at) { return at->entry->clip->data().metadata().captured(); });
}

QDateTime modifiedOf(const CaptureTreeNode* node)
{
    return latestOf<QDateTime>(node, [](const CaptureTreeNode* at) {
        // A clip of sound alone has its date on its sound file.
        const Quarn::ClipData& data = at->entry->clip->data();
        // The first video file speaks for the whole clip, however many it has.
        if (!data.videoEssences().isEmpty())
            return data.videoEssences().first().fileData().modified();
        return data.audioEssences().isEmpty() ? QDateTime() : data.audioEssences().first().fileData().modified();
    });
}

// The value of the row's own clip, else of its first child's; empty without either.
template <typename Value, typename Own> Value firstOf(const CaptureTreeNode* node, Own own)
{
    // A valid clip ends the search even if its value is empty.
    if (node->ownClipValid())
        return own(node->entry->clip);
    const CaptureTreeNode* first = node->firstChild();
    // Goes down the first branch alone: when the clip there isn't valid, its siblings aren't tried
    // and the default value is returned.
    return first ? firstOf<Value>(first, own) : Value();
}

// A clip without video gives default data, which spares callers a test of their own.
Quarn::VideoEssenceData firstVideoOf(const Quarn::ClipPtr& clip)
{
    const QList<Quarn::VideoEssenceData> video = clip->data().videoEssences();
    return video.isEmpty() ? Quarn::VideoEssenceData() : video.first();
}

Media::FrameSize frameSizeOf(const CaptureTreeNode* node)
{
    // The same way down as in firstOf. The default size at the end is for rows without a valid
    // clip on that path.
    for (const CaptureTreeNode* at = node; at; at = at->firstChild())
        if (at->ownClipValid())
            return firstVideoOf(at->entry->clip).size();
    return Media::FrameSize();
}

Media::Timecode startOf(const CaptureTreeNode* node)
{
    // An in point set on the entry goes before the start of the clip, so an entry that covers part
    // of a clip shows its own range.
    if (node->entry && !node->entry->entryIn.isNull())
        return node->entry->entryIn;
    if (node->ownClipValid())
        return node->entry->clip->startTimecode();
    const CaptureTreeNode* first = node->firstChild();
    return first ? startOf(first) : Media::Timecode();
}

Media::Timecode endOf(const CaptureTreeNode* node)
{
    // As in startOf, the entry's own out point goes before the end of the clip.
    if (node->entry && !node->entry->entryOut.isNull())
        return node->entry->entryOut;
    if (node->ownClipValid())
        return node->entry->clip->endTimecode();
    const CaptureTreeNode* first = node->firstChild();
    return first ? endOf(first) : Media::Timecode();
}

int statusOf(const CaptureTreeNode* node)
{
    if (node->ownClipValid())
        return node->entry->clip->statusFlags();
    // Without this a row with neither clip nor children would return the start value below, with
    // all its bits set.
    if (node->children.empty())
        return 0;
    // Starts with the low 16 bits set so that the first AND leaves the first child's flags as they
    // are. Each further child then takes away the bits it lacks: 0x03 followed by 0x01 gives 0x01.
    int flags = 0xFFFF;
    for (const auto& child : node->children) {
        const int childFlags = statusOf(child.get());
        flags &= childFlags;
        if (childFlags & captureRecordingFlag)
            flags |= captureRecordingFlag;
    }
    return flags;
}

// The clip row whose thumbnail a row shows.
const CaptureTreeNode* thumbnailRow(const CaptureTreeNode* node)
{
    // A clip shows itself, and a row without children has nothing better to offer.
    if (node->ownClipValid() || node->children.empty())
        return node;
    // Captures and sources hold groups and not clips, so the choice is passed down to their first
    // child.
    if (node->kind == CaptureRow || node->kind == SourceRow)
        return thumbnailRow(node->firstChild());
    // For chunk groups and spanned rows the child with the lowest chunk index wins, because the
    // clips stand in order of arrival. With indexes 2, 0 and 1 the second child is chosen.
    const CaptureTreeNode* chosen = nullptr;
    int chosenIndex = -1;
    for (const auto& child : node->children) {
        if (!child->entry)
            continue;
        const int index = chunkIndexOf(child.get());
        if (chosenIndex == -1 || index < chosenIndex) {
            chosen = child.get();
            chosenIndex = index;
        }
    }
    return chosen ? chosen : node;
}

// Never true for a group, which has no clip of its own: a capture in progress shows "Recording" on
// its clip row and a summed size on the rows above.
bool capturing(const CaptureTreeNode* node)
{
    return node->ownClipValid() && node->entry->clip->isCapturing();
}

} // namespace CaptureModelTree

MediaMetaDataCaptureModel::MediaMetaDataCaptureModel(QObject* parent)
    : MediaMetaDataModel(parent)
    , d(std::make_unique<MediaMetaDataCaptureModelPrivate>())
{}

MediaMetaDataCaptureModel::~MediaMetaDataCaptureModel() = default;

QModelIndex MediaMetaDataCaptureModel::index(int row, int column, const QModelIndex& parent) const
{
    // By the usual Qt convention children hang below column 0 alone; rowCount keeps the same rule,
    // and the two have to agree.
    if (parent.isValid() && parent.column() != 0)
        return QModelIndex();
    if (column < 0 || column >= ColumnCount)
        return QModelIndex();
    const CaptureTreeNode* parentNode = parent.isValid() ? captureNodeOf(parent) : &d->root;
    CaptureTreeNode* child = parentNode ? parentNode->child(row) : nullptr;
    return child ? createIndex(row, column, child) : QModelIndex();
}

QModelIndex MediaMetaDataCaptureModel::parent(const QModelIndex& index) const
{
    const CaptureTreeNode* node = captureNodeOf(index);
    // Top rows have the hidden root as their parent. It has no index, so they report an invalid
    // one.
    if (!node || !node->parent || node->parent == &d->root)
        return QModelIndex();
    // A parent index is made in column 0 whatever the column of the child, to match the rule in
    // index().
    return createIndex(node->parent->row(), 0, node->parent);
}

int MediaMetaDataCaptureModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    const CaptureTreeNode* node = parent.isValid() ? captureNodeOf(parent) : &d->root;
    return node ? int(node->children.size()) : 0;
}

int MediaMetaDataCaptureModel::columnCount(const QModelIndex&) const
{
    return ColumnCount;
}

bool MediaMetaDataCaptureModel::hasChildren(const QModelIndex& parent) const
{
    return rowCount(parent) > 0;
}

QVariant MediaMetaDataCaptureModel::data(const QModelIndex& index, int role) const
{
    CaptureTreeNode* node = captureNodeOf(index);
    if (!store() || !node || index.row() < 0 || index.column() >= ColumnCount)
        return QVariant();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case 0:
            return displayName(node);
        case 1:
            if (capturing(node))
                return tr("Recording");
            // The cast to unsigned would turn a negative sum into a huge number, hence the floor
            // of 0.
            return formatFileSize(quint64(qMax<qint64>(0, sizeOf(node))), 0, 2);
        case 2: {
            const Media::FrameSize frame = frameSizeOf(node);
            // A capture of sound alone has no picture to measure, as the details view says.
            if (frame.width() < 1 || frame.height() < 1)
                return QStringLiteral("-");
            return QStringLiteral("%1 x %2").arg(frame.width()).arg(frame.height());
        }
        case 3:
            return modifiedOf(node);
        case 4:
            return fileType(index).toUpper();
        case 5:
            return codec(index);
        case 6:
            return startOf(node).toString(Media::Timecode::FormatDisplay);
        case 7:
            // The end of a clip still being recorded isn't settled, so dashes stand in for it
            // unless the entry has an out point of its own.
            if (capturing(node) && node->entry->entryOut.isNull())
                return QStringLiteral("--:--:--:--");
            return endOf(node).toString(Media::Timecode::FormatDisplay);
        // Column 8, Status: higher columns were turned away at the top.
        default:
            return Quarn::ClipData::statusFlagsText(uint(statusOf(node)));
        }
    case Qt::DecorationRole: {
        if (column != 0)
            return QVariant();
        // A group borrows the picture of one of its clips. thumbnailRow can return a row without
        // an entry, which gives an empty pixmap.
        const CaptureTreeNode* shown = thumbnailRow(node);
        return shown->entry ? shown->entry->pixmap() : QPixmap();
    }
    case Qt::ToolTipRole: {
        // A clip name that looks like markup would be shown as rich text: it is shown as written.
        const QString name = displayName(node);
        return Qt::mightBeRichText(name) ? QStringLiteral("<qt>%1</qt>").arg(name.toHtmlEscaped()) : name;
    }
    case Qt::TextAlignmentRole:
        if (column == 0)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        return column == 1 ? int(Qt::AlignRight | Qt::AlignVCenter) : int(Qt::AlignCenter);
    case Qt::SizeHintRole:
        return QSize(100, 32);
    case StatusFlagsRole:
        // Like the colour and log entry roles, this answers on column 0 and gives an empty value
        // elsewhere.
        return column == 0 ? QVariant(statusOf(node)) : QVariant();
    case ColourRole:
        if (column != 0)
            return QVariant();
        return node->entry ? node->entry->markerColor : QColor();
    case IsLogEntryRole:
        return column == 0 ? QVariant(node->entry && node->entry->logEntryId != -1) : QVariant();
    default:
        return QVariant();
    }
}

QVariant MediaMetaDataCaptureModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // QT_TR_NOOP marks the texts for translation and leaves them as they are; tr() below
    // translates at each call, so the static table isn't tied to one language. The order must
    // match the columns in data() and the fields in sortForColumn.
    static const char* const titles[ColumnCount]
        = {QT_TR_NOOP("Name"),           QT_TR_NOOP("Size"),         QT_TR_NOOP("Res."),
           QT_TR_NOOP("Modified"),       QT_TR_NOOP("File type"),    QT_TR_NOOP("Codec"),
           QT_TR_NOOP("Timecode Start"), QT_TR_NOOP("Timecode End"), QT_TR_NOOP("Status")};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QVariant();
    return tr(titles[section]);
}

Qt::ItemFlags MediaMetaDataCaptureModel::flags(const QModelIndex& index) const
{
    // The base class gives an invalid index no flags, so the empty area of the view takes no drops
    // here.
    if (!index.isValid())
        return QAbstractItemModel::flags(index);
    return QAbstractItemModel::flags(index) | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

bool MediaMetaDataCaptureModel::setData(const QModelIndex&, const QVariant&, int)
{
    // Edits are refused, as are inserting and removing rows below: the tree changes through the
    // entry handlers alone.
    return false;
}

bool MediaMetaDataCaptureModel::insertRows(int, int, const QModelIndex&)
{
    return false;
}

bool MediaMetaDataCaptureModel::removeRows(int, int, const QModelIndex&)
{
    return false;
}

void MediaMetaDataCaptureModel::setStore(QObject* object)
{
    attachTreeStore(this, object);
}

namespace CaptureModelTree {

// Appends a row with the signals of an insertion; the caller announces values.
CaptureTreeNode* appendRow(CaptureTreeNode* parent, const QModelIndex& parentIndex,
                           std::unique_ptr<CaptureTreeNode> node,
                           const std::function<void(int, int, const QModelIndex&)>& begin,
                           const std::function<void()>& end)
{
    const int row = int(parent->children.size());
    // Must come before the child is added, because Qt expects the old row count when an insertion
    // begins and the new one when it ends. The calls come in as functions since beginInsertRows
    // and endInsertRows are protected members of the model.
    begin(row, row, parentIndex);
    node->parent = parent;
    // Taken before the move, which leaves node empty. The address remains valid in the vector.
    CaptureTreeNode* added = node.get();
    parent->children.push_back(std::move(node));
    end();
    return added;
}

} // namespace CaptureModelTree

void MediaMetaDataCaptureModel::onEntryAdded(AssetEntry* entry)
{
    if (!entry)
        return;
    qCDebug(Browser::lcAssetModels) << "MediaMetaDataCaptureModel::onEntryAdded new_entry:" << entry->name();
    // Entries without a clip never get a row.
    if (d->clearing || !entry->clip)
        return;
    // A capture id decides first: an entry with both an id and a span sequence goes into the
    // capture tree.
    if (entry->clip->data().capture().captureID() != -1) {
        onCaptureClipEntryAdded(entry);
        return;
    }
    if (entry->spanSequence) {
        onSpannedClipEntryAdded(entry);
        return;
    }
    // The new sequence is stored on the entry itself, as onSpannedClipEntryAdded looks for it
    // there. Being a new object, it gives this clip a spanned row of its own.
    entry->spanSequence
        = Quarn::SequencePtr(new Quarn::Sequence(QList<Quarn::ClipPtr>{entry->clip}, Quarn::Sequence::CaptureSequence));
    onSpannedClipEntryAdded(entry);
    qCWarning(Browser::lcAssetModels) << "No capture ID and no spanned clip sequence - created dummy sequence";
}

void MediaMetaDataCaptureModel::onCaptureClipEntryAdded(AssetEntry* entry)
{
    // An entry that already has a row is skipped, so announcing it twice can't create a second
    // row.
    if (!entry || !entry->clip || d->clipRows.contains(entry))
        return;
    const Quarn::CaptureData capture = entry->clip->data().capture();
    qCDebug(Browser::lcAssetModels) << "onClipEntryAdded:" << capture.captureID() << entry->clip->name()
                                    << capture.source() << entry->clip->fileExtension();
    const auto begin = [this](int first, int last, const QModelIndex& parent) { beginInsertRows(parent, first, last); };
    const auto end = [this] { endInsertRows(); };
    // Reports a change across the whole line. The row number is looked up at the time of the call,
    // since it may have shifted.
    const auto announce = [this](CaptureTreeNode* node) {
        emit dataChanged(createIndex(node->row(), 0, node), createIndex(node->row(), ColumnCount - 1, node));
    };

    // The map gives null for an id not seen yet, and the capture row is then created.
    CaptureTreeNode* captureRow = d->captureRows.value(capture.captureID());
    if (!captureRow) {
        auto node = std::make_unique<CaptureTreeNode>();
        node->kind = CaptureRow;
        node->captureId = capture.captureID();
        captureRow = appendRow(&d->root, QModelIndex(), std::move(node), begin, end);
        d->captureRows.insert(captureRow->captureId, captureRow);
        announce(captureRow);
    }
    // Never empty, because displayName takes an empty name as a sign to look elsewhere. Clips
    // without a source share one row, and so does a clip whose source is literally called the same
    // as the substitute.
    const QString sourceName = capture.source().isEmpty() ? tr("Source") : capture.source();
    CaptureTreeNode* sourceRow = nullptr;
    for (const auto& child : captureRow->children)
        if (child->name == sourceName)
            sourceRow = child.get();
    // Sources are told apart by name within their capture, so the same source name in two captures
    // makes two rows.
    if (!sourceRow) {
        auto node = std::make_unique<CaptureTreeNode>();
        node->kind = SourceRow;
        node->name = sourceName;
        sourceRow = appendRow(captureRow, createIndex(captureRow->row(), 0, captureRow), std::move(node), begin, end);
        announce(sourceRow);
    }
    CaptureTreeNode* chunkRow = nullptr;
    for (const auto& child : sourceRow->children)
        if (child->chunkGroupId == capture.chunkGroupID())
            chunkRow = child.get();
    if (!chunkRow) {
        auto node = std::make_unique<CaptureTreeNode>();
        node->kind = ChunkGroupRow;
        node->chunkGroupId = capture.chunkGroupID();
        // The first clip to arrive gives the group its codec name; later clips of the same group
        // don't change it.
        node->codecName = entry->clip->videoCodecName();
        chunkRow = appendRow(sourceRow, createIndex(sourceRow->row(), 0, sourceRow), std::move(node), begin, end);
        announce(chunkRow);
    }
    // Clips are appended in order of arrival and not by chunk index. Code that needs the chunk
    // order, such as thumbnailRow and entry(), works it out itself.
    auto node = std::make_unique<CaptureTreeNode>();
    node->kind = ClipRow;
    node->entry = entry;
    CaptureTreeNode* clipRow
        = appendRow(chunkRow, createIndex(chunkRow->row(), 0, chunkRow), std::move(node), begin, end);
    // onEntryRemoved and onDataChanged find the row through this map, and the test at the top
    // relies on it to spot duplicates.
    d->clipRows.insert(entry, clipRow);
    // The groups are announced again although new ones were announced above: at that time they
    // were empty, and their size, dates and status come from the clip just added.
    for (CaptureTreeNode* group : {captureRow, sourceRow, chunkRow, clipRow})
        announce(group);
}

void MediaMetaDataCaptureModel::onSpannedClipEntryAdded(AssetEntry* entry)
{
    if (!entry || !entry->spanSequence || d->clipRows.contains(entry))
        return;
    const auto begin = [this](int first, int last, const QModelIndex& parent) { beginInsertRows(parent, first, last); };
    const auto end = [this] { endInsertRows(); };
    const auto announce = [this](CaptureTreeNode* node) {
        emit dataChanged(createIndex(node->row(), 0, node), createIndex(node->row(), ColumnCount - 1, node));
    };
    // Clips that share a sequence object gather under one row, whichever of them arrives first.
    CaptureTreeNode* spannedRow = d->spannedRows.value(entry->spanSequence.data());
    if (!spannedRow) {
        auto node = std::make_unique<CaptureTreeNode>();
        node->kind = SpannedRow;
        node->spannedSequence = entry->spanSequence;
        spannedRow = appendRow(&d->root, QModelIndex(), std::move(node), begin, end);
        d->spannedRows.insert(spannedRow->spannedSequence.data(), spannedRow);
        announce(spannedRow);
    }
    auto node = std::make_unique<CaptureTreeNode>();
    node->kind = ClipRow;
    node->entry = entry;
    CaptureTreeNode* clipRow
        = appendRow(spannedRow, createIndex(spannedRow->row(), 0, spannedRow), std::move(node), begin, end);
    d->clipRows.insert(entry, clipRow);
    // The spanned row takes its name and values from its clips, so it has changed too.
    announce(spannedRow);
    announce(clipRow);
}

void MediaMetaDataCaptureModel::onEntryRemoved(AssetEntry* entry)
{
    if (d->clearing)
        return;
    // An entry without a row gives null and the loop doesn't run. The pointer serves just as a key
    // here.
    CaptureTreeNode* node = d->clipRows.value(entry);
    while (node) {
        CaptureTreeNode* parent = node->parent;
        // Decided before the erase, while the count still includes this row: a parent with one
        // child is about to become empty and goes next. For a capture with one source, one chunk
        // group and one clip the loop removes the clip, the group, the source and the capture, in
        // four separate removals.
        CaptureTreeNode* next = parent != &d->root && parent->children.size() == 1 ? parent : nullptr;
        // Row and parent index are taken while the node is still in the tree; afterwards it can't
        // be found among its siblings.
        const int row = node->row();
        const QModelIndex parentIndex = parent == &d->root ? QModelIndex() : createIndex(parent->row(), 0, parent);
        beginRemoveRows(parentIndex, row, row);
        // Has to stand before the erase, which destroys the node and what is below it.
        d->forget(node);
        parent->children.erase(parent->children.begin() + row);
        endRemoveRows();
        node = next;
    }
}

void MediaMetaDataCaptureModel::onBeginClear()
{
    beginResetModel();
    // Emptied at the start of the clear and inside the reset, so no row points at an entry while
    // the store takes its entries away.
    d->dropAll();
    d->clearing = true;
}

void MediaMetaDataCaptureModel::onEndClear()
{
    d->clearing = false;
    endResetModel();
}

void MediaMetaDataCaptureModel::onDataChanged(int i)
{
    const AssetDataStore* rows = store();
    if (d->clearing || !rows || i < 0 || i >= rows->count())
        return;
    // i counts the store's rows and has nothing to do with places in the tree, so the row is found
    // through its entry. Entries without a row are passed over.
    CaptureTreeNode* node = d->clipRows.value(rows->entryAt(i));
    if (node)
        emit dataChanged(createIndex(node->row(), 0, node), createIndex(node->row(), ColumnCount - 1, node));
}

AssetEntry MediaMetaDataCaptureModel::entry(const QModelIndex& index) const
{
    const CaptureTreeNode* node = captureNodeOf(index);
    // Steps down through groups with a single child, so a capture of one clip gives a copy of that
    // clip's own entry. The walk ends at the first row that branches, or at a clip or spanned row.
    while (node) {
        switch (node->kind) {
        case CaptureRow:
        case SourceRow:
            if (node->children.empty())
                return AssetEntry();
            if (node->children.size() == 1) {
                node = node->firstChild();
                continue;
            } else {
                // A capture or source with several children becomes an entry of all the clips
                // below it, in tree order. It isn't made into a sequence, as the clips may come
                // from different sources or chunk groups.
                QList<const CaptureTreeNode*> clipRows;
                collectClipRows(node, clipRows);
                QList<Quarn::ClipPtr> clips;
                for (const CaptureTreeNode* row : clipRows)
                    clips.append(row->entry->clip);
                return clips.isEmpty() ? AssetEntry() : AssetEntry(clips);
            }
        case ChunkGroupRow: {
            if (node->children.empty())
                return AssetEntry();
            if (node->children.size() == 1) {
                node = node->firstChild();
                continue;
            }
            QList<const CaptureTreeNode*> clipRows;
            collectClipRows(node, clipRows);
            // The chunks of one recording are put in chunk order before they become a sequence,
            // since they may have arrived as 2, 0, 1. The stable sort keeps clips with equal
            // indexes in order of arrival.
            std::stable_sort(clipRows.begin(), clipRows.end(), [](const CaptureTreeNode* a, const CaptureTreeNode* b) {
                return chunkIndexOf(a) < chunkIndexOf(b);
            });
            QList<Quarn::ClipPtr> clips;
            for (const CaptureTreeNode* row : clipRows)
                clips.append(row->entry->clip);
            return AssetEntry(Quarn::SequencePtr(new Quarn::Sequence(clips, Quarn::Sequence::CaptureSequence)), -1);
        }
        case ClipRow:
            return node->entry ? AssetEntry(*node->entry) : AssetEntry();
        // The sequence kept on the row is used as it is, without a look at the clip rows below.
        case SpannedRow:
            return AssetEntry(node->spannedSequence, -1);
        default:
            return AssetEntry();
        }
    }
    return AssetEntry();
}

QString MediaMetaDataCaptureModel::name(const QModelIndex& index) const
{
    CaptureTreeNode* node = captureNodeOf(index);
    return node ? displayName(node) : QString();
}

qint64 MediaMetaDataCaptureModel::size(const QModelIndex& index) const
{
    const CaptureTreeNode* node = captureNodeOf(index);
    return node ? sizeOf(node) : 0;
}

QDateTime MediaMetaDataCaptureModel::captured(const QModelIndex& index) const
{
    const CaptureTreeNode* node = captureNodeOf(index);
    return node ? capturedOf(node) : QDateTime();
}

QDateTime MediaMetaDataCaptureModel::modified(const QModelIndex& index) const
{
    const CaptureTreeNode* node = captureNodeOf(index);
    return node ? modifiedOf(node) : QDateTime();
}

QString MediaMetaDataCaptureModel::codec(const QModelIndex& index) const
{
    const CaptureTreeNode* node = captureNodeOf(index);
    // The codec of the first clip speaks for a whole capture, even if later groups use another.
    return node ? firstOf<QString>(node, [](const Quarn::ClipPtr& clip) { return clip->videoCodecName(); }) : QString();
}

QString MediaMetaDataCaptureModel::mediaSpaces(const QModelIndex&) const
{
    return QString();
}

QString MediaMetaDataCaptureModel::directories(const QModelIndex&) const
{
    return QString();
}

QString MediaMetaDataCaptureModel::fileName(const QModelIndex&) const
{
    return QString();
}

int MediaMetaDataCaptureModel::frameWidth(const QModelIndex& index) const
{
    const CaptureTreeNode* node = captureNodeOf(index);
    // A width below zero reads as 0, the same answer as for an invalid index.
    return node ? qMax(0, frameSizeOf(node).width()) : 0;
}

int MediaMetaDataCaptureModel::frameHeight(const QModelIndex& index) const
{
    const CaptureTreeNode* node = captureNodeOf(index);
    return node ? qMax(0, frameSizeOf(node).height()) : 0;
}

Media::AspectRatio MediaMetaDataCaptureModel::aspectRatio(const QModelIndex& index) const
{
    const CaptureTreeNode* node = captureNodeOf(index);
    // A clip without video gives the aspect ratio of default video data.
    return node
        ? firstOf<Media::AspectRatio>(node, [](const Quarn::ClipPtr& clip) { return firstVideoOf(clip).aspectRatio(); })
        : Media::AspectRatio();
}

Media::Timecode MediaMetaDataCaptureModel::timecodeStart(const QModelIndex& index) const
{
    const CaptureTreeNode* node = captureNodeOf(index);
    return node ? startOf(node) : Media::Timecode();
}

Media::Timecode MediaMetaDataCaptureModel::timecodeEnd(const QModelIndex& index) const
{
    const CaptureTreeNode* node = captureNodeOf(index);
    return node ? endOf(node) : Media::Timecode();
}

Media::Timecode MediaMetaDataCaptureModel::duration(const QModelIndex&) const
{
    return Media::Timecode();
}

int MediaMetaDataCaptureModel::statusFlags(const QModelIndex& index) const
{
    const CaptureTreeNode* node = captureNodeOf(index);
    return node ? statusOf(node) : 0;
}

QString MediaMetaDataCaptureModel::fileType(const QModelIndex& index) const
{
    const CaptureTreeNode* node = captureNodeOf(index);
    // The extension as the clip gives it; data() puts it in capitals for display.
    return node ? firstOf<QString>(node, [](const Quarn::ClipPtr& clip) { return clip->fileExtension(); }) : QString();
}

QString MediaMetaDataCaptureModel::comment(const QModelIndex&) const
{
    return QString();
}

QString MediaMetaDataCaptureModel::scene(const QModelIndex& index) const
{
    const CaptureTreeNode* node = captureNodeOf(index);
    return node ? firstOf<QString>(node, [](const Quarn::ClipPtr& clip) { return clip->data().metadata().scene(); })
                : QString();
}

QString MediaMetaDataCaptureModel::take(const QModelIndex& index) const
{
    const CaptureTreeNode* node = captureNodeOf(index);
    return node ? firstOf<QString>(node, [](const Quarn::ClipPtr& clip) { return clip->data().metadata().take(); })
                : QString();
}

QString MediaMetaDataCaptureModel::tape(const QModelIndex& index) const
{
    const CaptureTreeNode* node = captureNodeOf(index);
    return node ? firstOf<QString>(node, [](const Quarn::ClipPtr& clip) { return clip->data().capture().tape(); })
                : QString();
}

QString MediaMetaDataCaptureModel::project(const QModelIndex& index) const
{
    const CaptureTreeNode* node = captureNodeOf(index);
    return node ? firstOf<QString>(node, [](const Quarn::ClipPtr& clip) { return clip->data().capture().project(); })
                : QString();
}

QStringList MediaMetaDataCaptureModel::backups(const QModelIndex& index) const
{
    // Stops at the first entry on the way down and, unlike firstOf, doesn't ask whether its clip
    // is valid.
    for (const CaptureTreeNode* node = captureNodeOf(index); node; node = node->firstChild())
        if (node->entry)
            return node->entry->backupNames();
    return QStringList();
}

Search::Sort MediaMetaDataCaptureModel::sortForColumn(int column) const
{
    // One search field for each column, in the order of the titles in headerData: column 1 sorts
    // by FILE_SIZE and column 3 by MODIFIED. A column added or moved there has to be changed here
    // as well.
    static const Search::Field fields[ColumnCount]
        = {Search::CLIPNAME,    Search::FILE_SIZE,       Search::FRAME_SIZE,    Search::MODIFIED, Search::FILE_TYPE,
           Search::VIDEO_CODEC, Search::CLIP_START_TIME, Search::CLIP_END_TIME, Search::STATUS};
    Search::Sort sort;
    // A column outside the table leaves the sort at its default.
    if (column >= 0 && column < ColumnCount)
        sort.fixedField = fields[column];
    return sort;
}
