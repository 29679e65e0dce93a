// Loading pictures from cipher files: the cipher branch of CDibImage::Load and fromCipher.
#include <gtest/gtest.h>

#include "KldFixtures.h"
#include "image/DibImage.h"
#include "image/Kld.h"
#include "platform/Random.h"

using namespace kldtest;

namespace {

// The image holds the picture MakeBmp(width, height) draws.
void ExpectPicture(const CDibImage& image, int width, int height)
{
    ASSERT_NE(image.section, nullptr);
    ASSERT_EQ(image.bitmap.bmWidth, width);
    ASSERT_EQ(image.bitmap.bmHeight, height);
    int stride = (3 * width + 3) & ~3;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint8_t* pixel = image.bits.get() + y * stride + 3 * x;
            EXPECT_EQ(pixel[0], x * 40 + 10) << x << "," << y;
            EXPECT_EQ(pixel[1], y * 40 + 20) << x << "," << y;
            EXPECT_EQ(pixel[2], 200) << x << "," << y;
        }
}

}  // namespace

// The payload is offered to the plug-ins under its stored name, whatever the cipher file's own
// name, and only paths holding ".kld" in any case are tried as cipher files.
TEST_F(CipherFileTest, CipherLoadChoosesThePlugInByTheStoredName)
{
    struct Case {
        std::string fileName;
        std::string storedName;
        bool loads;
    };
    const Case cases[] = {
        {"y.kld", "x.bmp", true},
        {"PHOTO.KLD", "x.bmp", true},
        {"photo.kld.bak", "x.bmp", true},
        {"y.kld", "x.dat", true},   // not dibreader's name, but imgreader reads the bytes
        {"y.kld", "xbmp", false},   // a name without '.' reaches no plug-in
        {"y.bin", "x.bmp", false},  // not tried as a cipher file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName + " holding " + c.storedName);
        ASSERT_TRUE(WriteBytes(InScratch(c.fileName), MakeCipherFile(c.storedName, MakeBmp(3, 2))));
        CDibImage image;
        CDibSection* section = image.Load(InScratch(c.fileName).c_str());
        EXPECT_EQ(section != nullptr, c.loads);
        EXPECT_EQ(image.fromCipher, c.loads);
        if (c.loads)
            ExpectPicture(image, 3, 2);
        else
            EXPECT_EQ(image.section, nullptr);
    }
}

// Files that are no valid cipher files never load: an empty wrapped picture, a short file, the
// wrong magic or version; the browser still lists a ".kld" file by its name alone.
TEST_F(CipherFileTest, InvalidCipherFilesDoNotLoad)
{
    ASSERT_TRUE(WriteBytes(InScratch("empty.bmp"), {}));
    ASSERT_EQ(KldWrite(InScratch("empty.bmp"), InScratch("empty.kld"), 4, 3), KldWriteResult::Written);
    ASSERT_EQ(ReadBytes(InScratch("empty.kld")).size(), kKldHeaderSize);
    std::vector<uint8_t> shortFile = MakeCipherFile("x.bmp", MakeBmp(3, 2));
    shortFile.resize(275);
    std::vector<uint8_t> wrongMagic = MakeCipherFile("x.bmp", MakeBmp(3, 2));
    wrongMagic[0] = 'k';
    ASSERT_TRUE(WriteBytes(InScratch("short.kld"), shortFile));
    ASSERT_TRUE(WriteBytes(InScratch("magic.kld"), wrongMagic));
    ASSERT_TRUE(WriteBytes(InScratch("version2.kld"), MakeCipherFile("x.bmp", MakeBmp(3, 2), 2)));
    for (const char* name : {"empty.kld", "short.kld", "magic.kld", "version2.kld"}) {
        SCOPED_TRACE(name);
        CDibImage image;
        EXPECT_EQ(image.Load(InScratch(name).c_str()), nullptr);
        EXPECT_EQ(image.section, nullptr);
        EXPECT_FALSE(image.fromCipher);
    }
    EXPECT_NE(IsPictureFile(InScratch("version2.kld").c_str()), 0);
}

// fromCipher is set by a cipher load, cleared by a following plain load, and left clear by a
// cipher load whose payload does not decode.
TEST_F(CipherFileTest, FromCipherFollowsTheLastLoad)
{
    ASSERT_TRUE(WriteBytes(InScratch("plain.bmp"), MakeBmp(2, 3)));
    ASSERT_TRUE(WriteBytes(InScratch("good.kld"), MakeCipherFile("x.bmp", MakeBmp(3, 2))));
    ASSERT_TRUE(WriteBytes(InScratch("bad.kld"), MakeCipherFile("x.bmp", {'B', 'M', 'n', 'o', 't'})));
    CDibImage image;
    ASSERT_NE(image.Load(InScratch("good.kld").c_str()), nullptr);
    EXPECT_TRUE(image.fromCipher);
    ASSERT_NE(image.Load(InScratch("plain.bmp").c_str()), nullptr);
    EXPECT_FALSE(image.fromCipher);
    ExpectPicture(image, 2, 3);
    ASSERT_NE(image.Load(InScratch("good.kld").c_str()), nullptr);
    EXPECT_EQ(image.Load(InScratch("bad.kld").c_str()), nullptr);
    EXPECT_FALSE(image.fromCipher);
    EXPECT_EQ(image.section, nullptr);
}

// A loaded cipher picture leaves the shared random streams alone: loads run on the thumbnail thread.
TEST_F(CipherFileTest, CipherLoadLeavesTheSharedStreamsAlone)
{
    ASSERT_TRUE(WriteBytes(InScratch("good.kld"), MakeCipherFile("x.bmp", MakeBmp(3, 2))));
    SetStream(7, 0);
    CDibImage image;
    ASSERT_NE(image.Load(InScratch("good.kld").c_str()), nullptr);
    EXPECT_EQ(g_randomStreams[0], 7u);
}
