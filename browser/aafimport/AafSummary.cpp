/*
 * Turns a parse result and its relink result into an item tree, with maps that lead from the
 * parsed objects to their items. buildSummary() makes one SummaryBuild, whose build() adds the
 * edit rate and then the sub clip, sequence and clip branches that the options ask for. The order
 * of the branches matters: metadata and markers of a mob appear where they are first added, and
 * later branches find them in the maps and skip them. The map keys point into the parse result and
 * the values into the model, so neither may be followed after its owner is gone.
 */
#include "browser/aafimport/AafSummary.h"

#include "browser/BrowserLogging.h"
#include "browser/aafimport/AafImportPlan.h"
#include "core/image/PixmapEffects.h"
#include "database/clip/ClipRows.h"
#include "widgets/metadata/ThumbnailPainters.h"

#include <QtCore/QDebug>
#include <QtCore/QSet>
#include <QtGui/QBrush>
#include <QtGui/QStandardItem>
#include <QtGui/QStandardItemModel>

namespace AafImport {

namespace {

// Builds one tree; the maps it fills live in the result.
class SummaryBuild
{
public:
    // Everything but the zero timecode is kept by reference, so the builder must not outlive the
    // arguments of the call that made it.
    SummaryBuild(const AafQuarnData& data, const SummaryOptions& options, const RelinkResult& relink,
                 const QList<Quarn::CustomMetaDataFieldData>& customFields, const ThumbnailSource& thumbnails)
        : m_data(data)
        , m_options(options)
        , m_relink(relink)
        , m_customFields(customFields)
        , m_thumbnails(thumbnails)
        , m_zero(data.editRate())
    {}

    SummaryItems build()
    {
        m_items.model = std::make_unique<QStandardItemModel>();
        // The fourth column is for the relink mark, which mobRow() appends under the same option.
        m_items.model->setColumnCount(m_options.relink ? 4 : 3);
        QStandardItem* root = m_items.model->invisibleRootItem();
        root->appendRow(fixedItem(QStringLiteral("Edit Rate %1").arg(m_data.editRate().toFpsString())));
        if (m_options.showLogEntries)
            addSubClips(root);
        if (m_options.showSequences)
            addSequences(root);
        if (m_options.showClips)
            addClips(root);
        // The model is held by a unique_ptr, so the items can only be moved out. This leaves the
        // builder without its result, so build() serves for one call.
        return std::move(m_items);
    }

private:
    static QStandardItem* fixedItem(const QString& text)
    {
        auto* item = new QStandardItem(text);
        item->setEditable(false);
        return item;
    }

    static QStandardItem* checkedItem(const QString& text)
    {
        QStandardItem* item = fixedItem(text);
        item->setCheckable(true);
        item->setCheckState(Qt::Checked);
        return item;
    }

    // A null mob or an unknown id gives a default record, so callers test isValid() and need no
    // separate null check.
    Quarn::ClipData clipOf(const AafQuarnMob* mob) const
    {
        return mob ? m_relink.relinkedClips.value(mob->mobid) : Quarn::ClipData();
    }

    QPixmap thumbnailOf(const Quarn::ClipData& clip) const
    {
        // The default ThumbnailSource holds no function, and calling it would throw.
        if (!m_thumbnails)
            return QPixmap();
        const QPixmap picture = m_thumbnails(clip);
        if (picture.isNull())
            return QPixmap();
        return decoratedThumbnail(smallThumbnailIcon(picture), int(clip.statusFlags()), QColor(), false, false, 0);
    }

    // The name cell, frame size, encoding and (when relinking) relink cells of a mob's row.
    QList<QStandardItem*> mobRow(const AafQuarnMob* mob)
    {
        // Both values go into one arg() call, so a "%2" inside a mob name stays plain text.
        // Chained calls would replace it with the id.
        QStandardItem* name = fixedItem(QStringLiteral("%1 ( mobID = %2 )").arg(mob->name, mob->sourcemobid));
        name->setSizeHint(QSize(30, 30));
        QList<QStandardItem*> row{name};
        // Known only means that the relink result has an entry. The entry may be an empty record,
        // which is why validity is tested separately further down.
        const bool known = m_relink.relinkedClips.contains(mob->mobid);
        const Quarn::ClipData clip = clipOf(mob);
        if (known) {
            name->setCheckable(true);
            name->setCheckState(Qt::Checked);
            const QPixmap picture = thumbnailOf(clip);
            if (!picture.isNull())
                name->setData(picture, Qt::DecorationRole);
        }
        QString size;
        QString encoding;
        if (known && !clip.videoEssences().isEmpty()) {
            const Media::Encoding essence = clip.videoEssences().first().encoding();
            if (essence.frameSize().width() > 0 && essence.frameSize().height() > 0)
                size = QStringLiteral("%1 x %2").arg(essence.frameSize().width()).arg(essence.frameSize().height());
            encoding = essence.name();
        }
        // Both cells are added even when their text is empty, so that the relink mark keeps its
        // column.
        row << fixedItem(size) << fixedItem(encoding);
        if (m_options.relink) {
            QStandardItem* relinked = fixedItem(QString());
            relinked->setCheckable(false);
            const auto match = m_relink.relinkMatches.constFind(mob->mobid);
            // Setting a state makes the view draw a box although the item isn't checkable, so the
            // mark can be seen but not toggled.
            relinked->setCheckState(match != m_relink.relinkMatches.constEnd() ? Qt::Checked : Qt::Unchecked);
            if (match != m_relink.relinkMatches.constEnd())
                relinked->setToolTip(QStringLiteral("Relinked by matching %1").arg(relinkMatchText(*match)));
            row << relinked;
        }
        // A mob whose media is nowhere in the system reads red, with the places its media was expected.
        if (!clip.isValid()) {
            // Nothing of it can be imported: no check box to suggest otherwise.
            name->setCheckable(false);
            // Clearing the checkable flag alone would leave the box on screen, because a view
            // draws it as long as this role holds a value.
            name->setData(QVariant(), Qt::CheckStateRole);
            name->setForeground(QBrush(Qt::red));
            for (const AafQuarnTrack* track : mob->tracks) {
                for (const QString& locator : track->locators) {
                    QStandardItem* place = fixedItem(locator);
                    place->setForeground(QBrush(Qt::red));
                    name->appendRow(place);
                }
            }
        }
        return row;
    }

    // The recorded map is both output and filter: a key already in it is skipped, and each new row
    // is entered. A second call with the same map therefore adds no rows, which keeps a mob that
    // is used several times from listing its metadata again. The extends value selects the custom
    // fields whose names count as a match.
    void addMetadataRows(QStandardItem* parent, const QMap<QString, QString>& values, int extends,
                         QMap<QString, QStandardItem*>& recorded, bool skipProxyFile)
    {
        if (!m_options.showMetadata || values.isEmpty())
            return;
        QSet<QString> names;
        for (const Quarn::CustomMetaDataFieldData& field : m_customFields) {
            if (field.extends() == extends)
                names.insert(field.name());
        }
        QStandardItem* metadata = fixedItem(QStringLiteral("Metadata"));
        parent->appendRow(metadata);
        for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
            if ((skipProxyFile && it.key() == QLatin1String("Proxy File")) || recorded.contains(it.key())
                || !isUsableMetadataValue(it.key(), it.value()))
                continue;
            QStandardItem* item = checkedItem(QStringLiteral("%1 = %2").arg(it.key(), it.value()));
            recorded.insert(it.key(), item);
            QList<QStandardItem*> row{item};
            // Such a key stays listed, but its box can no longer be toggled. The empty cell moves
            // the note into the third column.
            if (!names.contains(it.key()) && SQL::Clip::fieldForKey(it.key().toLower()) == 53) {
                item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
                QStandardItem* note = fixedItem(QStringLiteral("no matching custom field"));
                note->setForeground(QBrush(Qt::red));
                row << fixedItem(QString()) << note;
            }
            metadata->appendRow(row);
        }
        // When each value was filtered out, the heading goes too. Removing the row deletes the
        // item, which is possible here because only the value items are entered in a map, never
        // the heading.
        if (metadata->rowCount() == 0)
            parent->removeRow(metadata->row());
    }

    void addMobMetadata(QStandardItem* parent, const AafQuarnMob* mob)
    {
        // The subscript creates the mob's entry for addMetadataRows() to fill. If it stays empty
        // it is taken out again, so the map lists only mobs that have metadata rows.
        addMetadataRows(parent, mob->metadata, 0, m_items.clipMetadataItems[mob], false);
        if (m_items.clipMetadataItems.value(mob).isEmpty())
            m_items.clipMetadataItems.remove(mob);
    }

    void addMarkerRows(QStandardItem* parent, const QList<AafQuarnMarker*>& markers, const Media::Timecode& base)
    {
        QStandardItem* item = checkedItem(QStringLiteral("Markers"));
        // The list must not be empty, which the callers check. The heading is entered under the
        // first marker, and that one entry stands for the whole list when a later branch asks
        // whether it was already shown.
        m_items.markerItems.insert(markers.first(), item);
        parent->appendRow(item);
        const QPixmap handle = smallThumbnailIcon(QPixmap(QStringLiteral(":/style/marker-handle")));
        for (const AafQuarnMarker* marker : markers) {
            if (!isUsableMarker(marker))
                continue;
            // Positions count in frames from the base: at 25 frames per second, position 50 on a
            // base of 01:00:00:00 gives 01:00:02:00.
            QString text = base.addFrames(marker->position).toString();
            if (!marker->comment.isEmpty())
                text += QStringLiteral(" \"%1\"").arg(marker->comment);
            QStandardItem* row = fixedItem(text);
            row->setData(marker->color.isValid() ? tintPixmap(handle, marker->color, 1.0) : handle, Qt::DecorationRole);
            item->appendRow(row);
        }
    }

    // Markers are looked up by the source mob id, but the start timecode by the mob's own id. A
    // null or invalid clip makes the positions count from zero.
    void addMobMarkers(QStandardItem* parent, const AafQuarnMob* mob, const Quarn::ClipData* clip)
    {
        if (!m_options.showMarkers)
            return;
        const QList<AafQuarnMarker*> markers = m_data.markers(mob->sourcemobid);
        // The first caller wins, along with its base. Markers shown under a sequence are not
        // repeated under the clip.
        if (markers.isEmpty() || m_items.markerItems.contains(markers.first()))
            return;
        const Media::Timecode base
            = clip && clip->isValid() ? m_relink.clipStartTimecodes.value(mob->mobid, m_zero) : m_zero;
        addMarkerRows(parent, markers, base);
    }

    void addSubClips(QStandardItem* root)
    {
        const QList<AafQuarnComponent*> subClips = m_data.subClips();
        if (subClips.isEmpty())
            return;
        QStandardItem* branch = fixedItem(QStringLiteral("Sub Clips"));
        root->appendRow(branch);
        for (const AafQuarnComponent* component : subClips) {
            if (!component->clip || !isUsableComponent(component))
                continue;
            const QList<QStandardItem*> row = mobRow(component->clip);
            m_items.subClipItems.insert(component, row.first());
            branch->appendRow(row);
            // The end is the start plus the length, so it names the frame after the last one. With
            // a base of 10:00:00:00 at 25 frames per second, start time 100 and length 250 read
            // 10:00:04:00 to 10:00:14:00.
            const Media::Timecode start = mobBase(m_data, m_relink, component->clip).addFrames(component->starttime);
            QStandardItem* period = checkedItem(
                QStringLiteral("%1 Start %2 End %3")
                    .arg(component->name, start.toString(), start.addFrames(component->length).toString()));
            row.first()->appendRow(period);
            // A component has two items: the mob's row in subClipItems and, below it, the period
            // with its own check box here.
            m_items.subClipPeriodItems.insert(component, period);
            QMap<QString, QString> comments;
            for (auto it = component->comments.constBegin(); it != component->comments.constEnd(); ++it)
                comments.insert(it.key(), it.value().toString());
            // Sub clip comments are matched against custom fields with extends 1, where mob
            // metadata uses 0, and "Proxy File" is left out.
            addMetadataRows(period, comments, 1, m_items.subClipMetadataItems[component], true);
            if (m_items.subClipMetadataItems.value(component).isEmpty())
                m_items.subClipMetadataItems.remove(component);
        }
    }

    void addSequences(QStandardItem* root)
    {
        const QMap<QString, AafQuarnSequence*> sequences = m_data.sequences();
        if (sequences.isEmpty())
            return;
        QStandardItem* branch = fixedItem(QStringLiteral("Sequences"));
        root->appendRow(branch);
        const QPixmap icon = smallThumbnailIcon(QPixmap(QStringLiteral(":/sequences/sequence")));
        for (auto it = sequences.constBegin(); it != sequences.constEnd(); ++it) {
            const AafQuarnSequence* sequence = it.value();
            QStandardItem* item = checkedItem(sequence->name);
            item->setData(icon, Qt::DecorationRole);
            m_items.sequenceItems.insert(sequence, item);
            branch->appendRow(item);
            // The components of all tracks land in one flat list under the sequence, track after
            // track.
            for (const auto& track : sequence->sequencecomponents) {
                for (const AafQuarnComponent* component : track) {
                    if (!component->clip || !isUsableComponent(component))
                        continue;
                    const AafQuarnMob* mob = component->clip;
                    const Media::Timecode start = mobBase(m_data, m_relink, mob).addFrames(component->starttime);
                    // The name is numbered %3 but stands first in the text. The length is added to
                    // the zero timecode so that it reads as a duration and not as a position.
                    QStandardItem* row = fixedItem(
                        QStringLiteral("%3 Start Time %1 Length %2")
                            .arg(start.toString(), m_zero.addFrames(component->length).toString(), mob->name));
                    row->setSizeHint(QSize(30, 30));
                    const Quarn::ClipData clip = clipOf(mob);
                    const QPixmap picture = thumbnailOf(clip);
                    if (!picture.isNull())
                        row->setData(picture, Qt::DecorationRole);
                    item->appendRow(row);
                    if (!clip.isValid()) {
                        row->setForeground(QBrush(Qt::red));
                        // Leaving here keeps the mob's metadata and markers out of the maps, so
                        // the clip branch can still show them.
                        continue;
                    }
                    addMobMetadata(row, mob);
                    addMobMarkers(row, mob, &clip);
                }
            }
            // These are the sequence's own markers, found by its map key and counted from zero,
            // unlike those of the clips inside it.
            const QList<AafQuarnMarker*> markers = m_data.markers(it.key());
            if (m_options.showMarkers && !markers.isEmpty() && !m_items.markerItems.contains(markers.first()))
                addMarkerRows(item, markers, m_zero);
        }
    }

    // Runs last, so a mob's row gets only the metadata and markers that the sequences have not
    // taken. The heading is added even when there are no mobs.
    void addClips(QStandardItem* root)
    {
        QStandardItem* branch = fixedItem(QStringLiteral("Clips"));
        root->appendRow(branch);
        const QList<AafQuarnMob*> mobs = m_data.clips();
        for (const AafQuarnMob* mob : mobs) {
            const QList<QStandardItem*> row = mobRow(mob);
            m_items.clipItems.insert(mob, row.first());
            branch->appendRow(row);
            addMobMetadata(row.first(), mob);
            // No clip is passed, so markers count from zero here even for a relinked mob.
            addMobMarkers(row.first(), mob, nullptr);
        }
    }

    const AafQuarnData& m_data;
    const SummaryOptions& m_options;
    const RelinkResult& m_relink;
    const QList<Quarn::CustomMetaDataFieldData>& m_customFields;
    const ThumbnailSource& m_thumbnails;
    // Carries the edit rate. It is the base for markers without a clip start and turns frame
    // counts into durations.
    const Media::Timecode m_zero;
    SummaryItems m_items;
};

} // namespace

// These are defaulted here and not in the header, because destroying the unique_ptr needs the
// complete QStandardItemModel, which the header only declares.
SummaryItems::SummaryItems() = default;
SummaryItems::~SummaryItems() = default;
SummaryItems::SummaryItems(SummaryItems&&) noexcept = default;
SummaryItems& SummaryItems::operator=(SummaryItems&&) noexcept = default;

RelinkResult unlinkedClips(const AafQuarnData& data)
{
    RelinkResult result;
    const QList<AafQuarnMob*> mobs = data.clips();
    for (const AafQuarnMob* mob : mobs) {
        Quarn::ClipData record = result.relinkedClips.value(mob->mobid);
        // If a mob id occurs twice, the name of the later mob stays. No start timecodes or match
        // kinds are filled in, so mobBase() gives zero for these mobs.
        record.metadata().setClipName(mob->name);
        result.relinkedClips.insert(mob->mobid, record);
    }
    return result;
}

// The numbers have to agree with the kinds that relinkCandidates() assigns. A number outside 1 to
// 5 gets the last text.
QString relinkMatchText(int kind)
{
    switch (kind) {
    case 1:
        return QStringLiteral("Tape MobID");
    case 2:
        return QStringLiteral("Capture");
    case 3:
        return QStringLiteral("Master Clip");
    case 4:
        return QStringLiteral("Clipname");
    case 5:
        return QStringLiteral("Filename");
    default:
        return QStringLiteral("Magic");
    }
}

Media::Timecode mobBase(const AafQuarnData& data, const RelinkResult& relink, const AafQuarnMob* mob)
{
    const Media::Timecode zero(data.editRate());
    if (!mob || !relink.relinkedClips.value(mob->mobid).isValid())
        return zero;
    // A valid clip without a recorded start also falls back to zero.
    return relink.clipStartTimecodes.value(mob->mobid, zero);
}

SummaryItems buildSummary(const AafQuarnData& data, const SummaryOptions& options, const RelinkResult& relink,
                          const QList<Quarn::CustomMetaDataFieldData>& customFields, const ThumbnailSource& thumbnails)
{
    return SummaryBuild(data, options, relink, customFields, thumbnails).build();
}

} // namespace AafImport
