/*
 * Checks the conversions around search enums: values to identifiers and to user-facing names,
 * strings back to fields, fields to Qt meta type ids, and the defaults, JSON and equality of a
 * SearchField. Most tests are table driven: a _data slot fills rows, and the slot it is named
 * after runs once per row and fetches the columns by name, so names and types must agree between
 * the two. Expected warnings are announced with ignoreMessage before the call that logs them,
 * because QTest also fails a test when an announced message never arrives.
 */
#include "search/vocabulary/SearchVocabulary.h"

#include "search/description/SearchField.h"
#include "testing/TestRegistry.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtCore/QTime>
#include <QtTest/QTest>

// QTest finds the tests through the meta object, so a function has to stay under private slots to
// run, and a _data function is used only through the test whose name it extends.
class SearchVocabularyTest : public QObject
{
    Q_OBJECT

private slots:
    // The lookups run here, while the table is built, so names() merely compares two strings. A
    // plain literal fits a QString column because QTestData stores a const char* as a QString.
    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");

        QTest::newRow("field 10") << fieldsString(Search::CLIPNAME) << "CLIPNAME";
        QTest::newRow("field 90") << fieldsString(Search::LAST_MODIFIED) << "LAST_MODIFIED";
        // A mask is looked up as a whole and not joined from its bits: 1023, the ten lowest bits
        // together, gives the single name SEARCH_ALL_FIELDS.
        QTest::newRow("group 1023") << groupsAsString(1023) << "SEARCH_ALL_FIELDS";
        QTest::newRow("group 0") << groupsAsString(0) << "SEARCH_NONE";
        QTest::newRow("group 512") << groupsAsString(512) << "SEARCH_INGEST_CHANNEL";
        QTest::newRow("match 65536") << matchAsString(Search::LATER_THAN_EQUAL_TO) << "LATER_THAN_EQUAL_TO";
        QTest::newRow("match 512") << matchAsString(Search::CONTAINS_WORD) << "CONTAINS_WORD";
        QTest::newRow("item 3") << itemTypeAsString(Search::ITEM_IMAGE_SEQUENCE) << "image_sequence";
        QTest::newRow("item 7") << itemTypeAsString(Search::ITEM_LOG_ENTRY) << "log_entry";
        QTest::newRow("rule any") << ruleAsString(Search::MATCH_ANY) << "MATCH_ANY";
        // User names come from a different mapping than identifiers. The label of the next row
        // puts USERNAME at 9, a value for which fallbacks_data expects fieldsString to have no
        // identifier, while fieldAsUserName still answers "Username".
        QTest::newRow("user name 30") << Search::fieldAsUserName(Search::LOG_COMMENT) << "Marker description";
        QTest::newRow("user name 9") << Search::fieldAsUserName(Search::USERNAME) << "Username";
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(name, expected);
    }

    // Every lookup of a value outside its table warns and gives its fallback.
    void fallbacks_data()
    {
        // Selects the function under test in the switch of fallbacks(): 0 fieldsString, 1
        // groupsAsString, 2 matchAsString, 3 itemTypeAsString, 4 ruleAsString.
        QTest::addColumn<int>("lookup");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("warning");

        QTest::newRow("field 9 has no identifier") << 0 << 9 << "Unknown Field"
                                                   << "fieldsString: unknown Field: 9";
        QTest::newRow("field 91") << 0 << 91 << "Unknown Field"
                                  << "fieldsString: unknown Field: 91";
        // 3 has two bits set. A combination without a name of its own falls back and is not
        // spelled out as its parts.
        QTest::newRow("group 3") << 1 << 3 << "Unknown Group"
                                 << "groupsAsString: unknown Group: 3";
        QTest::newRow("match 3") << 2 << 3 << "Unknown Match"
                                 << "matchAsString: unknown Match: 3";
        // Item types are named from 1 to 7, so 0 and 8 test both ends just outside the range.
        QTest::newRow("item 0") << 3 << 0 << "unknown"
                                << "itemTypeAsString: unknown ItemType: 0";
        QTest::newRow("item 8") << 3 << 8 << "unknown"
                                << "itemTypeAsString: unknown ItemType: 8";
        QTest::newRow("rule 2") << 4 << 2 << "Unknown Rule"
                                << "ruleAsString: unknown Rule: 2";
    }
    void fallbacks()
    {
        QFETCH(int, lookup);
        QFETCH(int, value);
        QFETCH(QString, expected);
        QFETCH(QString, warning);
        // The string form of ignoreMessage matches the complete text, so the function name and the
        // number in the warning are checked too. It covers one message and must precede the
        // lookup.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        QString name;
        switch (lookup) {
        case 0:
            name = fieldsString(Search::Field(value));
            break;
        case 1:
            name = groupsAsString(value);
            break;
        case 2:
            name = matchAsString(Search::Match(value));
            break;
        case 3:
            name = itemTypeAsString(Search::ItemType(value));
            break;
        // Takes lookup 4 and whatever else has no case. A row with a new lookup number would be
        // tested against ruleAsString until it gets a case above.
        default:
            name = ruleAsString(Search::Rule(value));
            break;
        }
        QCOMPARE(name, expected);
    }

    void fieldFromStringComparesExactly()
    {
        QCOMPARE(fieldFromString(QStringLiteral("CLIPNAME"), true), Search::CLIPNAME);
        // The pattern fixes the start of the message and requires the rejected text after it,
        // leaving open how that text is quoted.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^fieldFromString: unknown Field:.*clipname")));
        QCOMPARE(fieldFromString(QStringLiteral("clipname"), true), Search::NO_FIELD);
        // Without warn nothing is logged (an unexpected warning would fail under QTest's message checks).
        QCOMPARE(fieldFromString(QStringLiteral("nothing"), false), Search::NO_FIELD);
    }

    void listForms()
    {
        // An unknown entry in a list keeps its place as the fallback text, so the result has the
        // length and order of the input. The warning is the one the single-value form gives.
        QTest::ignoreMessage(QtWarningMsg, "matchAsString: unknown Match: 3");
        QCOMPARE(matchAsString(QList<Search::Match>{Search::CONTAINS, Search::Match(3), Search::EQUAL_TO}),
                 QStringList({"CONTAINS", "Unknown Match", "EQUAL_TO"}));
        QVERIFY(matchAsString(QList<Search::Match>{}).isEmpty());
        // Compares the full list, so adding, removing or reordering an item type in allItemTypes()
        // shows up here.
        QCOMPARE(itemTypeAsString(allItemTypes()),
                 QStringList({"video", "audio", "image_sequence", "image", "file", "sequence", "log_entry"}));
        QTest::ignoreMessage(QtWarningMsg, "itemTypeAsUserString: unknown ItemType: 9");
        QCOMPARE(itemTypeAsUserString({Search::ITEM_LOG_ENTRY, Search::ItemType(9), Search::ITEM_VIDEO}),
                 QStringList({"Marker", "Unknown", "Video"}));
    }

    // These types differ from the ones a SearchField starts with in searchFieldDefaults_data:
    // CREATED is QDateTime here and QDate there, LOG_RATING QString here and Int there,
    // CLIP_START_TIME a Media::Timecode here and QTime there. Changing one mapping does not call
    // for changing the other.
    void metaTypes_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("type");
        QTest::newRow("CREATED") << int(Search::CREATED) << int(QMetaType::QDateTime);
        QTest::newRow("MEDIA_SPACES_NAMES") << int(Search::MEDIA_SPACES_NAMES) << int(QMetaType::QStringList);
        QTest::newRow("FRAME_WIDTH") << int(Search::FRAME_WIDTH) << int(QMetaType::UInt);
        QTest::newRow("LOG_RATING") << int(Search::LOG_RATING) << int(QMetaType::QString);
        // Custom types get their id at run time, so it is looked up by name. QMetaType::type
        // returns 0 for a name that has not been registered by the time this table is built.
        QTest::newRow("CLIP_START_TIME") << int(Search::CLIP_START_TIME) << QMetaType::type("Media::Timecode");
        QTest::newRow("FRAME_RATE") << int(Search::FRAME_RATE) << QMetaType::type("Media::FrameRate");
    }
    void metaTypes()
    {
        QFETCH(int, field);
        QFETCH(int, type);
        // Without this check a row whose type name is unregistered would expect 0 and pass when
        // fieldAsMetaType fails with 0 as well.
        QVERIFY(type != 0);
        QCOMPARE(fieldAsMetaType(Search::Field(field)), type);
    }

    void metaTypeFailures_data()
    {
        QTest::addColumn<int>("field");
        // Having an identifier does not imply having a meta type: 90 is labelled LAST_MODIFIED in
        // names_data and still belongs to the failures. newRow copies the tag, so the temporary
        // string behind qPrintable need not outlive the statement.
        for (int field : {0, -1, 37, 39, 74, 76, 80, 90})
            QTest::newRow(qPrintable(QString::number(field))) << field;
    }
    void metaTypeFailures()
    {
        QFETCH(int, field);
        // Matches any message that is not empty: a warning is required, its wording is not.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".")));
        QCOMPARE(fieldAsMetaType(Search::Field(field)), 0);
    }

    // The group and value type a search field gets from its field id.
    void searchFieldDefaults_data()
    {
        // Enums travel as int, which QTest can store without a meta type declaration for each
        // enum.
        QTest::addColumn<int>("field");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("type");
        QTest::newRow("CLIPNAME") << int(Search::CLIPNAME) << int(Search::SEARCH_FILES) << int(QMetaType::QString);
        QTest::newRow("CREATED") << int(Search::CREATED) << int(Search::SEARCH_FILES) << int(QMetaType::QDate);
        QTest::newRow("CAPTURED_TIME") << int(Search::CAPTURED_TIME) << int(Search::SEARCH_FILES)
                                       << int(QMetaType::QDateTime);
        QTest::newRow("CLIP_START_TIME") << int(Search::CLIP_START_TIME) << int(Search::SEARCH_FILES)
                                         << int(QMetaType::QTime);
        QTest::newRow("FILE_SIZE") << int(Search::FILE_SIZE) << int(Search::SEARCH_FILES) << int(QMetaType::ULongLong);
        QTest::newRow("HAS_A_PROXY") << int(Search::HAS_A_PROXY) << int(Search::SEARCH_FILES) << int(QMetaType::Bool);
        QTest::newRow("COMMENTS") << int(Search::COMMENTS) << int(Search::SEARCH_ASSETS) << int(QMetaType::QString);
        QTest::newRow("LOG_RATING") << int(Search::LOG_RATING) << int(Search::SEARCH_LOGS) << int(QMetaType::Int);
        QTest::newRow("LOG_COLOR") << int(Search::LOG_COLOR) << int(Search::SEARCH_LOGS) << int(QMetaType::QColor);
        // Similar names do not mean the same group: this marker field belongs to SEARCH_SEQUENCES,
        // the next one to SEARCH_SEQUENCE_MARKERS.
        QTest::newRow("OLD_MARKER_TIME") << int(Search::OLD_MARKER_TIME) << int(Search::SEARCH_SEQUENCES)
                                         << int(QMetaType::QTime);
        QTest::newRow("SEQUENCE_MARKER_APPROVED")
            << int(Search::SEQUENCE_MARKER_APPROVED) << int(Search::SEARCH_SEQUENCE_MARKERS) << int(QMetaType::Bool);
        // A field without a search group still gets a value type, here QString with SEARCH_NONE.
        QTest::newRow("SCAN_TYPE") << int(Search::SCAN_TYPE) << int(Search::SEARCH_NONE) << int(QMetaType::QString);
        QTest::newRow("MIMETYPE") << int(Search::MIMETYPE) << int(Search::SEARCH_NONE) << int(QMetaType::QString);
    }
    void searchFieldDefaults()
    {
        QFETCH(int, field);
        QFETCH(int, group);
        QFETCH(int, type);
        // Only the field id is passed, so group and valueType are what the constructor derives
        // from it.
        const Search::SearchField searchField{Search::Field(field)};
        QCOMPARE(int(searchField.group), group);
        QCOMPARE(searchField.valueType, type);
    }

    // With flags 0 the map contains read_only, with flags 1 it does not. An id, name, match
    // options or allowed values left unset produce no key at all, which is why the short rows list
    // so few.
    void searchFieldJson_data()
    {
        QTest::addColumn<Search::SearchField>("field");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QVariantMap>("expected");

        QTest::newRow("fixed field") << Search::SearchField(Search::CLIPNAME) << 0
                                     << QVariantMap{{"group", "SEARCH_FILES"},
                                                    {"fixed_field", "CLIPNAME"},
                                                    {"type", "QString"},
                                                    {"read_only", true}};
        // A custom field writes its name twice: bare under custom_field, and with a prefix under
        // fixed_field, so show_name becomes CUSTOM_show_name.
        QTest::newRow("custom field") << Search::SearchField(Search::SEARCH_ASSETS, QStringLiteral("show_name"),
                                                             QMetaType::QString)
                                      << 0
                                      << QVariantMap{{"group", "SEARCH_ASSETS"},
                                                     {"fixed_field", "CUSTOM_show_name"},
                                                     {"custom_field", "show_name"},
                                                     {"type", "QString"},
                                                     {"read_only", true}};
        QTest::newRow("short custom field")
            << Search::SearchField(Search::SEARCH_LOGS, QStringLiteral("note"), QMetaType::QString) << 1
            << QVariantMap{{"group", "SEARCH_LOGS"},
                           {"fixed_field", "CUSTOM_note"},
                           {"custom_field", "note"},
                           {"type", "QString"}};
        QTest::newRow("SCAN_TYPE") << Search::SearchField(Search::SCAN_TYPE) << 1
                                   << QVariantMap{
                                          {"group", "SEARCH_NONE"}, {"fixed_field", "SCAN_TYPE"}, {"type", "QString"}};
        // The type key is written even when the value type has no name.
        QTest::newRow("default field, no type name")
            << Search::SearchField() << 1
            << QVariantMap{{"group", "SEARCH_NONE"}, {"fixed_field", "NO_FIELD"}, {"type", ""}};
        // Sets the optional members that the rows above leave out. Match options are written as
        // identifiers in list order, and read_only appears with the value false instead of being
        // dropped.
        Search::SearchField full(Search::SEARCH_FILES, Search::TAPE, QMetaType::QString);
        full.id = 4;
        full.name = QStringLiteral("Tape");
        full.matchOptions = {Search::EQUAL_TO, Search::CONTAINS};
        full.allowedValues = {QStringLiteral("a")};
        full.readOnly = false;
        QTest::newRow("every member") << full << 0
                                      << QVariantMap{{"group", "SEARCH_FILES"},
                                                     {"fixed_field", "TAPE"},
                                                     {"type", "QString"},
                                                     {"search_field_id", 4},
                                                     {"name", "Tape"},
                                                     {"match_options", QStringList{"EQUAL_TO", "CONTAINS"}},
                                                     {"allowed_values", QVariantList{"a"}},
                                                     {"read_only", false}};
    }
    void searchFieldJson()
    {
        QFETCH(Search::SearchField, field);
        QFETCH(int, flags);
        QFETCH(QVariantMap, expected);
        // The maps are compared as a whole, so a surplus key fails the row just as a missing or
        // wrong one does.
        QCOMPARE(field.toJSON(flags), expected);
    }

    // Two fields that differ only in value type are equal, while a different group or custom name
    // makes them unequal. Code that must tell types apart has to compare valueType itself.
    void searchFieldEqualityIgnoresType()
    {
        const Search::SearchField text(Search::SEARCH_FILES, Search::CLIPNAME, QMetaType::QString);
        const Search::SearchField number(Search::SEARCH_FILES, Search::CLIPNAME, QMetaType::Int);
        QVERIFY(text == number);
        QVERIFY(text != Search::SearchField(Search::SEARCH_ASSETS, Search::CLIPNAME, QMetaType::QString));
        QVERIFY(Search::SearchField(Search::SEARCH_ASSETS, QStringLiteral("a"), 10)
                != Search::SearchField(Search::SEARCH_ASSETS, QStringLiteral("b"), 10));
    }
};

// The .moc include that follows is needed because a Q_OBJECT class defined in a .cpp file has its
// meta object code generated into that file.
RIZIVE_TEST(SearchVocabularyTest)
#include "SearchVocabularyTest.moc"
