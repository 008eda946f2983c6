/*
 * Checks a property value that keeps an ID, a type tag and the value's bytes, where each setter
 * replaces the tag and the bytes together. The getters test the tag and then the byte count, and
 * give a zero value when either is wrong. A value of the pointer type also owns one counted
 * reference, which has to be taken and released correctly through setting, copying, assigning and
 * destroying. The later tests convert values to text and back, independent of the process locale.
 * Reports are caught with ExpectAsserts, while text conversion failures are read from the trace
 * output.
 */
#include "QMOPropertyValue.h"  // first: the header stands alone

#include "qdlTestSupport.h"
#include "test_LegacyPropsHelpers.h"
#include "qdlTrace.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Turns the text into a std::wstring so that expectations compare characters, not pointers.
std::wstring PropValueText(const QMString& s)
{
    return std::wstring(s.CStr());
}

std::vector<unsigned char> PropValueBytes(const QMPropertyValue& v)
{
    // The start value of -1 makes the comparison below fail if GetRawData does not fill in the
    // count.
    int n = -1;
    const unsigned char* p = v.GetRawData(&n);
    EXPECT_EQ(n, v.GetNumDataBytes());
    return p ? std::vector<unsigned char>(p, p + n) : std::vector<unsigned char>();
}

// Appends the value's bytes as they lie in memory, so expected buffers follow the byte order of
// the machine running the test. T has to be a plain type without padding, or the bytes compared
// would be undefined.
template <class T>
void PropValuePut(std::vector<unsigned char>* pOut, const T& value)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&value);
    pOut->insert(pOut->end(), p, p + sizeof(T));
}


// Collects the lines written through qdl::Trace.
std::vector<std::string> g_propValueTraceLines;
// The trace output takes a plain function, which cannot carry state, so the lines go to the global
// list.
void PropValueTraceToLines(const char* text, bool) { g_propValueTraceLines.push_back(text); }

// Installs the collecting function for the life of the object. The destructor removes it even when
// a failed ASSERT leaves the test early.
struct PropValueTraceCapture {
    PropValueTraceCapture()
    {
        // The list is shared by the whole program, so lines left by an earlier capture are dropped
        // first.
        g_propValueTraceLines.clear();
        qdl::Trace::setOutputFunction(PropValueTraceToLines);
    }
    ~PropValueTraceCapture() { qdl::Trace::setOutputFunction(nullptr); }
};

} // namespace

TEST(QMPropertyValue, NewValueIsUndefined)
{
    QMPropertyValue v(1001);
    EXPECT_EQ(v.GetID(), 1001);
    EXPECT_TRUE(v.HasID(1001));
    EXPECT_FALSE(v.HasID(-1));
    EXPECT_EQ(v.GetDataType(), QM_PT_UNDEFINED);
    EXPECT_EQ(v.GetNumDataBytes(), 0);
    EXPECT_EQ(PropValueText(v.GetValueAsText()), L"Undefined");
    // Converting to the undefined type counts as success but stores nothing, whatever the text
    // says.
    EXPECT_TRUE(v.SetValueFromText(QMString(L"12"), QM_PT_UNDEFINED));
    EXPECT_EQ(v.GetDataType(), QM_PT_UNDEFINED);
    EXPECT_EQ(v.GetNumDataBytes(), 0);

    qdltest::ExpectAsserts asserts;
    // A negative ID is reported and stored nevertheless.
    v.SetID(-3);
    EXPECT_TRUE(asserts.saw("iID >= 0"));
    EXPECT_EQ(v.GetID(), -3);
}

// Every typed setter: its type, its byte layout, and the getter's copy back.
TEST(QMPropertyValue, TypedSettersStoreTheTableLayouts)
{
    // One value goes through all the setters, so each of them must also get rid of the type and
    // the bytes of the one before, which often had another length.
    QMPropertyValue v(7);
    std::vector<unsigned char> expected;

    ASSERT_TRUE(v.SetInt(-2));
    PropValuePut(&expected, std::int32_t(-2));
    EXPECT_EQ(v.GetDataType(), QM_PT_INT);
    EXPECT_EQ(PropValueBytes(v), expected);
    EXPECT_EQ(v.GetInt(), -2);

    ASSERT_TRUE(v.SetFloat(0.25f));
    expected.clear();
    PropValuePut(&expected, 0.25f);
    EXPECT_EQ(v.GetDataType(), QM_PT_FLOAT);
    EXPECT_EQ(PropValueBytes(v), expected);
    EXPECT_EQ(v.GetFloat(), 0.25f);

    ASSERT_TRUE(v.SetBool(true));
    EXPECT_EQ(v.GetDataType(), QM_PT_BOOL);
    EXPECT_EQ(PropValueBytes(v), std::vector<unsigned char>{1});
    EXPECT_TRUE(v.GetBool());

    ASSERT_TRUE(v.SetVector(QMVector(1.5, -2.0, 3.25)));
    expected.clear();
    for (double d : {1.5, -2.0, 3.25}) PropValuePut(&expected, d);
    EXPECT_EQ(v.GetDataType(), QM_PT_VECTOR);
    EXPECT_EQ(PropValueBytes(v), expected);
    const QMVector vBack = v.GetVector();
    EXPECT_EQ(vBack.x, 1.5);
    EXPECT_EQ(vBack.z, 3.25);

    QMMatrix4 m;
    // Sixteen different numbers, so that swapped or transposed elements would show up.
    for (int i = 0; i < 16; ++i) m.v[i] = i + 0.5;
    ASSERT_TRUE(v.SetMatrix(m));
    expected.clear();
    for (int i = 0; i < 16; ++i) PropValuePut(&expected, i + 0.5);
    EXPECT_EQ(v.GetDataType(), QM_PT_MATRIX4);
    EXPECT_EQ(PropValueBytes(v), expected);
    EXPECT_TRUE(v.GetMatrix() == m);

    // (n + 1) characters of QMString's width, the last one zero.
    ASSERT_TRUE(v.SetString(QMString(L"ab")));
    expected.clear();
    for (wchar_t c : {L'a', L'b', L'\0'}) PropValuePut(&expected, c);
    EXPECT_EQ(v.GetDataType(), QM_PT_STRING);
    EXPECT_EQ(PropValueBytes(v), expected);
    EXPECT_EQ(PropValueText(v.GetString()), L"ab");

    ASSERT_TRUE(v.SetByteColor(QMByteColor(255, 0, 10)));
    EXPECT_EQ(v.GetDataType(), QM_PT_BYTE_COLOR);
    EXPECT_EQ(PropValueBytes(v), (std::vector<unsigned char>{255, 0, 10}));
    EXPECT_TRUE(v.GetByteColor() == QMByteColor(255, 0, 10));

    ASSERT_TRUE(v.SetResultID(QMResultID(5, -1)));
    expected.clear();
    // Both halves are stored as 32-bit ints, 8 bytes together, and the -1 is kept as it is.
    PropValuePut(&expected, std::int32_t(5));
    PropValuePut(&expected, std::int32_t(-1));
    EXPECT_EQ(v.GetDataType(), QM_PT_RESULT_ID);
    EXPECT_EQ(PropValueBytes(v), expected);
    EXPECT_TRUE(v.GetResultID() == QMResultID(5, -1));

    ASSERT_TRUE(v.SetRGBAColor(QMRGBAColor(1.0f, 0.5f, 0.25f, 0.0f)));
    expected.clear();
    for (float f : {1.0f, 0.5f, 0.25f, 0.0f}) PropValuePut(&expected, f);
    EXPECT_EQ(v.GetDataType(), QM_PT_RGBA_COLOR);
    EXPECT_EQ(PropValueBytes(v), expected);
    EXPECT_TRUE(v.GetRGBAColor() == QMRGBAColor(1.0f, 0.5f, 0.25f, 0.0f));

    // Geometry, part, state, FEM model, item index, sub-item byte, 3 zero bytes.
    const QMPartItem item(/*state*/ 2, /*FEM model*/ 1, /*geometry*/ 3, /*part*/ 4, /*item*/ 9, /*sub*/ 7);
    ASSERT_TRUE(v.SetPartItem(item));
    expected.clear();
    // The stored order differs from the constructor's: state 2, FEM model 1, geometry 3, part 4
    // become 3, 4, 2, 1. Five ints and four bytes make 24 bytes. The three filler bytes must be
    // zero, since values are compared by their bytes.
    for (std::int32_t i : {3, 4, 2, 1, 9}) PropValuePut(&expected, i);
    for (unsigned char ub : {7, 0, 0, 0}) expected.push_back(ub);
    EXPECT_EQ(v.GetDataType(), QM_PT_PART_ITEM);
    EXPECT_EQ(PropValueBytes(v), expected);
    EXPECT_TRUE(v.GetPartItem() == item);
}

TEST(QMPropertyValue, EmptyStringAndShortBytes)
{
    QMPropertyValue v(1);
    ASSERT_TRUE(v.SetInt(4));
    ASSERT_TRUE(v.SetString(QMString(L"")));
    // An empty string still stores its closing zero character, so it has one character's worth of
    // bytes and is read back as empty, not as null.
    EXPECT_EQ(v.GetNumDataBytes(), static_cast<int>(sizeof(wchar_t)));
    EXPECT_FALSE(v.GetString().IsNull());
    EXPECT_TRUE(v.GetString().IsEmpty());
    // A null string is stored just like an empty one; the difference is lost.
    ASSERT_TRUE(v.SetString(QMString()));
    EXPECT_EQ(v.GetNumDataBytes(), static_cast<int>(sizeof(wchar_t)));
    ASSERT_TRUE(v.SetString(QMString(L"x")));
    EXPECT_EQ(v.GetNumDataBytes(), static_cast<int>(2 * sizeof(wchar_t)));

    // String bytes from outside: without a zero character, and with a piece
    // of a character at the end; the text ends with the bytes.
    const wchar_t acText[] = {L'a', L'b', L'c'};
    // Nothing in these bytes marks the end of the text, so the getter has to stop at the byte
    // count.
    v.SetRawData(reinterpret_cast<const unsigned char*>(acText), sizeof(acText), QM_PT_STRING);
    EXPECT_EQ(PropValueText(v.GetString()), L"abc");
    // One byte less leaves the third character incomplete, and it is dropped.
    v.SetRawData(reinterpret_cast<const unsigned char*>(acText), sizeof(acText) - 1, QM_PT_STRING);
    EXPECT_EQ(PropValueText(v.GetString()), L"ab");
    // The text ends at the first zero character even though more bytes follow.
    const wchar_t acZero[] = {L'a', L'\0', L'c'};
    v.SetRawData(reinterpret_cast<const unsigned char*>(acZero), sizeof(acZero), QM_PT_STRING);
    EXPECT_EQ(PropValueText(v.GetString()), L"a");
    EXPECT_EQ(PropValueText(v.GetValueAsText()), L"a");
}

// After a failed type or size check a getter gives a zero value and reads no
// byte beyond those stored (the value here holds none).
TEST(QMPropertyValue, GettersReportTheirTypeAndSizeAndGiveZero)
{
    // Nothing has been set, so the type and the size are wrong for every getter in the table.
    const QMPropertyValue v(3);
    // The getter call is wrapped in a function so that it runs later, inside the loop, where its
    // reports are caught. Calling it while the table is built would be too early.
    struct PropValueCase {
        const char* szType;
        const char* szSize;
        std::function<bool()> isZero;
    };
    const PropValueCase aCases[] = {
        {"m_dataType == QM_PT_INT", "m_aubData.GetNumItems() == sizeof(QMint)", [&] { return v.GetInt() == 0; }},
        {"m_dataType == QM_PT_FLOAT", "m_aubData.GetNumItems() == sizeof(QMfloat)",
         [&] { return v.GetFloat() == 0.0f; }},
        {"m_dataType == QM_PT_BOOL", "m_aubData.GetNumItems() == sizeof(QMbool)", [&] { return !v.GetBool(); }},
        {"m_dataType == QM_PT_VECTOR", "m_aubData.GetNumItems() == sizeof(QMVector)",
         [&] { return v.GetVector().IsZero(true); }},
        {"m_dataType == QM_PT_MATRIX4", "m_aubData.GetNumItems() == sizeof(QMMatrix4)",
         [&] { return v.GetMatrix() == QMMatrix4(0.0); }},
        {"m_dataType == QM_PT_BYTE_COLOR", "m_aubData.GetNumItems() == sizeof(QMByteColor)",
         [&] { return v.GetByteColor() == QMByteColor(0, 0, 0); }},
        {"m_dataType == QM_PT_RESULT_ID", "m_aubData.GetNumItems() == sizeof(QMResultID)",
         [&] { return v.GetResultID() == QMResultID(0, 0); }},
        {"m_dataType == QM_PT_REF_POINTER", "m_aubData.GetNumItems() == sizeof(QMRefCountClass*)",
         [&] { return v.GetRefPointer() == nullptr; }},
        {"m_dataType == QM_PT_RGBA_COLOR", "m_aubData.GetNumItems() == sizeof(QMRGBAColor)",
         [&] { return v.GetRGBAColor() == QMRGBAColor(0, 0, 0, 0); }},
        {"m_dataType == QM_PT_PART_ITEM", "m_aubData.GetNumItems() == sizeof(QMPartItem)",
         [&] { return v.GetPartItem() == QMPartItem(0, 0, 0, 0, 0, 0); }},
    };
    for (const PropValueCase& c : aCases) {
        SCOPED_TRACE(c.szType);
        qdltest::ExpectAsserts asserts;
        EXPECT_TRUE(c.isZero());
        // The whole list is compared, which also fixes the order: the type is checked first, then
        // the size.
        EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{c.szType, c.szSize}));
    }

    // Right size, wrong type: only the type is reported, and nothing is reinterpreted.
    QMPropertyValue vInt(4);
    // These are the bits of the float 1.0, and int and float are both 4 bytes long. Reinterpreting
    // them would give 1.0, so the 0.0 below proves that the type check decides.
    vInt.SetInt(0x3F800000);
    qdltest::ExpectAsserts asserts;
    EXPECT_EQ(vInt.GetFloat(), 0.0f);
    // A failed string read gives a null string, whereas a stored empty string comes back as not
    // null.
    EXPECT_TRUE(vInt.GetString().IsNull());
    EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"m_dataType == QM_PT_FLOAT", "m_dataType == QM_PT_STRING"}));
}

TEST(QMPropertyValue, RefPointerHoldsExactlyOneReference)
{
    bool bDeletedA = false, bDeletedB = false;
    PropTracked* pA = new PropTracked(&bDeletedA);
    PropTracked* pB = new PropTracked(&bDeletedB);
    // The test keeps a reference to each object, so the counts can still be read after the values
    // have let go.
    pA->addRef();
    pB->addRef();
    {
        QMPropertyValue v(9);
        ASSERT_TRUE(v.SetRefPointer(pA));
        // Setting the same pointer again must not add up: the count stays at 2, one for the test
        // and one for the value.
        ASSERT_TRUE(v.SetRefPointer(pA));
        EXPECT_EQ(pA->refCount(), 2);
        EXPECT_EQ(v.GetDataType(), QM_PT_REF_POINTER);
        EXPECT_EQ(v.GetNumDataBytes(), 8);
        EXPECT_EQ(v.GetRefPointer(), pA);

        // Replacing a pointer releases the old object and takes the new one.
        ASSERT_TRUE(v.SetRefPointer(pB));
        EXPECT_EQ(pA->refCount(), 1);
        EXPECT_EQ(pB->refCount(), 2);
        // Storing any other type releases the pointer as well; otherwise the object would leak
        // once its bytes were overwritten.
        ASSERT_TRUE(v.SetInt(1));
        EXPECT_EQ(pB->refCount(), 1);

        ASSERT_TRUE(v.SetRefPointer(pB));
        EXPECT_EQ(pB->refCount(), 2);
        // Null is stored like any pointer and holds nothing.
        ASSERT_TRUE(v.SetRefPointer(nullptr));
        EXPECT_EQ(pB->refCount(), 1);
        EXPECT_EQ(v.GetNumDataBytes(), 8);
        EXPECT_EQ(PropValueText(v.GetValueAsText()), L"0");
        // The value holds pA when the scope ends, so the count of 1 after it shows that the
        // destructor releases the reference.
        ASSERT_TRUE(v.SetRefPointer(pA));
    }
    EXPECT_EQ(pA->refCount(), 1);

    // A value holding the last reference frees the object when replaced.
    QMPropertyValue v(9);
    v.SetRefPointer(pA);
    // The value now holds the last reference. Storing a float drops it, and the object is
    // destroyed at that point, so pA must not be touched afterwards.
    pA->release();
    EXPECT_FALSE(bDeletedA);
    v.SetFloat(1.0f);
    EXPECT_TRUE(bDeletedA);
    pB->release();
    EXPECT_TRUE(bDeletedB);
}

TEST(QMPropertyValue, AssignmentAndRawDataKeepTheReferenceInvariant)
{
    bool bDeleted = false;
    PropTracked* pObj = new PropTracked(&bDeleted);
    pObj->addRef();
    {
        QMPropertyValue a(9);
        a.SetRefPointer(pObj);
        QMPropertyValue b(1);
        // Assignment copies the ID too: b began with ID 1, and it equals a only because it now has
        // ID 9. The count of 3 is the test, a and b.
        b = a;
        EXPECT_EQ(pObj->refCount(), 3);
        EXPECT_TRUE(b == a);
        QMPropertyValue c(a);
        EXPECT_EQ(pObj->refCount(), 4);
        // Assigning a value to itself must neither add nor lose a reference.
        b = b;
        EXPECT_EQ(pObj->refCount(), 4);
        QMPropertyValue i(9);
        i.SetInt(3);
        // Overwriting a pointer value by assignment releases its reference, just as a setter does.
        b = i;
        EXPECT_EQ(pObj->refCount(), 3);

        // Raw bytes never become a pointer: refused, the value unchanged.
        const unsigned char* pubPointer = a.GetRawData();
        qdltest::ExpectAsserts asserts;
        // Taking the bytes in would make a pointer value without a reference of its own, and its
        // later release would drop one that belongs to somebody else.
        i.SetRawData(pubPointer, 8, QM_PT_REF_POINTER);
        EXPECT_TRUE(asserts.saw("dataType != QM_PT_REF_POINTER"));
        EXPECT_EQ(i.GetDataType(), QM_PT_INT);
        EXPECT_EQ(i.GetInt(), 3);
        EXPECT_EQ(pObj->refCount(), 3);

        // Raw bytes over a pointer value release its reference.
        const unsigned char aubRaw[5] = {1, 2, 3, 4, 5};
        // Held by the test, a and c, the object loses the reference of c here and goes from 3 to
        // 2.
        c.SetRawData(aubRaw, 5, QM_PT_RAW);
        EXPECT_EQ(pObj->refCount(), 2);
        EXPECT_EQ(c.GetDataType(), QM_PT_RAW);
        EXPECT_EQ(PropValueBytes(c), std::vector<unsigned char>(aubRaw, aubRaw + 5));
        EXPECT_EQ(PropValueText(c.GetValueAsText()), L"Raw: 5 bytes");
        // A raw copy of its own bytes.
        c.SetRawData(c.GetRawData(), 3, QM_PT_RAW);
        // The source was the value's own buffer, so its bytes have to survive until the copy is
        // done.
        EXPECT_EQ(PropValueBytes(c), (std::vector<unsigned char>{1, 2, 3}));

        // Null bytes or a count below 1 change nothing.
        c.SetRawData(nullptr, 4, QM_PT_INT);
        c.SetRawData(aubRaw, 0, QM_PT_INT);
        EXPECT_TRUE(asserts.saw("pubData"));
        EXPECT_TRUE(asserts.saw("iNumDataBytes > 0"));
        EXPECT_EQ(c.GetDataType(), QM_PT_RAW);
        EXPECT_EQ(c.GetNumDataBytes(), 3);
    }
    // At the end of the scope only a still held the object, so the test's own reference is what
    // remains.
    EXPECT_EQ(pObj->refCount(), 1);
    pObj->release();
    EXPECT_TRUE(bDeleted);
}

TEST(QMPropertyValue, EqualityComparesIDTypeAndBytes)
{
    QMPropertyValue a(1), b(1), c(2);
    a.SetInt(5);
    b.SetInt(5);
    c.SetInt(5);
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a != c);
    b.SetInt(6);
    EXPECT_TRUE(a != b);
    // The bytes of the int 5 with the lowest byte first, as on a little-endian machine. Stored as
    // a float they differ from a by type alone, and stored as an int they are equal to it.
    const unsigned char aub[4] = {5, 0, 0, 0};
    b.SetRawData(aub, 4, QM_PT_FLOAT);
    EXPECT_TRUE(a != b);
    b.SetRawData(aub, 4, QM_PT_INT);
    EXPECT_TRUE(a == b);
}

// Text forms of every type, in the C locale and, where one is installed or
// can be built, a German one (decimal comma): numbers never follow it.
TEST(QMPropertyValue, TextFormsIgnoreTheProcessLocale)
{
    bool bDeleted = false;
    PropTracked* pObj = new PropTracked(&bDeleted);
    pObj->addRef();
    char szPointer[32];
    // A pointer's text is the low 32 bits of its address in lower-case hex without a prefix. The
    // address differs from run to run, so the expected text is built here.
    std::snprintf(szPointer, sizeof(szPointer), "%x",
                  static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(pObj) & 0xFFFFFFFFu));
    QMMatrix4 mIdentity;
    mIdentity.SetIdentity();

    struct PropValueCase {
        std::function<void(QMPropertyValue&)> set;
        std::wstring sText;
    };
    // The spacing is part of the expected text: a matrix ends with a space, and an RGBA color has
    // two spaces between its second and third number. A float uses a short form, while vectors and
    // matrices have six decimals and an exponent. A part item is written as part, geometry, state,
    // FEM model, item, sub-item.
    const std::vector<PropValueCase> aCases = {
        {[](QMPropertyValue& v) { v.SetInt(-42); }, L"-42"},
        {[](QMPropertyValue& v) { v.SetFloat(0.5f); }, L"0.5"},
        {[](QMPropertyValue& v) { v.SetFloat(1.5e-7f); }, L"1.5e-07"},
        {[](QMPropertyValue& v) { v.SetBool(true); }, L"TRUE"},
        {[](QMPropertyValue& v) { v.SetBool(false); }, L"FALSE"},
        {[](QMPropertyValue& v) { v.SetVector(QMVector(1, 2, 3)); }, L"1.000000e+00 2.000000e+00 3.000000e+00"},
        {[&](QMPropertyValue& v) { v.SetMatrix(mIdentity); },
         L"1.000000e+00 0.000000e+00 0.000000e+00 0.000000e+00 0.000000e+00 1.000000e+00 0.000000e+00 "
         L"0.000000e+00 0.000000e+00 0.000000e+00 1.000000e+00 0.000000e+00 0.000000e+00 0.000000e+00 "
         L"0.000000e+00 1.000000e+00 "},
        {[](QMPropertyValue& v) { v.SetString(QMString(L"a  b")); }, L"a  b"},
        {[](QMPropertyValue& v) { v.SetByteColor(QMByteColor(255, 0, 10)); }, L"255 0 10"},
        {[](QMPropertyValue& v) { v.SetResultID(QMResultID(5, -1)); }, L"5 -1"},
        {[&](QMPropertyValue& v) { v.SetRefPointer(pObj); }, std::wstring(QMString(szPointer).CStr())},
        {[](QMPropertyValue& v) { v.SetRGBAColor(QMRGBAColor(1.0f, 0.5f, 0.25f, 0.125f)); },
         L"1.000000 0.500000  0.250000 0.125000"},
        {[](QMPropertyValue& v) { v.SetPartItem(QMPartItem(2, 1, 3, 4, 9, 255)); }, L"4 3 2 1 9 255"},
        {[](QMPropertyValue& v) {
             // Raw bytes may carry a type number that has no text form; the value accepts it, and
             // the text says so.
             const unsigned char aub[2] = {0, 0};
             v.SetRawData(aub, 2, 13);
         },
         L"Unknown datatype"},
    };
    qdltest::GermanLocale* pGerman = nullptr;
    for (int iPass = 0; iPass < 2; ++iPass) {
        if (iPass == 1) {
            // Created only for the second pass, so the first one runs before the locale changes.
            // If the locale is not active the loop ends early, and the object is still deleted
            // after it.
            pGerman = new qdltest::GermanLocale;
            if (!pGerman->active()) {
                std::printf("German locale not available: its text-form pass is skipped\n");
                break;
            }
        }
        SCOPED_TRACE(iPass == 0 ? "C locale" : "German locale");
        for (const PropValueCase& c : aCases) {
            QMPropertyValue v(1);
            c.set(v);
            EXPECT_EQ(PropValueText(v.GetValueAsText()), c.sText);
        }
        // Reading is checked under the same locale as writing: a point must stay the decimal sign
        // in both directions.
        QMPropertyValue v(1);
        ASSERT_TRUE(v.SetValueFromText(QMString(L"1.5"), QM_PT_FLOAT));
        EXPECT_EQ(v.GetFloat(), 1.5f);
        ASSERT_TRUE(v.SetValueFromText(QMString(L"0.25 1e1 -2.5"), QM_PT_VECTOR));
        EXPECT_EQ(PropValueText(v.GetValueAsText()), L"2.500000e-01 1.000000e+01 -2.500000e+00");
    }
    delete pGerman;
    // Each value that held the object was destroyed in the loop, so only the test's reference is
    // left.
    EXPECT_EQ(pObj->refCount(), 1);
    pObj->release();
}

// Text to value: one space ends a token, a missing token reads as 0 (the
// result ID's section as -1), extra tokens are ignored. Checked through the
// text form the value gives back.
TEST(QMPropertyValue, SetValueFromTextByType)
{
    // The two types differ only for QM_PT_REF_POINTER, where text cannot give a pointer and is
    // stored as an int or a string instead.
    struct PropValueCase {
        const wchar_t* pszText;
        int dataType;
        int resultType;
        const wchar_t* pszBack;
    };
    // An int takes the leading digits, so 12abc is 12, but a float with anything left over, such
    // as 1.5x, is 0. Two spaces in a row enclose an empty token, which is why the vector from "1
    // 2" has 0 in the middle. For a pointer, text that reads as a number becomes an int cut at the
    // point, so -4.5e2 gives -4 and not -450; other text stays a string. A sub-item of 263 keeps
    // its low byte, 263 - 256 = 7.
    const PropValueCase aCases[] = {
        {L"12abc", QM_PT_INT, QM_PT_INT, L"12"},
        {L"", QM_PT_INT, QM_PT_INT, L"0"},
        {L"x", QM_PT_INT, QM_PT_INT, L"0"},
        {L" 2.5 ", QM_PT_FLOAT, QM_PT_FLOAT, L"2.5"},
        {L"1.5x", QM_PT_FLOAT, QM_PT_FLOAT, L"0"},
        {L"1,5", QM_PT_FLOAT, QM_PT_FLOAT, L"0"},
        {L"yes", QM_PT_BOOL, QM_PT_BOOL, L"TRUE"},
        {L" 1", QM_PT_BOOL, QM_PT_BOOL, L"FALSE"},
        {L"", QM_PT_BOOL, QM_PT_BOOL, L"FALSE"},
        {L"T", QM_PT_BOOL, QM_PT_BOOL, L"TRUE"},
        {L"1 2", QM_PT_VECTOR, QM_PT_VECTOR, L"1.000000e+00 2.000000e+00 0.000000e+00"},
        {L"1  2", QM_PT_VECTOR, QM_PT_VECTOR, L"1.000000e+00 0.000000e+00 2.000000e+00"},
        {L"1 2 3 4", QM_PT_VECTOR, QM_PT_VECTOR, L"1.000000e+00 2.000000e+00 3.000000e+00"},
        {L"a b  c", QM_PT_STRING, QM_PT_STRING, L"a b  c"},
        {L"5", QM_PT_RESULT_ID, QM_PT_RESULT_ID, L"5 -1"},
        {L"5 6", QM_PT_RESULT_ID, QM_PT_RESULT_ID, L"5 6"},
        {L"5 6 7", QM_PT_RESULT_ID, QM_PT_RESULT_ID, L"5 6"},
        {L"42", QM_PT_REF_POINTER, QM_PT_INT, L"42"},
        {L" -4.5e2 ", QM_PT_REF_POINTER, QM_PT_INT, L"-4"},
        {L"1d3", QM_PT_REF_POINTER, QM_PT_STRING, L"1d3"},
        {L"block 7", QM_PT_REF_POINTER, QM_PT_STRING, L"block 7"},
        {L"1 0.5 0.25 1", QM_PT_RGBA_COLOR, QM_PT_RGBA_COLOR, L"1.000000 0.500000  0.250000 1.000000"},
        {L"4 3 2 1 9 7", QM_PT_PART_ITEM, QM_PT_PART_ITEM, L"4 3 2 1 9 7"},
        {L"4 3 2 1 9 263", QM_PT_PART_ITEM, QM_PT_PART_ITEM, L"4 3 2 1 9 7"},
    };
    for (const PropValueCase& c : aCases) {
        SCOPED_TRACE(testing::Message() << "type " << c.dataType << " text '" << QMString(c.pszText).ToAscii().c_str()
                                        << "'");
        QMPropertyValue v(1);
        // Text that cannot be read as a number is not a failure: the call returns true and the
        // value is 0.
        EXPECT_TRUE(v.SetValueFromText(QMString(c.pszText), c.dataType));
        EXPECT_EQ(v.GetDataType(), c.resultType);
        EXPECT_EQ(PropValueText(v.GetValueAsText()), c.pszBack);
    }

    // Matrix tokens fill the doubles in storage order, each read as a float.
    QMPropertyValue v(1);
    ASSERT_TRUE(v.SetValueFromText(QMString(L"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 0.1"), QM_PT_MATRIX4));
    const QMMatrix4 m = v.GetMatrix();
    EXPECT_EQ(m.v[0], 1.0);
    EXPECT_EQ(m.v[4], 5.0);
    // The token passes through a float before it is widened, so the result is the double nearest
    // to 0.1f, which is not equal to 0.1.
    EXPECT_EQ(m.v[15], static_cast<double>(0.1f));

    // Part item fields in the order of the text form.
    ASSERT_TRUE(v.SetValueFromText(QMString(L"4 3 2 1 9 7"), QM_PT_PART_ITEM));
    // The text begins with the part and then the geometry, while the stored bytes have the
    // geometry first, so the fields are checked by name.
    const QMPartItem item = v.GetPartItem();
    EXPECT_EQ(item.iPartID, 4);
    EXPECT_EQ(item.iGeometryID, 3);
    EXPECT_EQ(item.iStateID, 2);
    EXPECT_EQ(item.iFEMModelID, 1);
    EXPECT_EQ(item.iItemIndex, 9);
    EXPECT_EQ(item.ubSubItemIndex, 7);
}

TEST(QMPropertyValue, SetValueFromTextReportsWhatItCannotTake)
{
    QMPropertyValue v(1);
    {
        qdltest::ExpectAsserts asserts;
        // Red and blue are out of range and are reported, yet still stored by their low byte: 300
        // - 256 = 44, and -1 becomes 255. Green is in range and adds no report.
        ASSERT_TRUE(v.SetValueFromText(QMString(L"300 0 -1"), QM_PT_BYTE_COLOR));
        EXPECT_EQ(asserts.exprs(), (std::vector<std::string>{"iR >= 0 && iR <= 255", "iB >= 0 && iB <= 255"}));
        EXPECT_TRUE(v.GetByteColor() == QMByteColor(44, 0, 255));
    }
    PropValueTraceCapture trace;
    // A known int is stored first, so that the checks at the end can show that none of the three
    // calls below changed the value.
    v.SetInt(8);
    // The raw type returns true although nothing is stored, and only the trace line tells. An
    // unknown type number returns false and writes a line as well.
    EXPECT_TRUE(v.SetValueFromText(QMString(L"1 2"), QM_PT_RAW));
    EXPECT_FALSE(v.SetValueFromText(QMString(L"1 2"), 13));
    EXPECT_FALSE(v.SetValueFromText(QMString(L"1 2"), -1));
    EXPECT_EQ(g_propValueTraceLines, (std::vector<std::string>{"Property QM_PT_RAW not supported in Xml.", "Unknown property type",
                                                      "Unknown property type"}));
    EXPECT_EQ(v.GetDataType(), QM_PT_INT);
    EXPECT_EQ(v.GetInt(), 8);
}
