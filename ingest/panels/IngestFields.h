#pragma once

#include <QtWidgets/QFrame>

class QAbstractButton;
class QLineEdit;
class StringTokenListWidget;

namespace Ingest {

class Configuration;

// The capture fields panel of the tray: clip name (clip-name tokens), project, scene, take, tape
// (prefix and rest), comment and the current template's custom fields of the channel in front of the
// user. Every edit goes straight into the output metadata of the configuration; the panel rebuilds
// itself from it on its change notices without writing back. Ctrl+F and Ctrl+Shift+F in the clip name
// fill it automatically; empty required fields carry the "attention" property. The configuration is
// not owned.
class Fields : public QFrame
{
    Q_OBJECT

public:
    explicit Fields(QWidget* parent = nullptr);
    ~Fields() override;

    // Reconnects and reloads every field, also for the configuration already set.
    void setConfiguration(Ingest::Configuration* configuration);
    Ingest::Configuration* configuration() const;
    void focusClipName();
    // Puts the focus on the first required field left empty, in the order Tab walks them; false when
    // none is empty.
    bool focusFirstMissing();

    StringTokenListWidget* clipNameEditor() const;
    QLineEdit* field(const QString& objectName) const;
    QAbstractButton* queueButton() const;
    // The editing widgets of the template's custom fields, in template order.
    QList<QWidget*> customEditors() const;
    // The automatic names of Ctrl+F and Ctrl+Shift+F, as they would be made now.
    QString autoName() const;
    QString autoNameWithCodec() const;

protected:
    bool focusNextPrevChild(bool next) override;

private:
    class FieldsPrivate;
    FieldsPrivate* d; // a child QObject
};

} // namespace Ingest
