#include "records/mapping/MetadataFieldMapping.h"
#include "testing/TestRegistry.h"

#include <QtCore/QJsonDocument>
#include <QtTest/QTest>

// Runs in a process of its own (one class per ctest entry), so reading a mapping is the first thing
// that needs the media types' registered names.
class FieldMappingTypeReadTest : public QObject
{
    Q_OBJECT

private slots:
    void mediaTypesSurviveReading()
    {
        for (const char* type : {"Media::Timecode", "Media::FrameRate"}) {
            const QByteArray json
                = QByteArray("{\"match_criteria\":\"/a\",\"custom_field\":\"T\",\"type\":\"") + type + "\"}";
            Quarn::MetadataFieldMapping mapping;
            mapping.fromJSON(QJsonDocument::fromJson(json).toVariant());
            QVERIFY2(mapping.valueType() != 0, type);
            QCOMPARE(QByteArray(QMetaType::typeName(mapping.valueType())), QByteArray(type));
            Quarn::MetadataFieldMapping again;
            again.fromJSON(mapping.toJSON(0));
            QCOMPARE(again.valueType(), mapping.valueType());
        }
    }
};

RIZIVE_TEST(FieldMappingTypeReadTest)
#include "FieldMappingTypeReadTest.moc"
