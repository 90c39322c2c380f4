#pragma once

#include "../assets/AssetsFixture.h"
#include "assets/clip/Clip.h"
#include "assets/store/AssetDataStore.h"
#include "testing/services/StandInCustomMetadata.h"

#include <QtCore/QStringList>
#include <QtCore/QUuid>

#include <functional>

class QAbstractItemModel;

namespace AssetModelsTest {

// The asset register and the metadata stand-in (AssetsTest::Fixture), serving three templates: 20
// "Shoot" (default: text fields Zeta and Gamma around the map-valued field Table), 21 "Wide" (five
// text fields) and 22 "Swap" (two other text fields, Delta and Epsilon). The process-wide registry
// reads them and follows its current template to the one a test chooses.
class Fixture : public AssetsTest::Fixture
{
public:
    Fixture();
    ~Fixture();

    // Makes the template current in the registry and announces it on the signal hub.
    void useTemplate(int id);

    Testing::StandInCustomMetadata custom;
};

// A store whose rows the test adds; it may say that it leaves out virtual subclips, or that its rows
// belong to one media space as a search store of that space does.
class ListStore : public AssetDataStore
{
public:
    void init() override {}
    bool excludeVirtualSubclips() const override { return hidesVirtual; }
    QUuid searchId() const override { return space; }
    bool hidesVirtual = false;
    QUuid space;
};

// The media space of the clips makeClip makes.
QUuid spaceA();

// A live clip from AssetsTest::clipRecord changed by the edit: 1920 x 1080 mjpeg in the file
// "Shows/<name>.mov" of media space "Space A".
Quarn::ClipPtr makeClip(int clipId, const QString& name,
                        const std::function<void(Quarn::ClipData&)>& edit = std::function<void(Quarn::ClipData&)>());

// The rows' display texts in column 0, one line per row in tree order, indented two blanks per level.
QStringList treeRows(const QAbstractItemModel& model);

// The signals of an item model as text, in the order they came ("rowsInserted 0 0 0-1" names the
// parent's row path, then first and last).
class ModelLog : public QObject
{
public:
    explicit ModelLog(QAbstractItemModel* model);
    QStringList take();
    QStringList log;
};

} // namespace AssetModelsTest
