#pragma once

#include "records/ingest/StringToken.h"

#include <QtWidgets/QWidget>

class PrefixedSpinBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;

// One token of a clip-name template with the editor its kind needs: a line edit for free text, a
// combo box for a list, a spin box for a number and a label for everything the user does not type.
class StringTokenWidget : public QWidget
{
    Q_OBJECT

public:
    explicit StringTokenWidget(QWidget* parent = nullptr);

    // The token with its current value.
    StringToken token() const { return m_token; }
    // Takes the token and builds the editor again.
    void setToken(const StringToken& token);
    // Empties the value and builds the editor again, which puts the defaults back.
    void clearValue();
    // The editor shown: 1 label, 2 spin box, 3 combo box, 4 line edit; 0 none.
    int editorKind() const { return m_editorKind; }
    QWidget* editor() const;

signals:
    // The user changed the value.
    void valueChanged();

private slots:
    void onSpinValueChanged(int value);
    void onComboValueChanged(int index);
    void onEditValueChanged();

private:
    void buildEditor();
    void takeEditorText(const QString& text);

    StringToken m_token;
    QHBoxLayout* m_layout = nullptr;
    QLabel* m_label = nullptr;
    PrefixedSpinBox* m_spinBox = nullptr;
    QComboBox* m_comboBox = nullptr;
    QLineEdit* m_lineEdit = nullptr;
    int m_editorKind = 0;
};
