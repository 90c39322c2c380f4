#pragma once

#include <QtGui/QFont>
#include <QtGui/QPalette>
#include <QtWidgets/QProxyStyle>

// The program's look: a dark palette, the primitives the style sheet cannot paint (frames, group
// boxes, tree branches, tab close buttons), slider and splitter metrics, the folder, server and
// device pictures asked for by custom pixmap number, and the embedded fonts that widgets name in
// their "quarn-font" property. The base is the platform's default style; the application's style
// sheet sits on top. Main thread only.
class CorvanelStyle : public QProxyStyle
{
    Q_OBJECT

public:
    CorvanelStyle();

    // The program's look on the running application: this style, the font the style sheets name ("arial",
    // drawn with Liberation Sans, which has its metrics) and the style sheet read from that file. False,
    // leaving the sheet unset, when the file cannot be read.
    static bool installOnApplication(const QString& styleSheetFile = QStringLiteral(":/style/style"));
    // The text of the program's style sheet; empty when the file cannot be read.
    static QString readStyleSheet(const QString& styleSheetFile = QStringLiteral(":/style/style"));

    // The palette every polished palette becomes.
    static QPalette applicationPalette();
    // The font of the embedded font resource ":/style/fonts/<name>", cached once loaded; a default
    // font, with a warning, when there is no such resource or its data is not a font. Failures are
    // not remembered.
    static QFont loadEmbeddedFont(const QString& name);

    using QProxyStyle::polish;
    void polish(QPalette& palette) override;
    void polish(QWidget* widget) override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl subControl,
                         const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    QPixmap standardPixmap(StandardPixmap id, const QStyleOption* option = nullptr,
                           const QWidget* widget = nullptr) const override;

private:
    void drawBranch(const QStyleOption* option, QPainter* painter) const;
    void drawTabClose(const QStyleOption* option, QPainter* painter) const;
};
