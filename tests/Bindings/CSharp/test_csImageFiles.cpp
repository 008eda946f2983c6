// The image store, StrImageMap and the image file exports: loads handed over with the
// count 0, borrowed images, refused arguments.
#include "CsTestSupport.h"

#include "csImage.h"
#include "csImageIo.h"
#include "csImageResources.h"
#include "csRefCountedObject.h"

#include <cstdio>
#include <string>
#include <vector>

namespace test_csImageFiles {

using namespace cstest;

namespace {

// Runs the exported image functions against real core objects and checks return values, reference
// counts and the errors they report. Three ownership styles meet here: a loaded image arrives with
// the count 0, an image made by newImage belongs to the test until delete_Image, and images looked
// up in a store or a map are only lent. Reports pile up until takeReports collects them, so each
// expected list must match the refused calls since the last collection, in call order.
class CsImageFilesTest : public CsTest {};

// The count export takes the counted base object, so the pointer goes through the upcast export
// first. Reading the count does not change it.
int refCount(zek::Image* image)
{
    return CS_CORE(RefCountedObject_refCount)(CS_CORE(Image_SWIGUpcast)(image));
}

// Makes an image one row high, with every byte 200. Four bytes go to each pixel, so width 3 hands
// over 12 bytes. The caller owns the result and must give it to delete_Image.
zek::Image* newImage(unsigned int width)
{
    zek::Image* image = CS_CORE(new_Image__SWIG_0)();
    const std::vector<unsigned char> rgba(size_t(width) * 4, 200);
    CS_CORE(Image_setFromRgba)(image, rgba.data(), width, 1);
    return image;
}

TEST_F(CsImageFilesTest, LoadsHandOverWithCountZero)
{
    zek::Image* image = newImage(3);
    const std::string png = testing::TempDir() + "cs_image_files.png";
    const std::string jpg = testing::TempDir() + "cs_image_files.jpg";
    const OwnedStr pngPath = makeStr(std::u16string(png.begin(), png.end()).c_str());
    const OwnedStr jpgPath = makeStr(std::u16string(jpg.begin(), jpg.end()).c_str());
    // Both files must be written before the loop, because the loads read them back.
    EXPECT_EQ(CS_CORE(ImageIoPng_saveImage)(image, pngPath.get()), 1u);
    EXPECT_EQ(CS_CORE(ImageIoJpeg_saveImage)(image, jpgPath.get()), 1u);

    // Both loads run while the list is built, before the first pass through the body.
    for (zek::Image* loaded :
         {CS_CORE(ImageIoPng_loadImage)(pngPath.get()), CS_CORE(ImageIoJpeg_loadImage)(jpgPath.get())}) {
        ASSERT_NE(loaded, nullptr);
        // With the count 0 nobody owns the image yet. The addRef below makes it 1 and the release
        // brings it back to 0, which ends the image, so no delete_Image follows for loaded images.
        EXPECT_EQ(refCount(loaded), 0);
        // The receiver takes its reference at once and gives it back when done.
        CS_CORE(RefCountedObject_addRef)(CS_CORE(Image_SWIGUpcast)(loaded));
        EXPECT_EQ(CS_CORE(Image_Width_get)(loaded), 3u);
        CS_CORE(RefCountedObject_release)(CS_CORE(Image_SWIGUpcast)(loaded));
    }
    // A file that cannot be read: null, nothing reported.
    const OwnedStr missing = makeStr(u"/no/such/file.png");
    EXPECT_EQ(CS_CORE(ImageIoPng_loadImage)(missing.get()), nullptr);
    EXPECT_EQ(CS_CORE(ImageIoJpeg_loadImage)(missing.get()), nullptr);
    EXPECT_TRUE(takeReports().empty());
    std::remove(png.c_str());
    std::remove(jpg.c_str());
    CS_CORE(delete_Image)(image);
}

TEST_F(CsImageFilesTest, RefusedArgumentsInOrder)
{
    zek::Image* image = newImage(1);
    const OwnedStr path = makeStr(u"unused.png");
    // Both arguments are null but only the image is reported: arguments are checked in order and
    // the first null ends the call.
    EXPECT_EQ(CS_CORE(ImageIoJpeg_saveImage)(nullptr, nullptr), 0u);
    EXPECT_EQ(CS_CORE(ImageIoPng_saveImage)(image, nullptr), 0u);
    EXPECT_EQ(CS_CORE(ImageIoPng_loadImage)(nullptr), nullptr);
    EXPECT_EQ(CS_CORE(ImageIoJpeg_loadImage)(nullptr), nullptr);
    const Report str = argumentNull("zek::Str const & type is null");
    // One report for each of the four calls above, in the order they were made.
    EXPECT_EQ(takeReports(), (std::vector<Report>{argumentNull("zek::Image const & type is null"), str, str, str}));
    // Deleting null is accepted and does nothing, as with delete in C++.
    CS_CORE(delete_ImageIoPng)(nullptr);
    CS_CORE(delete_ImageIoJpeg)(nullptr);
    CS_CORE(delete_Image)(image);
}

TEST_F(CsImageFilesTest, StoreLendsItsImages)
{
    zek::ImageResources* store = CS_CORE(new_ImageResources)();
    EXPECT_EQ(CS_CORE(RefCountedObject_refCount)(CS_CORE(ImageResources_SWIGUpcast)(store)), 1);
    zek::Image* logo = newImage(2);
    zek::Image* icon = newImage(1);
    const OwnedStr logoName = makeStr(u"logo");
    const OwnedStr iconName = makeStr(u"icon");
    CS_CORE(ImageResources_addImageResource)(store, logoName.get(), logo);
    CS_CORE(ImageResources_addImageResource)(store, iconName.get(), icon);
    // One reference belongs to the test and one to the store.
    EXPECT_EQ(refCount(logo), 2);
    EXPECT_EQ(CS_CORE(ImageResources_imageResource)(store, logoName.get()), logo);
    // Still 2, so the lookup added no reference and its result must not be released by the caller.
    EXPECT_EQ(refCount(logo), 2);
    const OwnedStr other = makeStr(u"other");
    // An unknown name gives null without a report; the list checked below holds only the two calls
    // with a null name.
    EXPECT_EQ(CS_CORE(ImageResources_imageResource)(store, other.get()), nullptr);
    CS_CORE(ImageResources_addImageResource)(store, nullptr, logo);
    EXPECT_EQ(CS_CORE(ImageResources_imageResource)(store, nullptr), nullptr);
    const Report str = argumentNull("zek::Str const & type is null");
    EXPECT_EQ(takeReports(), (std::vector<Report>{str, str}));

    // Each call a new map of borrowed images; deleting it leaves store and images.
    CsStrImageMap* all = CS_CORE(ImageResources_allImageResources)(store);
    CsStrImageMap* again = CS_CORE(ImageResources_allImageResources)(store);
    EXPECT_NE(all, again);
    CS_CORE(delete_StrImageMap)(again);
    ASSERT_EQ(CS_CORE(StrImageMap_size)(all), 2u);
    // The map holds the very pointer that was stored, not a copy of the image.
    EXPECT_EQ(CS_CORE(StrImageMap_getitem)(all, logoName.get()), logo);
    CsStrImageMapIterator* it = CS_CORE(StrImageMap_create_iterator_begin)(all);
    // Keys come in sorted order, so icon is first although logo was added first.
    EXPECT_EQ(utf8(CS_CORE(StrImageMap_get_next_key)(all, it)), "icon");
    EXPECT_EQ(utf8(CS_CORE(StrImageMap_get_next_key)(all, it)), "logo");
    // Stepping past the last key gives null and reports the iterator as out of range, so a caller
    // has to stop after size steps.
    EXPECT_EQ(CS_CORE(StrImageMap_get_next_key)(all, it), nullptr);
    EXPECT_EQ(takeReports(), std::vector<Report>{outOfRange("iterator")});
    // The iterator goes before the map it walks.
    CS_CORE(StrImageMap_destroy_iterator)(all, it);
    CS_CORE(delete_StrImageMap)(all);
    EXPECT_EQ(refCount(logo), 2);
    EXPECT_EQ(CS_CORE(ImageResources_imageResource)(store, iconName.get()), icon);

    // Null removes the name and gives the store's reference back.
    CS_CORE(ImageResources_addImageResource)(store, logoName.get(), nullptr);
    // The store's reference is gone, from 2 to 1, and the test's own keeps logo alive.
    EXPECT_EQ(refCount(logo), 1);
    CS_CORE(delete_ImageResources)(store);
    // Deleting the store drops its reference to icon, from 2 to 1, so the images can outlive the
    // store.
    EXPECT_EQ(refCount(icon), 1);
    CS_CORE(delete_Image)(logo);
    CS_CORE(delete_Image)(icon);
}

TEST_F(CsImageFilesTest, StrImageMapKeepsPointersAsGiven)
{
    zek::Image* image = newImage(1);
    CsStrImageMap* map = CS_CORE(new_StrImageMap__SWIG_0)();
    const OwnedStr a = makeStr(u"a");
    const OwnedStr b = makeStr(u"b");
    CS_CORE(StrImageMap_Add)(map, a.get(), image);
    CS_CORE(StrImageMap_Add)(map, a.get(), nullptr);  // present: refused, old value kept
    // A null value is stored like any other, so the key b exists from here on.
    CS_CORE(StrImageMap_setitem)(map, b.get(), nullptr);
    EXPECT_EQ(CS_CORE(StrImageMap_getitem)(map, a.get()), image);
    EXPECT_EQ(CS_CORE(StrImageMap_getitem)(map, b.get()), nullptr);
    // Null from getitem does not prove that a key is missing. ContainsKey tells the two cases
    // apart.
    EXPECT_EQ(CS_CORE(StrImageMap_ContainsKey)(map, b.get()), 1u);
    EXPECT_EQ(refCount(image), 1);  // borrowed: no reference taken

    CsStrImageMap* copy = CS_CORE(new_StrImageMap__SWIG_1)(map);
    // The result says whether an entry was removed: 1 the first time, 0 once it is gone, with no
    // report either time.
    EXPECT_EQ(CS_CORE(StrImageMap_Remove)(map, a.get()), 1u);
    EXPECT_EQ(CS_CORE(StrImageMap_Remove)(map, a.get()), 0u);
    // The copy has its own entries, so removing a from the first map leaves it in the copy, with
    // the same image pointer.
    EXPECT_EQ(CS_CORE(StrImageMap_getitem)(copy, a.get()), image);
    CS_CORE(StrImageMap_Clear)(map);
    EXPECT_EQ(CS_CORE(StrImageMap_empty)(map), 1u);
    // A missing key gives null like the stored null above, but this time with a report.
    EXPECT_EQ(CS_CORE(StrImageMap_getitem)(map, a.get()), nullptr);
    EXPECT_EQ(CS_CORE(StrImageMap_getitem)(map, nullptr), nullptr);
    EXPECT_EQ(CS_CORE(new_StrImageMap__SWIG_1)(nullptr), nullptr);
    // In call order: the second Add of a, the lookup after Clear, the null key and the null map to
    // copy.
    EXPECT_EQ(takeReports(),
              (std::vector<Report>{outOfRange("key already exists"), outOfRange("key not found"),
                                   argumentNull("std::map< zek::Str,zek::Image const * >::key_type const & type is null"),
                                   argumentNull("std::map< zek::Str,zek::Image const *,std::less< zek::Str > > const & "
                                                "type is null")}));
    CS_CORE(delete_StrImageMap)(copy);
    CS_CORE(delete_StrImageMap)(map);
    CS_CORE(delete_StrImageMap)(nullptr);
    // The maps took no reference, so the image is still the test's to delete.
    CS_CORE(delete_Image)(image);
}

} // namespace

} // namespace test_csImageFiles
