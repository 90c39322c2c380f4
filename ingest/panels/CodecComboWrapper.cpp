/*
 * Fills a combo box with the formats an output can record in and keeps the choice and the
 * configuration in agreement. Changes of settings, template or configuration ask the refresh timer
 * for an update, and updateCombo() then gathers the formats, filters them by the sources, builds a
 * two-level model and selects the current format or a replacement. A user's pick goes straight to
 * the configuration in onComboActivated(). Both paths mark the wrapper busy while they work, and
 * configuration changes arriving in that time are ignored, so each path has to clear the mark
 * before it returns.
 */
#include "ingest/panels/CodecComboWrapper.h"

#include "core/settings/Settings.h"
#include "ingest/IngestLogging.h"
#include "ingest/capture/CaptureConfiguration.h"
#include "ingest/config/ConversionSettings.h"
#include "ingest/panels/UpdateHelper.h"
#include "logentries/undo/QuarnSignals.h"
#include "media/values/Wrapper.h"
#include "rpc/ingestserver/IngestServerProxy.h"

#include <QtGui/QStandardItemModel>
#include <QtWidgets/QComboBox>

#include <map>

namespace Ingest {

namespace {

enum class HeightClass { Below720, Exactly720, Above720 };

// Sorts heights around 720 lines: 576 is Below720, 720 is its own class and 1080 is Above720.
HeightClass codecHeightClass(int height)
{
    if (height < 720)
        return HeightClass::Below720;
    return height == 720 ? HeightClass::Exactly720 : HeightClass::Above720;
}

bool codecSetting(Key key, bool defaultValue)
{
    return ::Settings::instance()->value(key, defaultValue).toBool();
}

} // namespace

CodecComboWrapper::CodecComboWrapper(QObject* parent, QComboBox* combo)
    : ComboWrapper(parent, combo)
{
    ::Settings* settings = ::Settings::instance();
    settings->connectToChange(ConversionSettings::allowDownScaling(), this, SLOT(onSettingsChanged()));
    settings->connectToChange(ConversionSettings::allowUpScaling(), this, SLOT(onSettingsChanged()));
    settings->connectToChange(ConversionSettings::allowIpConvert(), this, SLOT(onSettingsChanged()));
    connect(QuarnSignals::instance(), &QuarnSignals::signalTemplateChanged, this,
            &CodecComboWrapper::onSettingsChanged);
}

CodecComboWrapper::~CodecComboWrapper() = default;

void CodecComboWrapper::setNoneAllowed(bool allowed)
{
    m_noneAllowed = allowed;
}

bool CodecComboWrapper::isEditable()
{
    // The base's check comes first, and the configuration is asked for its source only once that
    // check has passed.
    return ComboWrapper::isEditable() && configuration()->hasSource();
}

// Removes the formats that would need a conversion the settings forbid. Without source formats
// nothing can be compared and the list is returned whole.
QList<OutputFormat> CodecComboWrapper::filterFormats(const QList<OutputFormat>& formats,
                                                     const QList<Media::FrameFormat>& sourceFormats)
{
    QList<OutputFormat> result = formats;
    if (sourceFormats.isEmpty())
        return result;
    const bool down = codecSetting(ConversionSettings::allowDownScaling(), true);
    const bool up = codecSetting(ConversionSettings::allowUpScaling(), false);
    if (!down || !up) {
        const HeightClass first = codecHeightClass(sourceFormats.first().frameSize().height());
        bool mixed = false;
        for (const Media::FrameFormat& format : sourceFormats)
            mixed = mixed || codecHeightClass(format.frameSize().height()) != first;
        // The height limits apply when all sources fall in one class. With a 1080 and a 576 source
        // together no single limit fits both, so the list keeps all heights.
        if (!mixed) {
            // -1 stands for no limit on that side. A 1080 source sets just a minimum, so
            // forbidding upscaling does not narrow its list; a 576 source sets just a maximum,
            // 719; a 720 source sets both to 720 and can be held to exactly that.
            int minLines = -1;
            int maxLines = -1;
            switch (first) {
            case HeightClass::Above720:
                minLines = 1080;
                break;
            case HeightClass::Exactly720:
                minLines = maxLines = 720;
                break;
            case HeightClass::Below720:
                maxLines = 719;
                break;
            }
            if (!down && minLines >= 0)
                result = OutputFormat::filterFromHeight(result, minLines);
            if (!up && maxLines >= 0)
                result = OutputFormat::filterUpToHeight(result, maxLines);
        }
    }
    // Works like the heights: when all sources are progressive the interlaced formats go, when
    // none is the progressive ones go, and with a mixture of both the list stays as it is.
    if (!codecSetting(ConversionSettings::allowIpConvert(), false)) {
        const bool progressive = Media::FrameFormat::isProgressiveScan(sourceFormats.first().dominance());
        bool same = true;
        for (const Media::FrameFormat& format : sourceFormats)
            same = same && Media::FrameFormat::isProgressiveScan(format.dominance()) == progressive;
        if (same)
            result
                = progressive ? OutputFormat::filterNotInterlaced(result) : OutputFormat::filterNotProgressive(result);
    }
    return result;
}

// Builds groups by wrapper at the top level with their formats as children. The format itself
// travels in Qt::UserRole of the child; group rows and the two placeholder rows carry none, which
// is how a pick of "None" is told from a real format. An empty list gives the single row "None
// available", even when none is allowed.
QStandardItemModel* CodecComboWrapper::makeCodecModel(const QList<OutputFormat>& formats, bool noneAllowed,
                                                      QObject* parent)
{
    auto* model = new QStandardItemModel(parent);
    if (formats.isEmpty()) {
        model->appendRow(new QStandardItem(tr("None available")));
        return model;
    }
    // Ordered by the wrapper's display name, as plain strings compare.
    std::map<QString, QList<OutputFormat>> groups;
    for (const OutputFormat& format : formats) {
        QList<OutputFormat>& group = groups[wrapperDisplayName(format.wrapper())];
        // The same format may be offered more than once; the first of each wrapper group is kept.
        bool seen = false;
        for (const OutputFormat& other : group)
            seen = seen || other.sameFormat(format);
        if (!seen)
            group.append(format);
    }
    for (const auto& [name, group] : groups) {
        auto* groupItem = new QStandardItem(name);
        for (const OutputFormat& format : group) {
            auto* item = new QStandardItem(format.displayName());
            item->setData(QVariant::fromValue(format), Qt::UserRole);
            groupItem->appendRow(item);
        }
        model->appendRow(groupItem);
    }
    // updateCombo() looks this row up by its text, so the two literals have to stay equal and
    // untranslated.
    if (noneAllowed)
        model->appendRow(new QStandardItem(QStringLiteral("None")));
    return model;
}

QModelIndex CodecComboWrapper::findFormatIndex(QComboBox* combo, const QString& name, Wrapper wrapper)
{
    QAbstractItemModel* model = combo ? combo->model() : nullptr;
    if (!model)
        return QModelIndex();
    // Searches groups and children alike, and -1 asks for all hits: formats of different wrappers
    // can share a display name, and the wrapper then decides. If no hit has that wrapper, the
    // first one is returned.
    const QModelIndexList found = model->match(model->index(0, 0), Qt::DisplayRole, name, -1,
                                               Qt::MatchExactly | Qt::MatchCaseSensitive | Qt::MatchRecursive);
    if (found.size() > 1) {
        for (const QModelIndex& index : found)
            if (index.data(Qt::UserRole).value<OutputFormat>().wrapper() == wrapper)
                return index;
    }
    return found.isEmpty() ? QModelIndex() : found.first();
}

void CodecComboWrapper::onConfigurationChanged(Channel::Configuration::Field f)
{
    // Skips whatever setOutputFormat() announces while this wrapper is calling it, which would
    // otherwise ask for another refresh.
    if (isBusy())
        return;
    qCDebug(lcPanels).noquote() << logPrefix() << "onConfigurationChanged:" << f;
    switch (f) {
    case Channel::Configuration::VALID:
    case Channel::Configuration::SERVER:
    case Channel::Configuration::SERVER_CONNECTION:
    case Channel::Configuration::INGEST_SOURCE:
    case Channel::Configuration::OUTPUT_FORMAT:
    case Channel::Configuration::ACTIVE:
        refreshTimer()->update();
        break;
    case Channel::Configuration::CONTROL_STATE:
        // The control state affects whether the combo can be used, not which formats it lists, so
        // the model is left alone.
        combo()->setEnabled(isEditable());
        break;
    default:
        break;
    }
}

void CodecComboWrapper::onSettingsChanged()
{
    refreshTimer()->update();
}

void CodecComboWrapper::onRefreshTimeout()
{
    updateCombo();
}

void CodecComboWrapper::updateCombo()
{
    setBusy(true);
    const bool editable = isEditable();
    if (!editable)
        combo()->setEnabled(false);
    Ingest::Configuration* c = configuration();
    if (!c || !c->isActive() || !hasOutput()) {
        // The model is a child of the combo, and QComboBox::setModel() deletes a previous model it
        // owns, so repeated refreshes do not pile models up.
        combo()->setModel(makeCodecModel({}, false, combo()));
        combo()->setToolTip(idleToolTip());
        setBusy(false);
        qCDebug(lcPanels).noquote() << logPrefix() << "updateCombo: configuration is null or not active";
        return;
    }
    combo()->setEnabled(editable);
    OutputFormat current = c->outputFormat(outputIndex());
    qCDebug(lcPanels).noquote() << logPrefix() << "current format:" << current;

    QList<OutputFormat> formats;
    Server* server = c->server();
    if (server && server->isConnected()) {
        formats = c->availableOutputFormats({}, 0, QString());
        // Output index 1 is held to 720 lines unless the configuration allows dual HD. This comes
        // before the source filter, so both limits apply together.
        if (outputIndex() == 1 && !c->allowDualHD())
            formats = OutputFormat::filterUpToHeight(formats, 720);
        QList<Media::FrameFormat> sourceFormats;
        if (auto* capture = qobject_cast<CaptureConfiguration*>(c)) {
            for (const Source& source : capture->sources())
                sourceFormats.append(source.format());
        } else {
            sourceFormats = c->frameFormats();
        }
        formats = filterFormats(formats, sourceFormats);
    } else if (current.isValid()) {
        // Without a connected server there is no list to ask for; the current format is still
        // shown as the one entry.
        formats.append(current);
    }

    current = OutputFormat::findIn(formats, current);
    qCDebug(lcPanels).noquote() << logPrefix() << "matching format:" << current << "from" << formats.size();
    combo()->setModel(makeCodecModel(formats, m_noneAllowed, combo()));

    // Without a valid format the "None" row is looked for. Where none is not allowed that row is
    // absent, the search fails and the fallback below picks a format.
    QModelIndex found = current.isValid() ? findFormatIndex(combo(), current.displayName(), current.wrapper())
                                          : findFormatIndex(combo(), QStringLiteral("None"), Wrapper(0));
    // Queued jobs whose format the source cannot be ingested to take the one shown, so that they deliver
    // what their settings say.
    bool fallback = false;
    if (!found.isValid() && !formats.isEmpty()) {
        qCDebug(lcPanels).noquote() << logPrefix() << "no match - defaulting to first";
        // First in the list as filtered, which need not be the top row, since the model sorts its
        // groups by name.
        current = formats.first();
        found = findFormatIndex(combo(), current.displayName(), current.wrapper());
        fallback = !c->configurationJobs().isEmpty();
    }
    if (found.isValid()) {
        // The root has to be set before the row, because the combo counts rows beneath its root.
        // For the second format of the third group the root becomes that group and the row is 1;
        // for "None" the parent is invalid and the row counts at the top level.
        combo()->setRootModelIndex(found.parent());
        combo()->setCurrentIndex(found.row());
    }
    // A channel the user may not edit keeps its stored format even when the combo shows another. A
    // selected "None" writes nothing here either, as current is then invalid.
    if (editable && current.isValid())
        c->setOutputFormat(current, outputIndex(), fallback);
    updateToolTip();
    setBusy(false);
}

void CodecComboWrapper::onComboActivated(int)
{
    setBusy(true);
    // The chosen row has meaning only under the combo's present root, so the index is built from
    // both and the signal's argument is not used.
    const QModelIndex index = combo()->model()->index(combo()->currentIndex(), 0, combo()->rootModelIndex());
    const QVariant data = index.data(Qt::UserRole);
    // A row without a format, such as "None", gives a default OutputFormat, and that is what the
    // output is then set to.
    const OutputFormat format = data.canConvert<OutputFormat>() ? data.value<OutputFormat>() : OutputFormat();
    if (Ingest::Configuration* c = configuration(); c && hasOutput()) {
        qCDebug(lcPanels).noquote() << logPrefix() << "Codec format: " << format.name() << format.displayName();
        c->setOutputFormat(format, outputIndex(), true);
    }
    updateToolTip();
    setBusy(false);
}

void CodecComboWrapper::updateToolTip()
{
    Ingest::Configuration* c = configuration();
    // Reads the format back from the configuration, not from the combo, so the tip describes what
    // is stored. A format of 1920 by 1080 gives "1920x1080"; an invalid format or an empty size
    // gives the general text.
    const OutputFormat format = c && hasOutput() ? c->outputFormat(outputIndex()) : OutputFormat();
    const Media::FrameSize size = format.frameFormat().frameSize();
    if (format.isValid() && size.width() > 0 && size.height() > 0)
        combo()->setToolTip(QStringLiteral("<qt>%1x%2</qt>").arg(size.width()).arg(size.height()));
    else
        combo()->setToolTip(idleToolTip());
}

QString CodecComboWrapper::idleToolTip()
{
    return tr("The format the channel records in");
}

} // namespace Ingest
