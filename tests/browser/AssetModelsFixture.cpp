#include "AssetModelsFixture.h"

#include "assets/custom/CustomUI.h"
#include "logentries/undo/QuarnSignals.h"
#include "records/essence/VideoEssenceData.h"
#include "records/file/FileLocationData.h"

#include <QtCore/QAbstractItemModel>

namespace AssetModelsTest {

namespace {

// The ids 1 to 7 are what the id lists in the Fixture constructor refer to, so renumbering a field
// here changes which templates hold it.
QList<QVariantMap> modelFields()
{
    using Testing::StandInCustomMetadata;
    return {StandInCustomMetadata::field(1, QStringLiteral("cf_zeta"), QStringLiteral("Zeta"), "QString", 0),
            StandInCustomMetadata::field(2, QStringLiteral("cf_table"), QStringLiteral("Table"), "QVariantMap", 0),
            StandInCustomMetadata::field(3, QStringLiteral("cf_gamma"), QStringLiteral("Gamma"), "QStringList", 0),
            StandInCustomMetadata::field(4, QStringLiteral("cf_w1"), QStringLiteral("W1"), "QString", 0),
            StandInCustomMetadata::field(5, QStringLiteral("cf_w2"), QStringLiteral("W2"), "QString", 0),
            StandInCustomMetadata::field(6, QStringLiteral("cf_delta"), QStringLiteral("Delta"), "QString", 0),
            StandInCustomMetadata::field(7, QStringLiteral("cf_epsilon"), QStringLiteral("Epsilon"), "QString", 0)};
}

// Walks up through the parents and prepends each row: the second child of the first top row gives
// "0-1". The invalid index, parent of the top rows, gives "root". Columns are left out.
QString rowPath(const QModelIndex& index)
{
    QStringList rows;
    for (QModelIndex at = index; at.isValid(); at = at.parent())
        rows.prepend(QString::number(at.row()));
    return rows.isEmpty() ? QStringLiteral("root") : rows.join(QLatin1Char('-'));
}

} // namespace

Fixture::Fixture()
    : custom(standIn)
{
    using Testing::StandInCustomMetadata;
    custom.setFields(modelFields());
    // The id lists belong to the templates by position: 20 gets fields 1, 2, 3, template 21 gets
    // 1, 3, 4, 5, 6 and 22 gets 6, 7. Delta (6) is thus in both 21 and 22.
    custom.setTemplates({StandInCustomMetadata::summary(20, QStringLiteral("Shoot"), true),
                         StandInCustomMetadata::summary(21, QStringLiteral("Wide"), false),
                         StandInCustomMetadata::summary(22, QStringLiteral("Swap"), false)},
                        {{1, 2, 3}, {1, 3, 4, 5, 6}, {6, 7}});
    custom.setMappings({});
    CustomUI::instance()->setCurrentTemplate(20);
}

Fixture::~Fixture() = default;

void Fixture::useTemplate(int id)
{
    // The registry switches before the signal goes out, so that a slot asking it for the current
    // template finds the new one.
    CustomUI::instance()->setCurrentTemplate(id);
    QuarnSignals::instance()->emitTemplateChanged(id);
}

Quarn::ClipPtr makeClip(int clipId, const QString& name, const std::function<void(Quarn::ClipData&)>& edit)
{
    Quarn::ClipData record = AssetsTest::clipRecord(clipId, 250, name);
    // The list and the location below are local copies: a change reaches the record only through
    // setFileLocation and then setVideoEssences.
    QList<Quarn::VideoEssenceData> video = record.videoEssences();
    video[0].setSize(Media::FrameSize(1920, 1080));
    video[0].setVideoCodec(QStringLiteral("mjpeg"));
    Quarn::FileLocationData location = video[0].fileLocation();
    location.addLocation(Quarn::LocationData(location.fileID(), clipId + 600000, false, QStringLiteral("Space A"),
                                             spaceA(), QString(), QStringLiteral("Shows/%1.mov").arg(name)));
    video[0].setFileLocation(location);
    record.setVideoEssences(video);
    record.assetData().setAsClip(clipId);
    // The edit comes after the defaults, so it can replace them, and before clearSetFields, so its
    // setters are covered by that call too. An empty function is skipped.
    if (edit)
        edit(record);
    record.clearSetFields();
    return Quarn::Clip::clipForRecord(record);
}

namespace {

void addTreeRows(const QAbstractItemModel& model, const QModelIndex& parent, int depth, QStringList& lines)
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        lines.append(QString(depth * 2, QLatin1Char(' ')) + index.data().toString());
        addTreeRows(model, index, depth + 1, lines);
    }
}

} // namespace

QStringList treeRows(const QAbstractItemModel& model)
{
    QStringList lines;
    addTreeRows(model, QModelIndex(), 0, lines);
    return lines;
}

// A fixed id, so a ListStore given it as its space matches the location that makeClip adds.
QUuid spaceA()
{
    return QUuid(QStringLiteral("{0000000a-0000-0000-0000-00000000000a}"));
}

ModelLog::ModelLog(QAbstractItemModel* model)
{
    // Binds a signal's name into a slot for it. The parent's path becomes text at once, because a
    // QModelIndex must not be kept past later changes of the model.
    const auto range = [this](const char* name) {
        return [this, name](const QModelIndex& parent, int first, int last) {
            log << QStringLiteral("%1 %2 %3 %4").arg(QLatin1String(name), rowPath(parent)).arg(first).arg(last);
        };
    };
    connect(model, &QAbstractItemModel::rowsInserted, this, range("rowsInserted"));
    connect(model, &QAbstractItemModel::rowsRemoved, this, range("rowsRemoved"));
    connect(model, &QAbstractItemModel::columnsInserted, this, range("columnsInserted"));
    connect(model, &QAbstractItemModel::columnsRemoved, this, range("columnsRemoved"));
    connect(model, &QAbstractItemModel::modelReset, this, [this] { log << QStringLiteral("modelReset"); });
    connect(model, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation, int first, int last) {
        log << QStringLiteral("headerDataChanged %1 %2").arg(first).arg(last);
    });
    // The last row is not logged: a change of rows 2 to 5 in columns 1 to 3 reads "dataChanged 2
    // 1-3".
    connect(model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
        log << QStringLiteral("dataChanged %1 %2-%3").arg(rowPath(from)).arg(from.column()).arg(to.column());
    });
}

QStringList ModelLog::take()
{
    // Swapping with an empty list also clears the log, so each call returns just what came since
    // the one before.
    QStringList taken;
    taken.swap(log);
    return taken;
}

} // namespace AssetModelsTest
