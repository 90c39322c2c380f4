/*
 * Builds a custom metadata field by hand, constructs a CustomColumn from it and compares the
 * column's members with what the field was given. One case uses a full field with a repeated
 * allowed value, the other a field that has just a name.
 */
#include "services/columns/CustomColumn.h"

#include "testing/TestRegistry.h"

#include <QtTest/QTest>

namespace {

QImage filled(QRgb colour)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

class CustomColumnTest : public QObject
{
    Q_OBJECT

private slots:
    void fromField()
    {
        Quarn::CustomMetaDataFieldData field;
        field.setName(QStringLiteral("Rating"));
        field.setDbKey(QStringLiteral("rating"));
        field.setType(QMetaType::QString);
        field.setMultiSelect(true);
        Quarn::CustomMetaDataFieldValuesDataValue good(QStringLiteral("good"));
        good.setImage(filled(qRgb(0, 255, 0)));
        Quarn::CustomMetaDataFieldValuesDataValue bad(QStringLiteral("bad"));
        // Same text as the first value but a blue image, so the image shows which of the two
        // entries the column keeps.
        Quarn::CustomMetaDataFieldValuesDataValue goodAgain(QStringLiteral("good"));
        goodAgain.setImage(filled(qRgb(0, 0, 255)));
        Quarn::CustomMetaDataFieldValuesData values;
        values.setValues({good, bad, goodAgain});
        field.setAllowedValues(values);

        const CustomColumn column(field);
        QCOMPARE(column.name, QStringLiteral("Rating"));
        QCOMPARE(column.dbKey, QStringLiteral("rating"));
        QCOMPARE(column.type, int(QMetaType::QString));
        QVERIFY(column.multiSelect);
        // The definition is kept whole, its marks included.
        QCOMPARE(column.field.setFields(), field.setFields());
        // Three allowed values give two keys, because good occurs twice, and the keys come sorted
        // rather than in the order given. A value without an image still has its key, with a null
        // image. For the repeated value the later image wins, blue over green.
        QCOMPARE(column.valueImages.keys(), (QStringList{QStringLiteral("bad"), QStringLiteral("good")}));
        QVERIFY(column.valueImages.value(QStringLiteral("bad")).isNull());
        QCOMPARE(column.valueImages.value(QStringLiteral("good")), filled(qRgb(0, 0, 255)));
    }

    void withoutAllowedValues()
    {
        Quarn::CustomMetaDataFieldData field;
        field.setName(QStringLiteral("Notes"));
        const CustomColumn column(field);
        QVERIFY(column.valueImages.isEmpty());
        QVERIFY(!column.multiSelect);
    }
};

RIZIVE_TEST(CustomColumnTest)
#include "CustomColumnTest.moc"
