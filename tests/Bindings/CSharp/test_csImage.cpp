// The Image exports: one reference per new_ and delete_, pixels through the caller's
// buffers, and sizes that reach the core as given.
#include "CsTestSupport.h"

#include "csImage.h"
#include "csRefCountedObject.h"

#include "zekPtrRef.h"

#include <vector>

namespace test_csImage {

using namespace cstest;

namespace {

class CsImageTest : public CsTest {};

// A 2 x 1 image: one opaque red pixel and one half-transparent blue one.
const unsigned char imageRgba[8] = {255, 0, 0, 255, 0, 0, 255, 128};

TEST_F(CsImageTest, EachNewImageHoldsOneReference)
{
    zek::Image* image = CS_CORE(new_Image__SWIG_0)();
    zek::RefCountedObject* counted = CS_CORE(Image_SWIGUpcast)(image);
    EXPECT_EQ(static_cast<void*>(counted), static_cast<void*>(image));
    EXPECT_EQ(CS_CORE(RefCountedObject_refCount)(counted), 1);
    CS_CORE(Image_setFromRgba)(image, imageRgba, 2, 1);

    // The copy is separate, with a reference of its own.
    zek::Image* copy = CS_CORE(new_Image__SWIG_1)(image);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, image);
    EXPECT_EQ(CS_CORE(RefCountedObject_refCount)(CS_CORE(Image_SWIGUpcast)(copy)), 1);
    CS_CORE(delete_Image)(copy);
    EXPECT_EQ(CS_CORE(RefCountedObject_refCount)(counted), 1);
    EXPECT_EQ(CS_CORE(Image_Width_get)(image), 2u);

    // Another holder keeps the image past the proxy's delete_.
    {
        const zek::PtrRef<zek::Image> holder(image);
        CS_CORE(delete_Image)(image);
        EXPECT_EQ(holder->refCount(), 1);
        EXPECT_EQ(CS_CORE(Image_Height_get)(image), 1u);
    }
    CS_CORE(delete_Image)(nullptr);
    EXPECT_EQ(CS_CORE(new_Image__SWIG_1)(nullptr), nullptr);
    EXPECT_EQ(takeReports(), std::vector<Report>{argumentNull("zek::Image const & type is null")});
}

TEST_F(CsImageTest, PixelsInAndOut)
{
    zek::Image* image = CS_CORE(new_Image__SWIG_0)();
    EXPECT_EQ(CS_CORE(Image_ByteCount_get)(image), 0u);
    const unsigned int version = CS_CORE(Image_Version_get)(image);
    CS_CORE(Image_setFromRgba)(image, imageRgba, 2, 1);
    EXPECT_NE(CS_CORE(Image_Version_get)(image), version);
    EXPECT_EQ(CS_CORE(Image_ByteCount_get)(image), 8u);
    EXPECT_EQ(CS_CORE(Image_HasTransparentPixels_get)(image), 1u);

    std::vector<unsigned char> rgba(8, 7);
    CS_CORE(Image_getAsRgba)(image, rgba.data(), 8);
    EXPECT_EQ(rgba, std::vector<unsigned char>(imageRgba, imageRgba + 8));
    std::vector<unsigned char> rgb(6, 7);
    CS_CORE(Image_getAsRgb)(image, rgb.data(), 6);
    EXPECT_EQ(rgb, (std::vector<unsigned char>{255, 0, 0, 0, 0, 255}));

    // The largest size arrives whole (not as a negative or sign-extended value).
    std::vector<unsigned char> big(6, 7);
    CS_CORE(Image_getAsRgb)(image, big.data(), 4294967295u);
    EXPECT_EQ(big, rgb);

    // Too small a size: the core reports it and writes nothing.
    std::vector<unsigned char> small(8, 7);
    CS_CORE(Image_getAsRgba)(image, small.data(), 7);
    EXPECT_TRUE(oneCoreAssert("byteCount >= needed"));
    EXPECT_EQ(small, std::vector<unsigned char>(8, 7));

    // The set forms take width x height pixels; RGB pixels are opaque.
    CS_CORE(Image_setFromRgb)(image, rgb.data(), 1, 2);
    EXPECT_EQ(CS_CORE(Image_Width_get)(image), 1u);
    EXPECT_EQ(CS_CORE(Image_Height_get)(image), 2u);
    EXPECT_EQ(CS_CORE(Image_HasTransparentPixels_get)(image), 0u);
    // A null buffer for pixels is reported and the image stays as it was.
    CS_CORE(Image_setFromRgba)(image, nullptr, 4, 4);
    EXPECT_TRUE(oneCoreAssert("data || pixels == 0"));
    EXPECT_EQ(CS_CORE(Image_Height_get)(image), 2u);

    CS_CORE(Image_clear)(image);
    EXPECT_EQ(CS_CORE(Image_Width_get)(image), 0u);
    EXPECT_EQ(CS_CORE(Image_ByteCount_get)(image), 0u);
    CS_CORE(delete_Image)(image);
    EXPECT_TRUE(takeReports().empty());
}

} // namespace

} // namespace test_csImage
