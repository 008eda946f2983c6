#pragma once
// The managed side's part, played by C callbacks registered with both native libraries:
// every report is recorded (table, slot, message, parameter name) for the thread that
// made it, and the string callback keeps a copy of each text and returns its handle.

#include "CoreTestSupport.h"

#include "csMat4d.h"
#include "csVec3d.h"

#include "zekStr.h"

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace cstest {

struct Report {
    enum Table { Exception, Argument };
    Table table;
    int slot;
    std::string message;
    bool messageNull;
    std::string param;
    bool paramNull;
};
bool operator==(const Report& a, const Report& b);
std::ostream& operator<<(std::ostream& out, const Report& r);

// The reports the checks and the guard send, as recorded.
Report applicationError(const std::string& message);
Report argumentNull(const std::string& message);
Report outOfRange(const std::string& param);

// Registers the recording callbacks (and the string callback) with both libraries.
void registerRecorders();
// The same with the test program's own copy of the conventions runtime.
void registerRuntimeRecorders();
// The reports recorded on this thread since the last call.
std::vector<Report> takeReports();
// The text behind a handle the string callback returned.
std::string managedText(void* handle);

// An object made through the exports, freed with its delete_ export.
template <typename T, void (*Delete)(T*)>
struct ExportDeleter {
    void operator()(T* object) const { Delete(object); }
};
template <typename T, void (*Delete)(T*)>
using Owned = std::unique_ptr<T, ExportDeleter<T, Delete>>;

using OwnedVec3d = Owned<zek::Vec3d, CS_CORE(delete_Vec3d)>;
using OwnedMat4d = Owned<zek::Mat4d, CS_CORE(delete_Mat4d)>;
OwnedVec3d makeVec3d(double x, double y, double z);
// The components of a new vector result, which is then freed; empty for null.
std::vector<double> takeVec3d(zek::Vec3d* v);

// Strings made through the exports, freed with delete_Str.
struct StrDeleter {
    void operator()(zek::Str* s) const;
};
using OwnedStr = std::unique_ptr<zek::Str, StrDeleter>;
OwnedStr makeStr(const char16_t* text);
// The UTF-8 text of a string, through Str_toUtf8 and the string callback.
std::string utf8(const zek::Str* s);
// The same for a string result, which is then freed; "(null)" for null.
std::string takeText(zek::Str* s);

// Each test starts the core with "continue" (CoreTest), registers the recorders, and
// fails when it leaves a report it did not take.
class CsTest : public coretest::CoreTest {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace cstest
