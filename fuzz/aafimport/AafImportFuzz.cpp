// The AAF parser's reply as the import reads it: the parse records, the summary tree without
// relinking over a fixed list of custom fields, then the entries' periods, marker windows and
// placements of every sequence, all without a service.
#include "FuzzSupport.h"
#include "browser/aafimport/AafImportPlan.h"
#include "browser/aafimport/AafSummary.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QLoggingCategory>
#include <QtGui/QGuiApplication>
#include <QtGui/QStandardItemModel>

#include <cstdlib>

namespace {

// Two fields that differ in name and in the value they extend, the same for every input, so a
// result depends on the input bytes alone.
QList<Quarn::CustomMetaDataFieldData> aafFuzzFields()
{
    QList<Quarn::CustomMetaDataFieldData> fields;
    const QList<QPair<QString, int>> named{{QStringLiteral("Mood"), 0}, {QStringLiteral("Shot"), 1}};
    for (const auto& name : named) {
        Quarn::CustomMetaDataFieldData field;
        field.setName(name.first);
        field.setExtends(name.second);
        field.setType(10);
        fields.append(field);
    }
    return fields;
}

// Walks each sequence in the order of its components and asks one timeline where the markers fall
// within each entry. The timeline carries state from component to component, so takeEntry must
// come before endComponent for the same component.
void placeAafFuzzMarkers(const AafQuarnData& data)
{
    const Media::Timecode zero(data.editRate());
    const auto sequences = data.sequences();
    for (auto it = sequences.constBegin(); it != sequences.constEnd(); ++it) {
        // Unusable markers are left out here, so a placement's marker number counts within this
        // list and not within data.markers(). With three markers of which one is unusable, only 0
        // and 1 are valid.
        QList<qint64> positions;
        for (const AafQuarnMarker* marker : data.markers(it.key())) {
            if (AafImport::isUsableMarker(marker))
                positions.append(marker->position);
        }
        AafImport::MarkerTimeline timeline(positions);
        const QList<AafQuarnComponent*>* track = AafImport::entryTrack(it.value());
        if (!track)
            continue;
        for (const AafQuarnComponent* component : *track) {
            if (!component->clip || !AafImport::isUsableComponent(component))
                continue;
            const Media::TimecodePeriod period = AafImport::componentPeriod(zero, component);
            const auto placements = timeline.takeEntry(period.frameCount());
            for (const auto& placement : placements) {
                // abort() makes a broken result count as a crash, which libFuzzer reports together
                // with the input.
                if (placement.marker < 0 || placement.marker >= positions.size() || placement.offsetFrames < 0)
                    std::abort();
            }
            timeline.endComponent(component->length);
        }
    }
}

} // namespace

// Takes the place of the shared initialiser, since a process can have only one application object
// and this target needs the GUI one. The offscreen platform is chosen before that object is built,
// because its constructor loads the platform plugin.
FUZZ_INITIALIZER(aafimport)(int* argc, char*** argv)
{
    Q_UNUSED(argc)
    Q_UNUSED(argv)
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int appArgc = 1;
    static char appName[] = "aafimport_fuzz";
    static char* appArgv[] = {appName, nullptr};
    static auto* app = new QGuiApplication(appArgc, appArgv);
    Q_UNUSED(app)
    QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
    return 0;
}

FUZZ_TARGET(aafimport)(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    // The result is dropped: this call only has to survive arbitrary text. It runs before the JSON
    // check, so inputs that are not JSON reach it too.
    AafImport::parseProgress(QString::fromUtf8(bytes.left(64)));
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return 0;
    const AafQuarnData parsed(document.object().toVariantMap());
    // Data with a reason against it ends here, so the summary and the marker walk see only data
    // the import would accept.
    if (!AafImport::unusableReason(&parsed).isEmpty())
        return 0;
    static const QList<Quarn::CustomMetaDataFieldData> fields = aafFuzzFields();
    const AafImport::SummaryItems summary
        = AafImport::buildSummary(parsed, AafImport::SummaryOptions(), AafImport::unlinkedClips(parsed), fields);
    // Accepted data must give a model with at least one row; anything less counts as a crash.
    if (!summary.model || summary.model->rowCount() < 1)
        std::abort();
    placeAafFuzzMarkers(parsed);
    return 0;
}
