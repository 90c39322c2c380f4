/*
 * Hands the parent to PreviewInterface and keeps the picture that getImage() returns later.
 */
#include "testing/panels/StillPreview.h"

namespace Testing {

StillPreview::StillPreview(const QImage& picture, QObject* parent)
    : PreviewInterface(parent)
    , m_picture(picture)
{}

StillPreview::~StillPreview() = default;

} // namespace Testing

#include "moc_StillPreview.cpp"
