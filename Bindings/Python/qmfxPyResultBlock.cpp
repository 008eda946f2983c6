// Entries of ResultBlock.

#include "qmfxPyMember.h"
#include "qmfxPyMethods.h"

#include "zekqmfxResultBlock.h"

using zek::qmfx::ResultBlock;

namespace qmfxpy {

// The specializations stand outside the unnamed namespace, since one has to be declared in a scope
// that encloses the template. They also come before the macros below, because a specialization
// must be declared ahead of its first use.
template <>
struct EnumText<ResultBlock::ResultType> {
    static constexpr const char* text = "zek::qmfx::ResultBlock::ResultType";
};
template <>
struct EnumText<ResultBlock::ResultMapping> {
    static constexpr const char* text = "zek::qmfx::ResultBlock::ResultMapping";
};
template <>
struct EnumText<ResultBlock::StrainType> {
    static constexpr const char* text = "zek::qmfx::ResultBlock::StrainType";
};

namespace {

// Shared by the entries below: the type id to convert self with, then the texts for a mutable and
// a const self.
const ClassArg RESULT = {T_zek__qmfx__ResultBlock, "zek::qmfx::ResultBlock *", "zek::qmfx::ResultBlock const *"};

// After the class and its ClassArg come the constructor's parameter types, in the constructor's
// order: block id, result type, result mapping. The same order appears in the text of the
// new_ResultBlock row, so a changed constructor needs both edited.
QMFXPY_NEW(ResultBlock, RESULT, int, ResultBlock::ResultType, ResultBlock::ResultMapping)
QMFXPY_DELETE(ResultBlock, RESULT)
QMFXPY_MEMBER(ResultBlock, name, RESULT)
QMFXPY_MEMBER(ResultBlock, setName, RESULT)
QMFXPY_MEMBER(ResultBlock, resultId, RESULT)
QMFXPY_MEMBER(ResultBlock, setResultId, RESULT)
QMFXPY_MEMBER(ResultBlock, resultValuesBlocks, RESULT)

PyObject* ResultBlock_setResultValuesBlocks(PyObject*, PyObject* args)
{
    // The full signature comes first, then the one without the optional argument, then the null
    // pointer that ends the list. They serve as text for the error when no form fits.
    static const char* const prototypes[] = {
        "zek::qmfx::ResultBlock::setResultValuesBlocks(std::vector< int,std::allocator< int > > const &,int)",
        "zek::qmfx::ResultBlock::setResultValuesBlocks(std::vector< int,std::allocator< int > > const &)", nullptr};
    // The final 1 is the stateId used when Python leaves it out. It has to be given here because a
    // call through a member pointer can't use C++ default arguments. It must agree with the
    // stateId=1 in the table's text.
    return optionalLast<&ResultBlock::setResultValuesBlocks>(args, "ResultBlock_setResultValuesBlocks", RESULT,
                                                             prototypes, 1);
}

// Written out rather than made by QMFXPY_MEMBER, because the last argument may be missing.
PyObject* ResultBlock_addResultValuesBlock(PyObject*, PyObject* args)
{
    static const char* const prototypes[] = {"zek::qmfx::ResultBlock::addResultValuesBlock(int,int)",
                                             "zek::qmfx::ResultBlock::addResultValuesBlock(int)", nullptr};
    // With the default of 1, a Python call with block id 7 alone reaches C++ as
    // addResultValuesBlock(7, 1), while 7 and 3 are passed as they are.
    return optionalLast<&ResultBlock::addResultValuesBlock>(args, "ResultBlock_addResultValuesBlock", RESULT,
                                                            prototypes, 1);
}

// The member named here is also the suffix of the Python name, as the table rows show. A new
// member needs a line here and a QMFXPY_ENTRY row below; without the row Python can't reach it.
QMFXPY_MEMBER(ResultBlock, relativeDisplacementResults, RESULT)
QMFXPY_MEMBER(ResultBlock, setRelativeDisplacementResults, RESULT)
QMFXPY_MEMBER(ResultBlock, setDefaultDisplacementScaleFactor, RESULT)
QMFXPY_MEMBER(ResultBlock, defaultDisplacementScaleFactor, RESULT)
QMFXPY_MEMBER(ResultBlock, strainType, RESULT)
QMFXPY_MEMBER(ResultBlock, setStrainType, RESULT)
QMFXPY_MEMBER(ResultBlock, addAttribute, RESULT)
QMFXPY_MEMBER(ResultBlock, attribute, RESULT)
QMFXPY_MEMBER(ResultBlock, attributeNames, RESULT)
QMFXPY_MEMBER(ResultBlock, resultType, RESULT)
QMFXPY_MEMBER(ResultBlock, resultMapping, RESULT)
QMFXPY_MEMBER(ResultBlock, stateCount, RESULT)
QMFXPY_MEMBER(ResultBlock, stateIndex, RESULT)
QMFXPY_MEMBER(ResultBlock, stateId, RESULT)
QMFXPY_MEMBER(ResultBlock, checkValidity, RESULT)

QMFXPY_REGISTER(ResultBlock, RESULT)

} // namespace

// The constructor and destructor rows are spelled out because their names start with new_ and
// delete_, while QMFXPY_ENTRY serves the names that start with the class. The two setters with an
// optional argument use the same macro as the generated entries, so their functions must keep the
// ResultBlock_ prefix. The row of nulls has to stay last, as it ends the table.
PyMethodDef resultBlockMethods[] = {
    {"new_ResultBlock", new_ResultBlock, METH_VARARGS,
     "new_ResultBlock(int blockId, zek::qmfx::ResultBlock::ResultType resultType, "
     "zek::qmfx::ResultBlock::ResultMapping resultMapping) -> ResultBlock"},
    {"delete_ResultBlock", delete_ResultBlock, METH_VARARGS, "delete_ResultBlock(ResultBlock self)"},
    QMFXPY_ENTRY(ResultBlock, name, "ResultBlock_name(ResultBlock self) -> Str"),
    QMFXPY_ENTRY(ResultBlock, setName, "ResultBlock_setName(ResultBlock self, Str resultName)"),
    QMFXPY_ENTRY(ResultBlock, resultId, "ResultBlock_resultId(ResultBlock self) -> int"),
    QMFXPY_ENTRY(ResultBlock, setResultId, "ResultBlock_setResultId(ResultBlock self, int resultId)"),
    QMFXPY_ENTRY(ResultBlock, resultValuesBlocks,
                 "ResultBlock_resultValuesBlocks(ResultBlock self, size_t stateIndex) -> IntArr"),
    QMFXPY_ENTRY(ResultBlock, setResultValuesBlocks,
                 "\nsetResultValuesBlocks(IntArr resultValuesBlockIds, int stateId=1) -> bool\n"
                 "ResultBlock_setResultValuesBlocks(ResultBlock self, IntArr resultValuesBlockIds) -> bool\n"),
    QMFXPY_ENTRY(ResultBlock, addResultValuesBlock,
                 "\naddResultValuesBlock(int resultValuesBlockId, int stateId=1) -> bool\n"
                 "ResultBlock_addResultValuesBlock(ResultBlock self, int resultValuesBlockId) -> bool\n"),
    QMFXPY_ENTRY(ResultBlock, relativeDisplacementResults,
                 "ResultBlock_relativeDisplacementResults(ResultBlock self) -> bool"),
    QMFXPY_ENTRY(ResultBlock, setRelativeDisplacementResults,
                 "ResultBlock_setRelativeDisplacementResults(ResultBlock self, bool relative)"),
    QMFXPY_ENTRY(ResultBlock, setDefaultDisplacementScaleFactor,
                 "ResultBlock_setDefaultDisplacementScaleFactor(ResultBlock self, float scale)"),
    QMFXPY_ENTRY(ResultBlock, defaultDisplacementScaleFactor,
                 "ResultBlock_defaultDisplacementScaleFactor(ResultBlock self) -> float"),
    QMFXPY_ENTRY(ResultBlock, strainType,
                 "ResultBlock_strainType(ResultBlock self) -> zek::qmfx::ResultBlock::StrainType"),
    QMFXPY_ENTRY(ResultBlock, setStrainType,
                 "ResultBlock_setStrainType(ResultBlock self, zek::qmfx::ResultBlock::StrainType type)"),
    QMFXPY_ENTRY(ResultBlock, addAttribute,
                 "ResultBlock_addAttribute(ResultBlock self, Str attributeName, Str attributeValue)"),
    QMFXPY_ENTRY(ResultBlock, attribute, "ResultBlock_attribute(ResultBlock self, Str attributeName) -> Str"),
    QMFXPY_ENTRY(ResultBlock, attributeNames, "ResultBlock_attributeNames(ResultBlock self) -> StrArr"),
    QMFXPY_ENTRY(ResultBlock, resultType,
                 "ResultBlock_resultType(ResultBlock self) -> zek::qmfx::ResultBlock::ResultType"),
    QMFXPY_ENTRY(ResultBlock, resultMapping,
                 "ResultBlock_resultMapping(ResultBlock self) -> zek::qmfx::ResultBlock::ResultMapping"),
    QMFXPY_ENTRY(ResultBlock, stateCount, "ResultBlock_stateCount(ResultBlock self) -> size_t"),
    QMFXPY_ENTRY(ResultBlock, stateIndex, "ResultBlock_stateIndex(ResultBlock self, int stateId) -> size_t"),
    QMFXPY_ENTRY(ResultBlock, stateId, "ResultBlock_stateId(ResultBlock self, size_t stateIndex) -> int"),
    QMFXPY_ENTRY(ResultBlock, checkValidity, "ResultBlock_checkValidity(ResultBlock self) -> bool"),
    QMFXPY_ENTRY(ResultBlock, swigregister, nullptr),
    {nullptr, nullptr, 0, nullptr}};

} // namespace qmfxpy
