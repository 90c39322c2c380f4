#pragma once

#include <QtCore/QSize>
#include <QtCore/QtGlobal>
#include <QtGui/QImage>

// What the OpenGL displays (the widget GLPlayer and the window GLWindowPlayer) answer beside Player:
// found with dynamic_cast on a player widget's display.
class GLDisplay
{
public:
    virtual ~GLDisplay() = default;

    // Off (the default), every picture taller than 479 lines is shown from its first field. On, only
    // while that field still has the lines the picture is drawn with: a picture that already comes
    // at about the drawn size (a live preview decoded smaller) keeps all its lines.
    virtual void setFieldsOnlyWhenTallEnough(bool on) = 0;

    // After the first paint: whether pictures go through the shader, and the size of the texture
    // the last picture was uploaded as.
    virtual bool usesShaders() const = 0;
    virtual QSize textureSize() const = 0;
    // The size the current picture is drawn at, border excluded.
    virtual QSize drawnSize() const = 0;
    // Pictures uploaded and drawn, and pictures that never were: replaced before a paint took them
    // (for the benchmarks).
    virtual qint64 picturesShown() const = 0;
    virtual qint64 picturesDropped() const = 0;
    // What the display last drew, as the window system shows it.
    virtual QImage shownImage() = 0;
};
