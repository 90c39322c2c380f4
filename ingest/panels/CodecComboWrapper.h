#pragma once

#include "ingest/panels/ComboWrapper.h"
#include "records/ingest/OutputFormat.h"

#include <QtCore/QList>
#include <QtCore/QModelIndex>

class QStandardItemModel;

namespace Ingest {

// Drives an output's codec combo (a SubMenuComboBox: wrappers as sub-menus, formats inside): offers
// the formats the channel can record that suit its sources under the scaling and scan-conversion
// settings, and stores the user's choice as the output's format.
class CodecComboWrapper : public ComboWrapper
{
    Q_OBJECT

public:
    CodecComboWrapper(QObject* parent, QComboBox* combo);
    ~CodecComboWrapper() override;

    // Whether a last "None" entry is offered (outputs after the first).
    void setNoneAllowed(bool allowed);
    bool isNoneAllowed() const { return m_noneAllowed; }
    bool isEditable() override;

    // The formats offered for sources of these frame formats under the three settings as they stand;
    // `output` 1 of a channel without dual HD keeps formats of at most 720 lines.
    static QList<OutputFormat> filterFormats(const QList<OutputFormat>& formats,
                                             const QList<Media::FrameFormat>& sourceFormats);
    // Groups by wrapper name (ascending), formats in list order, repeats skipped; "None available"
    // alone for an empty list; a last "None" row when allowed.
    static QStandardItemModel* makeCodecModel(const QList<OutputFormat>& formats, bool noneAllowed, QObject* parent);
    // The item whose text is exactly name, preferring the one of that wrapper.
    static QModelIndex findFormatIndex(QComboBox* combo, const QString& name, Wrapper wrapper);

public slots:
    void updateCombo();

protected slots:
    void onConfigurationChanged(Channel::Configuration::Field f) override;
    void onComboActivated(int index) override;
    void onRefreshTimeout() override;
    void onSettingsChanged();

private:
    void updateToolTip();
    // What the combo is, while it has no format to say.
    static QString idleToolTip();

    bool m_noneAllowed = false;
};

} // namespace Ingest
