#pragma once

#include <QtWidgets/QLineEdit>

// The field that records a key combination: a key press shows the combination held, in native text,
// and never inserts text. Modifiers pressed alone show just the modifiers; the keypad modifier is dropped.
class ShortCutLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit ShortCutLineEdit(QWidget* parent = nullptr);
    ~ShortCutLineEdit() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
