/*
 * Raw pointers returned by the exports pass through the take helpers, which copy the contents out
 * and delete the list through the core binding, or into a Received, which adds a reference and
 * releases it at the end of its scope. The fixture builds on CsTest: SetUp starts the component,
 * makes a folder and then installs the log capture that takeErrors and oneError drain.
 * writeSmallModel bypasses the exports: it uses the zek::qmfx classes directly and reports a
 * failed create, write or close by throwing.
 */
#include "CsQmfxSupport.h"

#include "csContainers.h"
#include "csQmfxComponent.h"
#include "csRefCountedObject.h"

#include "zekImage.h"
#include "zekqmfxCase.h"
#include "zekqmfxDatabase.h"
#include "zekqmfxElementBlock.h"
#include "zekqmfxFile.h"
#include "zekqmfxGeometryBlock.h"
#include "zekqmfxGeometryInfoBlock.h"
#include "zekqmfxNodeBlock.h"
#include "zekqmfxResultBlock.h"
#include "zekqmfxResultValuesBlock.h"
#include "zekqmfxSetBlock.h"
#include "zekqmfxStateInfoBlock.h"
#include "zekqmfxTransformationResultBlock.h"
#include "zekqmfxTransformationResultValuesBlock.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace cstest {

bool startQmfxComponent()
{
    // The static keeps the first outcome, so a failed start is not tried again: each later call
    // returns the same false.
    static const bool started = [] {
        const zek::PtrRef<zek::Instance> instance =
            coretest::startCore(zek::InitializationOptions::FAILED_ASSERT_CONTINUE);
        return CS_QMFX(QMFxComponent_initialize)(instance.get()) == 1;
    }();
    return started;
}

OwnedStr asciiStr(const std::string& text)
{
    // Each char becomes one UTF-16 unit, which is right for ASCII only; a two-byte UTF-8 character
    // would turn into two wrong units.
    const std::u16string units(text.begin(), text.end());
    return makeStr(units.c_str());
}

namespace {

template <typename T, void (*Delete)(std::vector<T>*)>
std::vector<T> takeList(std::vector<T>* list)
{
    // Takes ownership before the copy, so the list is deleted once the return value exists, or if
    // copying throws.
    const Owned<std::vector<T>, Delete> owned(list);
    return list ? *list : std::vector<T>();
}

} // namespace

std::vector<int> takeInts(std::vector<int>* list)
{
    return takeList<int, CS_CORE(delete_IntArr)>(list);
}

std::vector<unsigned int> takeUInts(std::vector<unsigned int>* list)
{
    return takeList<unsigned int, CS_CORE(delete_UIntArr)>(list);
}

std::vector<float> takeFloats(std::vector<float>* list)
{
    return takeList<float, CS_CORE(delete_FloatArr)>(list);
}

std::vector<std::string> takeTexts(std::vector<zek::Str>* list)
{
    std::vector<std::string> out;
    // The loop runs over the returned copy, which lives until the loop ends; the exported list
    // itself is already deleted by then.
    for (const zek::Str& s : takeList<zek::Str, CS_CORE(delete_StrArr)>(list)) out.push_back(utf8(&s));
    return out;
}

bool takeEmpty(std::vector<int>* list)
{
    // Must be read before takeInts deletes the list. A null list gives false, so a missing result
    // does not pass as an empty one.
    const bool empty = list && list->empty();
    takeInts(list);
    return empty;
}

Received::Received(zek::RefCountedObject* object) : m_object(object), m_arrivalCount(-1)
{
    if (!m_object) return;
    // Read before addRef, which would otherwise be counted too: an object arriving with 0 would
    // show 1. Without an object the count stays -1.
    m_arrivalCount = CS_CORE(RefCountedObject_refCount)(m_object);
    CS_CORE(RefCountedObject_addRef)(m_object);
}

Received::~Received()
{
    if (m_object) CS_CORE(RefCountedObject_release)(m_object);
}

namespace {

zek::PtrRef<zek::Image> smallModelImage(unsigned int width, unsigned int height)
{
    // Three bytes per pixel, all 90, give a uniform grey: 2 x 2 needs 12 bytes, 4 x 3 needs 36.
    // The cast makes the product size_t, not unsigned int.
    const std::vector<unsigned char> rgb(static_cast<size_t>(width) * height * 3, 90);
    zek::PtrRef<zek::Image> image(new zek::Image);
    image->setFromRgb(rgb.data(), width, height);
    return image;
}

void smallModelWrite(zek::qmfx::Database& database, const zek::qmfx::Block& block)
{
    if (!database.writeBlock(&block)) throw std::runtime_error("small model: block not written");
}

} // namespace

void writeSmallModel(const std::string& path)
{
    using namespace zek::qmfx;
    const zek::PtrRef<File> file(new File);
    if (!file->create(zek::Str(path.c_str()), FileSettings())) throw std::runtime_error("small model: create");
    const zek::PtrRef<Database> database(new Database(file.get(), "Small", 0));
    const zek::PtrRef<NodeBlock> nodes(new NodeBlock(1, false));
    // Four x, y, z triples, the corners of a unit square in order around its edge, so that the
    // quad 0, 1, 2, 3 does not cross itself.
    nodes->setNodes(std::vector<float>{0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
    smallModelWrite(*database, *nodes);
    const zek::PtrRef<ElementBlock> elements(new ElementBlock(1, false, false));
    elements->setNodeBlockId(1);
    // The indices are zero-based positions in the setNodes list, since the nodes carry no ids.
    elements->addElements(ElementBlock::QUADS, {0, 1, 2, 3});
    smallModelWrite(*database, *elements);
    const zek::PtrRef<GeometryBlock> geometry(new GeometryBlock(1));
    geometry->setElementBlocks(0, {1}, {});
    smallModelWrite(*database, *geometry);
    const zek::PtrRef<GeometryInfoBlock> info(new GeometryInfoBlock(1));
    info->addPartInfo(0, 1, "plate");
    smallModelWrite(*database, *info);
    const zek::PtrRef<StateInfoBlock> states(new StateInfoBlock);
    states->addStateInfo(1, "only", 0.0f, StateInfoBlock::TIME);
    smallModelWrite(*database, *states);
    const zek::PtrRef<ResultBlock> result(new ResultBlock(1, ResultBlock::SCALAR, ResultBlock::NODE_MAPPING));
    result->setResultId(1);
    // Refers to the values block by its id, so 11 must match the ResultValuesBlock made below; 21
    // links the transformation blocks in the same way.
    result->addResultValuesBlock(11);
    smallModelWrite(*database, *result);
    const zek::PtrRef<ResultValuesBlock> values(new ResultValuesBlock(11, ResultValuesBlock::SCALAR1D, false));
    values->setMapToBlockId(1, Block::NODES);
    // One value per node of node block 1; a change in the number of nodes needs a change here.
    values->setResultValues({1, 2, 3, 4});
    smallModelWrite(*database, *values);
    const zek::PtrRef<TransformationResultBlock> transformation(new TransformationResultBlock(1));
    // The result id differs from the scalar result's 1, although both result blocks have block id
    // 1: they are of different classes.
    transformation->setResultId(2);
    transformation->addTransformationResultValuesBlock(21);
    smallModelWrite(*database, *transformation);
    const zek::PtrRef<TransformationResultValuesBlock> matrix(new TransformationResultValuesBlock(21));
    matrix->setMapToBlockId(1, Block::ELEMENTS);
    zek::Mat4d m;
    // Column 3 holds the translation, so the origin moves to (1, 2, 3). The other entries stay as
    // the Mat4d constructor leaves them.
    m.setRowCol(0, 3, 1.0);
    m.setRowCol(1, 3, 2.0);
    m.setRowCol(2, 3, 3.0);
    matrix->setMatrix(m);
    smallModelWrite(*database, *matrix);
    // A set, which this binding reads back as a Block only.
    const zek::PtrRef<SetBlock> set(new SetBlock(1, false));
    set->addItem(0, 1);
    smallModelWrite(*database, *set);

    const zek::PtrRef<Case> view(new Case(file.get(), "View", 1, 0));
    view->addImage("Steel", smallModelImage(2, 2).get());
    // Unequal sides, and a size other than the 2 x 2 of "Steel", let a reader notice swapped width
    // and height or a mix-up of the two images.
    const zek::PtrRef<zek::Image> snapshot = smallModelImage(4, 3);
    view->setSnapshot(snapshot.get());
    if (!file->close()) throw std::runtime_error("small model: close");
}

void CsQmfxTest::SetUp()
{
    CsTest::SetUp();
    ASSERT_TRUE(startQmfxComponent());
    // A writable array, because mkdtemp replaces the six X in place and returns a pointer into it.
    char pattern[] = "/tmp/cs-qmfx-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    m_folder = made;
    // The component logs through the core's log manager once started. This program's
    // own copy of the framework (libZekQMFx keeps its copy inside) is pointed there too,
    // so that the capture listens where the component writes.
    qdl::LogManager::setInstance(coretest::coreQdlLogManager());
    m_errors.reset(new qdltest::CaptureLogger("zek.comp.qmfx"));
}

void CsQmfxTest::TearDown()
{
    // GoogleTest runs TearDown even after an ASSERT ended SetUp early, so m_errors may still be
    // null and m_folder empty here.
    m_errors.reset();
    std::error_code ignored;
    // With the error_code overload a failed removal neither throws nor fails the test.
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ignored);
    CsTest::TearDown();
}

std::string CsQmfxTest::path(const std::string& name) const
{
    return m_folder + "/" + name;
}

std::vector<std::string> CsQmfxTest::takeErrors()
{
    std::vector<std::string> out;
    for (const qdl::LogEvent& e : m_errors->take()) out.push_back(e.message().toStdString());
    return out;
}

bool CsQmfxTest::oneError(const std::string& message)
{
    // Taking the messages consumes them whatever the answer, so a second call straight after
    // returns false. The same message logged twice also gives false.
    const std::vector<std::string> seen = takeErrors();
    return seen.size() == 1 && seen[0] == message;
}

} // namespace cstest
