// The data interface's defaults and the factory directory: first accepting
// factory, one factory per type, ownership, descriptions and masks.
#include "QMODataInterfaceDirectory.h"
#include "qdlTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test_QMODataInterface {

// Building a std::wstring from a null pointer is undefined, so a string whose CStr() is null
// becomes an empty one here. The tests can then compare strings by value whatever a QMString
// holds.
std::wstring W(const QMString& s) { return s.CStr() ? std::wstring(s.CStr()) : std::wstring(); }

// An interface type that accepts file names ending in its suffix and counts
// its live objects.
class SuffixInterface : public QMDataInterface {
public:
    // The counter is borrowed, not owned. It must outlive this object and the objects
    // CreateInterface() makes from it, which is why the tests declare iLive before the directory
    // or interfaces that use it.
    SuffixInterface(int type, const wchar_t* szSuffix, int* piLive)
        : QMDataInterface(type), m_sSuffix(szSuffix), m_piLive(piLive)
    {
        ++*m_piLive;
    }
    // Overrides a virtual destructor, so a delete through a base pointer also counts down. The
    // ownership checks on iLive rest on this.
    ~SuffixInterface() override { --*m_piLive; }

    QMDataInterfaceInfo GetInfo() const override
    {
        QMDataInterfaceInfo info;
        info.sName = L"suffix";
        // The temporary std::wstring lives until the end of the statement, so the pointer from
        // c_str() stays valid during the assignment.
        info.sFileDescription = (std::wstring(L"files ") + m_sSuffix).c_str();
        info.sFileMask = (std::wstring(L"*") + m_sSuffix).c_str();
        return info;
    }
    bool CanOpen(const QMStringArray& asFileNames) const override
    {
        // Get(0) below needs at least one name; an empty list is refused first.
        if (asFileNames.GetNumItems() < 1) return false;
        const std::wstring sName = W(asFileNames.Get(0));
        // The length test must come first, because the unsigned subtraction would wrap for a name
        // shorter than the suffix. With \".a\", the name \"m.a\" is compared from position 1 and
        // matches, while \"ma\" is compared from position 0 and fails.
        return sName.size() >= m_sSuffix.size() &&
               sName.compare(sName.size() - m_sSuffix.size(), m_sSuffix.size(), m_sSuffix) == 0;
    }
    // Returns a new object of the same type and suffix that shares the counter. Its open state and
    // options start fresh, and the caller must delete it.
    QMDataInterface* CreateInterface() const override
    {
        return new SuffixInterface(GetType(), m_sSuffix.c_str(), m_piLive);
    }
    // Reads none of its arguments, so the tests may pass null for progress and error.
    bool Open(const QMStringArray&, QMProgress*, QMError*) override { return SetOpen(); }
    bool GetMetaData(QMDatabaseMetaData*, QMProgress*, QMError*) override { return true; }

private:
    std::wstring m_sSuffix;
    int* m_piLive;
};

QMStringArray Files(const wchar_t* szName)
{
    QMStringArray as;
    as.Append(QMString(szName));
    return as;
}

// Copies the list into a vector so that one EXPECT_EQ checks length, order and content together.
std::vector<std::wstring> Texts(const QMStringArray& as)
{
    std::vector<std::wstring> v;
    for (int i = 0; i < as.GetNumItems(); ++i) v.push_back(W(as.Get(i)));
    return v;
}

TEST(QMODataInterface, ANewInterfaceIsClosedAndItsOtherSlotsAreNotImplemented)
{
    int iLive = 0;
    SuffixInterface face(7, L".a", &iLive);
    EXPECT_FALSE(face.IsOpen());
    EXPECT_EQ(7, face.GetType());
    EXPECT_TRUE(face.GetComputeNodeAverageData());
    EXPECT_FALSE(face.GetOption2());
    // Closing an interface that was not opened also succeeds.
    EXPECT_TRUE(face.Close());
    EXPECT_TRUE(face.Open(Files(L"x.a"), nullptr, nullptr));
    EXPECT_TRUE(face.IsOpen());
    EXPECT_TRUE(face.Close());
    EXPECT_FALSE(face.IsOpen());

    const QMDataInterfaceInfo info;
    EXPECT_EQ(std::wstring(L"UNKNOWN"), W(info.sName));
    EXPECT_TRUE(info.sFileDescription.IsEmpty());
    EXPECT_TRUE(info.sFileMask.IsEmpty());

    // The expected asserts are collected from here on, after the checks above that should raise
    // none.
    qdltest::ExpectAsserts asserts;
    QMFEMResultSpec result;
    int i1 = 0, i3 = 0;
    // The null arguments are deliberate: a default slot has to answer false before it would use
    // any of them.
    EXPECT_FALSE(face.GetGeometry(QMFEMGeometrySpec(), nullptr, nullptr, nullptr));
    EXPECT_FALSE(face.GetSet(QMFEMSetSpec(), nullptr, nullptr, nullptr));
    EXPECT_FALSE(face.GetScalarResult(result, nullptr, nullptr, nullptr));
    EXPECT_FALSE(face.GetVectorResult(result, nullptr, nullptr, nullptr));
    EXPECT_FALSE(face.GetDisplacementResult(result, nullptr, nullptr, nullptr));
    EXPECT_FALSE(face.GetVisibilityResult(result, nullptr, nullptr, nullptr));
    EXPECT_FALSE(face.GetTensorResult(result, nullptr, nullptr, nullptr));
    EXPECT_FALSE(face.GetElementResult(result, nullptr, nullptr, nullptr));
    EXPECT_FALSE(face.GetTransformationResult(result, nullptr, nullptr, nullptr));
    EXPECT_FALSE(face.ReservedOperation2(0, i1, 0));
    // Nine getters and ReservedOperation2 raise one assert each, which makes ten.
    EXPECT_EQ(10u, asserts.count());
    EXPECT_TRUE(asserts.saw("ASSERT:  'Not implemented'"));
    // Reserved slots that only answer false.
    EXPECT_FALSE(face.ReservedOperation1(i1, i1, i3));
    EXPECT_FALSE(face.ReservedOperation4(i1, 0, i3));
    EXPECT_FALSE(face.ReservedOperation8(0, 0, i3));
    // The count is still ten, so the three reserved slots above raised no assert.
    EXPECT_EQ(10u, asserts.count());
}

TEST(QMODataInterface, CopySettingsTakesTheNodeAverageOption)
{
    int iLive = 0;
    SuffixInterface source(3, L".a", &iLive);
    SuffixInterface target(3, L".a", &iLive);
    // The option is true by default, so a false in the target can only have come from the source.
    source.SetComputeNodeAverageData(false);
    target.CopySettings(&source);
    EXPECT_FALSE(target.GetComputeNodeAverageData());

    SuffixInterface other(4, L".b", &iLive);
    qdltest::ExpectAsserts asserts;
    // The cast selects the overload that takes a factory. The types 4 and 3 differ, which raises
    // the assert, yet the option is still copied: the target goes from false back to the true that
    // the other interface holds by default.
    target.CopySettings(static_cast<const QMDataInterfaceFactory*>(&other));
    EXPECT_TRUE(target.GetComputeNodeAverageData());
    EXPECT_TRUE(asserts.saw("m_type == pFactory->GetType()"));
    // A bare nullptr would not say which of the two pointer overloads is meant, so the cast names
    // it.
    target.CopySettings(static_cast<const QMDataInterface*>(nullptr));
    EXPECT_TRUE(asserts.saw("pInterface"));
}

TEST(QMODataInterface, TheDirectoryPicksTheFirstAcceptingFactory)
{
    // Declared outside the inner block so that the count can still be read after the directory is
    // destroyed.
    int iLive = 0;
    // Serves only as a non-null address for the directory's constructor.
    int iOwner = 0;
    {
        QMDataInterfaceDirectory directory(&iOwner);
        // Holds one entry beforehand, which shows that an empty directory neither adds to the list
        // nor clears it.
        QMStringArray as;
        as.Append(QMString(L"kept"));
        // Type 0 is the answer when no factory accepts the files.
        EXPECT_EQ(0, directory.GetInterfaceType(Files(L"m.a")));
        EXPECT_EQ(nullptr, directory.CreateInterface(1));
        directory.GetFileDescriptions(&as);
        directory.GetFileMasks(&as);
        EXPECT_EQ(std::vector<std::wstring>{L"kept"}, Texts(as));

        EXPECT_TRUE(directory.AddFactory(new SuffixInterface(1, L".a", &iLive)));
        EXPECT_TRUE(directory.AddFactory(new SuffixInterface(2, L"a", &iLive)));
        // \"m.a\" ends in both suffixes, so the factory added first wins. \"ma\" lacks the dot and
        // falls through to type 2.
        EXPECT_EQ(1, directory.GetInterfaceType(Files(L"m.a")));
        EXPECT_EQ(2, directory.GetInterfaceType(Files(L"ma")));
        // InsertFactory() puts the factory at the front, where it is asked before type 1, which
        // also accepts \"m.a\".
        EXPECT_TRUE(directory.InsertFactory(new SuffixInterface(3, L"m.a", &iLive)));
        EXPECT_EQ(3, directory.GetInterfaceType(Files(L"m.a")));
        EXPECT_EQ(0, directory.GetInterfaceType(Files(L"m.b")));
        EXPECT_EQ(3, directory.GetFactoryAt(0)->GetType());

        QMDataInterface* pCreated = directory.CreateInterface(2);
        ASSERT_NE(nullptr, pCreated);
        EXPECT_EQ(2, pCreated->GetType());
        // The created interface belongs to the caller. It is deleted here so that iLive counts
        // just the factories below.
        delete pCreated;

        QMStringArray masks;
        directory.GetFileMasks(&masks);
        // The masks follow the directory's order: the inserted type 3, then types 1 and 2 as they
        // were added.
        EXPECT_EQ((std::vector<std::wstring>{L"*m.a", L"*.a", L"*a"}), Texts(masks));
        QMStringArray descriptions;
        directory.GetFileDescriptions(&descriptions);
        EXPECT_EQ(std::wstring(L"files .a"), Texts(descriptions)[1]);
        EXPECT_EQ(3, iLive);
    }
    // The directory's destructor deleted its three factories.
    EXPECT_EQ(0, iLive);
}

TEST(QMODataInterface, TheDirectoryOwnsOneFactoryPerType)
{
    int iLive = 0;
    int iOwner = 0;
    QMDataInterfaceDirectory directory(&iOwner);
    EXPECT_TRUE(directory.AddFactory(new SuffixInterface(1, L".a", &iLive)));
    // Lives on the stack, so the directory must not keep or delete it. A refused factory stays
    // with its caller.
    SuffixInterface duplicate(1, L".b", &iLive);
    EXPECT_FALSE(directory.AddFactory(&duplicate));
    EXPECT_FALSE(directory.InsertFactory(&duplicate));
    EXPECT_EQ(1, directory.GetNumFactories());
    EXPECT_NE(&duplicate, directory.GetFactory(1));
    EXPECT_EQ(nullptr, directory.GetFactory(2));

    EXPECT_FALSE(directory.RemoveFactory(2));
    // The failed removal changed nothing: the factory of type 1 and the local duplicate are alive.
    EXPECT_EQ(2, iLive);
    EXPECT_TRUE(directory.RemoveFactory(1));
    // Removal deletes the factory, which leaves just the duplicate.
    EXPECT_EQ(1, iLive);
    EXPECT_EQ(0, directory.GetNumFactories());

    // Both factories have the same suffix. Only the type has to be unique.
    directory.AddFactory(new SuffixInterface(5, L".a", &iLive));
    directory.AddFactory(new SuffixInterface(6, L".a", &iLive));
    EXPECT_TRUE(directory.RemoveAllFactories());
    EXPECT_EQ(1, iLive);

    qdltest::ExpectAsserts asserts;
    EXPECT_FALSE(directory.AddFactory(nullptr));
    EXPECT_TRUE(asserts.saw("pInterfaceFactory"));
    // The directory is empty at this point, so index 0 is out of range and gives null.
    EXPECT_EQ(nullptr, directory.GetFactoryAt(0));
    directory.GetFileMasks(nullptr);
    EXPECT_TRUE(asserts.saw("pasFileMasks"));
    directory.GetFileDescriptions(nullptr);
    EXPECT_TRUE(asserts.saw("pasFileDescriptions"));
    // Declared after the assert collector, so it is also destroyed before it.
    QMDataInterfaceDirectory orphan(nullptr);
    EXPECT_TRUE(asserts.saw("pParentDataManager"));
}

} // namespace test_QMODataInterface
