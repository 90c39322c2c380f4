#pragma once

class DropIndicatorTableView;
class ImageButton;
class QFrame;
class QHBoxLayout;
class QSpacerItem;
class QVBoxLayout;

namespace Ui {

// The children of the key/value table: a table view above a row of four picture buttons (up, down,
// add, remove) at the right. It owns nothing: what it makes belongs to the frame it is built on.
class MetaDataTable
{
public:
    // Builds the children on the frame (named "MetaDataTable" unless it has a name), sets their texts
    // and connects the frame's on_<child>_<signal> slots by name.
    void setupUi(QFrame* frame);
    // The translated tool tips and texts of the buttons.
    void retranslateUi();

    QVBoxLayout* verticalLayout = nullptr;
    DropIndicatorTableView* tableView = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QSpacerItem* horizontalSpacer = nullptr;
    ImageButton* pushButton_up = nullptr;
    ImageButton* pushButton_down = nullptr;
    ImageButton* pushButton_add = nullptr;
    ImageButton* pushButton_remove = nullptr;
};

} // namespace Ui
