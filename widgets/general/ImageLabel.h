#pragma once

#include <QtGui/QPixmap>
#include <QtWidgets/QLabel>

// A label showing a picture that the user can replace by dropping an image or an image file on it,
// or by clicking it to choose a file. changedImage() tells the owner what the user chose.
class ImageLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ImageLabel(QWidget* parent = nullptr);
    ~ImageLabel() override;

    // Shows the picture at its own size and forgets any picture the user chose.
    void setImage(const QPixmap& image);
    // The picture the user chose since the last setImage, scaled to the label; null when none.
    QPixmap changedImage() const;
    // The picture shown.
    QPixmap image() const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    class ImageLabelPrivate;
    ImageLabelPrivate* d; // a child QObject
};
