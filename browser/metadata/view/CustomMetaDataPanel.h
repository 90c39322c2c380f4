#pragma once

#include "assets/asset/AssetPtr.h"
#include "widgets/zoom/AbstractTextZoomInterface.h"

#include <QtWidgets/QWidget>

class CustomUIStackedWidget;
class WarningIcon;

namespace CustomMetaData {

// The custom metadata of one asset, laid out by the current template: each UI group a grid of
// labelled field editors in one cell of the panel's grid. An edit goes to the live asset at once; the
// panel rebuilds on every template change and reloads its values on every change of the asset. Hidden
// while the template has no asset fields.
class Panel : public QWidget, public AbstractTextZoomInterface
{
    Q_OBJECT

public:
    explicit Panel(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~Panel() override;

    // Applies to every editor at once.
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    // The editors in creation order (group by group, each group's fields sorted).
    QList<CustomUIStackedWidget*> editors() const;
    // The warning of a required field's editor; null for other editors.
    WarningIcon* warningIcon(CustomUIStackedWidget* editor) const;

public slots:
    // Null shows the template with empty, read-only editors.
    void setAsset(const Quarn::AssetPtr& asset);

private:
    class PanelPrivate;
    PanelPrivate* d; // a child QObject
};

} // namespace CustomMetaData
