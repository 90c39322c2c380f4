// Every custom field editor and the asset thumbnails with each status, saved as one picture:
//   rizive-editors-gallery PNG
// Each editor row shows the field's stack closed (its text page) and the editor open beside it; the
// user list reads its users from a stand-in metadata service in the process. Run it under an X server
// (or the offscreen platform) in the application's look.
#include "testing/services/StandInMetadataClient.h"
#include "widgets/metadata/CustomUIStackedWidget.h"
#include "widgets/metadata/CustomUIWidget.h"
#include "widgets/metadata/ThumbnailPainters.h"
#include "widgets/style/CorvanelStyle.h"

#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QLabel>

#include <cstdio>

namespace {

// One line of the gallery. The type is a QMetaType id or one of the application's own field
// numbers, such as 1025, and variant picks the editor made from the type alone.
struct GalleryRow
{
    QString name;
    int type;
    bool variant;
    QVariant value;
    QStringList choices;
    int attributes;
};

// Builds the field definition that both the editor and its stack are given, so that the two agree
// on type, attributes and allowed values.
Quarn::CustomField galleryField(const GalleryRow& row)
{
    Quarn::CustomMetaDataFieldData data;
    data.setID(1);
    data.setType(row.type);
    data.setAttributes(row.attributes);
    // Several choices are allowed exactly when the sample value is a string list: "check list" and
    // "user list" get true, while "single choice" with its plain "B-roll" gets false.
    data.setMultiSelect(row.value.userType() == QMetaType::QStringList);
    QList<Quarn::CustomMetaDataFieldValuesDataValue> values;
    for (const QString& text : row.choices)
        values.append(Quarn::CustomMetaDataFieldValuesDataValue(text));
    Quarn::CustomMetaDataFieldValuesData allowed;
    allowed.setValues(values);
    data.setAllowedValues(allowed);
    return Quarn::CustomField(data);
}

// Chooses the factory call for a row. Variant rows are made from the type without a field; the
// others are made from their field. The result can be null, which the caller has to check.
CustomUIWidget* galleryEditor(const GalleryRow& row)
{
    if (row.variant || !row.choices.isEmpty() || row.type != QMetaType::QString)
        return row.variant ? CustomUIWidget::createFor(row.type, true)
                           : CustomUIWidget::createForField(galleryField(row), false);
    // Only plain text rows without choices get here, and the row's name decides the flag:
    // "searchable text" passes true, "wrapping text" false. Renaming a row can therefore change
    // its editor.
    return CustomUIWidget::createForField(galleryField(row), row.name.contains(QLatin1String("searchable")));
}

QPixmap galleryPicture()
{
    QPixmap picture(160, 90);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, 0, 90);
    sky.setColorAt(0, QColor(70, 130, 190));
    sky.setColorAt(1, QColor(220, 170, 90));
    painter.fillRect(picture.rect(), sky);
    painter.setBrush(QColor(40, 60, 40));
    painter.setPen(Qt::NoPen);
    // The centre lies below the 90-pixel picture, so only the top of the ellipse shows, from y =
    // 95 - 35 = 60 down, as a hill.
    painter.drawEllipse(QPoint(110, 95), 80, 35);
    return picture;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // QApplication has already taken its own options out of argc, so "-platform offscreen" does
    // not count here.
    if (argc != 2) {
        std::fprintf(stderr, "usage: rizive-editors-gallery PNG\n");
        return 2;
    }
    // The application takes ownership of the style. Style and sheet are set before the first
    // widget is made.
    QApplication::setStyle(new CorvanelStyle);
    app.setStyleSheet(CorvanelStyle::readStyleSheet());

    // Filled before any editor exists, because the user list reads its names from here. Being
    // declared before the window, it is also destroyed after it.
    Testing::StandInMetadataClient metadata;
    metadata.custom.setUsers(
        {QVariantMap{{"user_id", 1}, {"username", "Mia"}}, QVariantMap{{"user_id", 2}, {"username", "Adam"}},
         QVariantMap{{"user_id", 3}, {"username", "corvanel"}}, QVariantMap{{"user_id", 4}, {"username", "Zoe"}}});

    // The values are in the form each editor is given, which need not be the row's type: the url
    // is text, the relative date-time is a QTime and the key/value table is JSON text of pairs.
    // The file size is 3 * 1024 * 1024 bytes.
    const QList<GalleryRow> rows{
        {"check box", QMetaType::Bool, false, true, {}, 0},
        {"spin box", QMetaType::Int, false, 42, {}, 0},
        {"double spin box", QMetaType::Double, false, 2.75, {}, 0},
        {"wrapping text", QMetaType::QString, false, "Interview on the roof,\nsecond take", {}, 0},
        {"searchable text", QMetaType::QString, false, "Find me in this note", {}, 0},
        {"read-only text", QMetaType::QString, false, "Locked by the template", {}, 1},
        {"url", QMetaType::QUrl, false, "example.com/briefs", {}, 0},
        {"single choice", QMetaType::QString, false, "B-roll", {"Interview", "B-roll", "Archive"}, 0},
        {"check list",
         QMetaType::QString,
         false,
         QStringList{"Interview", "Archive"},
         {"Interview", "B-roll", "Archive"},
         0},
        {"date", QMetaType::QDate, false, QDate(2026, 12, 14), {}, 0},
        {"relative date", QMetaType::QDate, true, QDate(1900, 4, 1), {}, 0},
        {"time", QMetaType::QTime, false, QTime(21, 30, 5), {}, 0},
        {"date-time", QMetaType::QDateTime, false, QDateTime(QDate(2026, 12, 14), QTime(9, 15)), {}, 0},
        {"relative date-time", QMetaType::QDateTime, true, QTime(0, 45, 0), {}, 0},
        {"colour", QMetaType::QColor, false, QColor(200, 60, 40), {}, 0},
        {"file size", 1025, false, 3145728, {}, 0},
        {"user list", 1026, false, QStringList{"Mia", "Zoe"}, {}, 0},
        {"key/value table", QMetaType::QVariantMap, false, "[[\"camera\",\"A\"],[\"lens\",\"35 mm\"]]", {}, 0},
    };

    QWidget window;
    window.setObjectName(QStringLiteral("gallery"));
    auto* grid = new QGridLayout(&window);
    grid->addWidget(new QLabel(QStringLiteral("<b>kind</b>")), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("<b>closed</b>")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("<b>open</b>")), 0, 2);
    // The stacks of the right-hand column, switched to their editors once the window is up.
    QList<CustomUIStackedWidget*> opened;
    // Row 0 holds the headings. After the loop, line is the number of grid rows used: 18 entries
    // leave it at 19.
    int line = 1;
    for (const GalleryRow& row : rows) {
        grid->addWidget(new QLabel(row.name), line, 0);
        // A widget can sit in one place only, so each row makes two separate editors with the same
        // value.
        for (int column : {1, 2}) {
            CustomUIWidget* editor = galleryEditor(row);
            // A kind without an editor leaves its cells empty but keeps its name in the first
            // column.
            if (!editor)
                continue;
            auto* stack = new CustomUIStackedWidget(editor, galleryField(row), false);
            stack->setValue(row.value);
            stack->setMinimumWidth(260);
            grid->addWidget(stack, line, column);
            if (column == 2)
                opened.append(stack);
        }
        ++line;
    }

    // The thumbnails, one status each.
    const struct
    {
        const char* name;
        int flags;
        bool handles;
        bool sequence;
        int lock;
        QColor marker;
    } thumbnails[] = {{"online", 0x01, false, false, 0, QColor()},
                      {"archived", 0x02, false, false, 0, QColor()},
                      {"local", 0x04, false, false, 0, QColor()},
                      {"recording", 0x21, false, false, 0, QColor()},
                      {"source clip", 0x81, false, false, 0, QColor()},
                      {"sub clip online", 0x180, false, false, 0, QColor()},
                      {"in/out, marker", 0x01, true, false, 0, QColor(220, 40, 40)},
                      {"sequence", 0x01, false, true, 0, QColor()},
                      {"locked by another", 0x01, false, true, 1, QColor()},
                      {"locked by me", 0x01, false, true, 2, QColor()}};
    // Drawn once and decorated anew for each status.
    const QPixmap picture = galleryPicture();
    auto* pictures = new QGridLayout;
    int index = 0;
    for (const auto& thumbnail : thumbnails) {
        auto* shown = new QLabel;
        shown->setPixmap(decoratedThumbnail(picture, thumbnail.flags, thumbnail.marker, thumbnail.handles,
                                            thumbnail.sequence, thumbnail.lock));
        // Two thumbnails to a line, each above its name: index 3 goes to row 2, column 1, and its
        // name to row 3, column 1.
        pictures->addWidget(shown, 2 * (index / 2), index % 2);
        pictures->addWidget(new QLabel(QLatin1String(thumbnail.name)), 2 * (index / 2) + 1, index % 2);
        ++index;
    }
    // Spans all the rows filled so far, so the thumbnails stand beside the editors without
    // stretching any single row.
    grid->addLayout(pictures, 0, 3, line, 1, Qt::AlignTop);

    window.resize(1280, 1000);
    window.show();
    // Lets the window be laid out and shown before the editors are switched.
    QApplication::processEvents();
    // Open every editor the way a click does.
    for (CustomUIStackedWidget* stack : opened) {
        // Page 0 is the editor. A stack with a single page has nothing to switch to, and a
        // read-only one stays on its text page.
        if (stack->count() > 1 && !stack->isReadOnly())
            stack->setCurrentIndex(0);
    }
    // Handles the events that the switching has posted, so that the picture shows the opened
    // pages.
    QApplication::processEvents();
    // The picture format follows from the file name's suffix. A failed save, for instance into a
    // missing folder, ends the program with 1.
    const bool saved = window.grab().save(QString::fromLocal8Bit(argv[1]));
    return saved ? 0 : 1;
}
