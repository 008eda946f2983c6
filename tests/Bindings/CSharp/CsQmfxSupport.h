#pragma once
// The container binding's tests: the component started once per process (it takes its
// failed-assertion action once), a temporary folder, the errors the API logs, and the
// managed side's handling of what the exports return: lists and strings taken and freed
// through the core binding, objects received with the count 0 held by a reference of
// their own.

#include "CsTestSupport.h"

#include "qdlTestSupport.h"

#include "zekRefCountedObject.h"

#include <memory>
#include <string>
#include <vector>

namespace cstest {

// Starts the component through its export with a core instance of the "continue"
// action, once per process; true when it is started.
bool startQmfxComponent();

// A string made through the core binding from ASCII text (paths, names).
OwnedStr asciiStr(const std::string& text);

// The values of a list an export returned, which is then freed; empty for null.
std::vector<int> takeInts(std::vector<int>* list);
std::vector<unsigned int> takeUInts(std::vector<unsigned int>* list);
std::vector<float> takeFloats(std::vector<float>* list);
// The texts of a StrArr result, which is then freed.
std::vector<std::string> takeTexts(std::vector<zek::Str>* list);
// Whether a list result is a new empty list (freed here), not null.
bool takeEmpty(std::vector<int>* list);

// An object received with the count 0 (a block read back, an image a case read): the
// receiver's reference is taken at once through the core binding and given back when
// this goes, as the managed side does.
class Received {
public:
    explicit Received(zek::RefCountedObject* object);
    ~Received();
    Received(const Received&) = delete;
    Received& operator=(const Received&) = delete;
    // The count the object had when it arrived.
    int arrivalCount() const { return m_arrivalCount; }

private:
    zek::RefCountedObject* m_object;
    int m_arrivalCount;
};

// Writes, through the API, a small file with one block of each class the binding has
// (node block 1 of four nodes without ids, element block 1 of one quad, geometry and
// geometry info 1, state info 1 with state 1, result 1 with values block 11 of four
// scalars, transformation result 1 with values block 21, a translation (1, 2, 3) of
// element block 1) and case 1 "View" with the image "Steel" of 2 x 2 pixels and a
// snapshot of 4 x 3 pixels.
void writeSmallModel(const std::string& path);

class CsQmfxTest : public CsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A path in the test's own folder.
    std::string path(const std::string& name) const;
    // The messages the API logged on "zek.comp.qmfx" since the last call.
    std::vector<std::string> takeErrors();
    // Whether exactly the one message was logged since the last call.
    bool oneError(const std::string& message);

private:
    std::string m_folder;
    std::unique_ptr<qdltest::CaptureLogger> m_errors;
};

} // namespace cstest
