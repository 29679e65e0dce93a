// The host with both plug-ins: every format loads into a CDibImage and makes a thumbnail, the bytes
// decide and not the name, the browser's list and the file dialogs' filters offer the new kinds,
// cipher files of PNG and JPEG pictures load, and threads decode at once.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "../support/BmpWriter.h"
#include "../support/GifWriter.h"
#include "../support/ImagePixels.h"
#include "../support/ScratchFolder.h"
#include "Fixtures.h"
#include "image/DibImage.h"
#include "image/Kld.h"
#include "image/PictureFilter.h"
#include "image/PluginList.h"
#include "platform/Files.h"

using namespace imgtest;

namespace {

std::vector<uint32_t> Pixels(const QImage& image)
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            pixels.push_back(image.pixel(x, y) & 0xFFFFFF);
    return pixels;
}

std::vector<uint8_t> SmallGif()
{
    GifPicture gif;
    gif.screenWidth = 30;
    gif.screenHeight = 20;
    gif.palette = {0x000000, 0xFFFFFF, 0xC03020, 0x2040C0};
    GifFrame frame;
    frame.width = 30;
    frame.height = 20;
    for (int i = 0; i < 600; ++i)
        frame.indices.push_back(static_cast<uint8_t>(i / 7 % 4));
    gif.frames = {frame};
    return WriteGif(gif);
}

// A file of every new kind, under its usual name.
struct Picture {
    std::string name;
    std::vector<uint8_t> bytes;
    bool lossless;
};

std::vector<Picture> EveryKind(const QImage& picture)
{
    return {
        {"picture.png", Encode(picture, "png"), true},
        {"picture.jpg", Encode(picture, "jpeg"), false},
        {"picture.webp", Encode(picture, "webp", 100), true},
        {"picture.tif", Encode(picture, "tiff"), true},
        {"picture.gif", SmallGif(), true},
    };
}

}  // namespace

// The program's folder holds both plug-ins, chained in name order: BMP files go to dibreader first.
TEST(ImgreaderHostTest, PluginsInNameOrder)
{
    std::vector<std::string> paths;
    for (CSpiPluginList* plugin = g_pluginList.next.get(); plugin; plugin = plugin->next.get())
        paths.push_back(plugin->path);
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_EQ(paths[0], ProgramDirectory() + "dibreader.spi");
    EXPECT_EQ(paths[1], ProgramDirectory() + "imgreader.spi");
}

// Every kind is listed by the image browser, loads with its pixels, and makes a thumbnail: scaled
// to fit the 150 x 150 box and centred on it.
TEST(ImgreaderHostTest, EveryKindLoadsAndMakesAThumbnail)
{
    ScratchFolder folder;
    QImage picture = Pattern(30, 20);
    for (const Picture& kind : EveryKind(picture)) {
        SCOPED_TRACE(kind.name);
        std::string path = folder.Write(kind.name, kind.bytes);
        EXPECT_EQ(IsPictureFile(path.c_str()), 1);
        CDibImage image;
        ASSERT_NE(image.Load(path.c_str()), nullptr);
        ASSERT_EQ(image.bitmap.bmWidth, 30);
        ASSERT_EQ(image.bitmap.bmHeight, 20);
        if (kind.lossless && kind.name != "picture.gif") {
            EXPECT_EQ(Pixels(image), Pixels(picture));
        }
        ASSERT_NE(image.Scale(150, 100), nullptr);
        ASSERT_NE(image.CenterOnCanvas(150, 150, 0xFFFFFFFFu), nullptr);
        EXPECT_EQ(image.bitmap.bmWidth, 150);
        EXPECT_EQ(image.bitmap.bmHeight, 150);
        EXPECT_FALSE(image.fromCipher);
    }
}

// The bytes decide which plug-in decodes a file, not its name: a PNG named "logo.dat" or "x.bmp"
// loads; the browser lists only names of a kind a plug-in declares, and only when the bytes fit.
TEST(ImgreaderHostTest, BytesDecideNamesList)
{
    ScratchFolder folder;
    QImage picture = Pattern(12, 9);
    std::vector<uint8_t> png = Encode(picture, "png");
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool loads;
        int32_t listed;
    } cases[] = {
        {"logo.dat", png, true, 0},
        {"misnamed.bmp", png, true, 1},
        {"MISNAMED.JPG", png, true, 1},
        {"notes.png", {'n', 'o', 't', 'e', 's'}, false, 0},
        {"picture", png, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = folder.Write(c.name, c.bytes);
        CDibImage image;
        EXPECT_EQ(image.Load(path.c_str()) != nullptr, c.loads);
        if (c.loads) {
            EXPECT_EQ(Pixels(image), Pixels(picture));
        }
        EXPECT_EQ(IsPictureFile(path.c_str()), c.listed);
    }
}

// The file dialogs open on one entry with every kind the plug-ins declare, in plug-in order, each
// once, followed by their own entries; the new-puzzle dialog's also offers cipher files.
TEST(ImgreaderHostTest, FileDialogFilters)
{
    const std::string kinds = "*.bmp;*.png;*.jpg;*.jpeg;*.jpe;*.jfif;*.gif;*.webp;*.tif;*.tiff;*.dib";
    const std::string newPuzzle = "画像(*.bmp;*.jpg;*.kld;)|*.bmp; *.jpg; *.kld;|All Files (*.*)|*.*||";
    EXPECT_EQ(PictureFilter(newPuzzle, true),
              "すべての画像|" + kinds + ";*.kld|画像(*.bmp;*.jpg;*.kld;)|*.bmp; *.jpg; *.kld;|All Files (*.*)|*.*||");
    const std::string converter = "画像(*.bmp;*.jpg;)|*.bmp; *.jpg;|All Files (*.*)|*.*||";
    EXPECT_EQ(PictureFilter(converter, false),
              "すべての画像|" + kinds + "|画像(*.bmp;*.jpg;)|*.bmp; *.jpg;|All Files (*.*)|*.*||");
    EXPECT_EQ(PictureFilter("", false), "すべての画像|" + kinds + "||");
    for (const char* name : {"a.png", "a.JPEG", "a.webp", "a.tiff", "a.gif", "a.dib"})
        EXPECT_TRUE(g_pluginList.ReadsExtension(name)) << name;
}

// A cipher file made from a PNG or a JPEG loads like one made from a BMP, its picture decoded
// from the enciphered bytes.
TEST(ImgreaderHostTest, CipherFilesOfPngAndJpeg)
{
    ScratchFolder folder;
    QImage picture = Pattern(16, 12);
    for (const char* name : {"photo.png", "photo.jpg"}) {
        SCOPED_TRACE(name);
        std::string source = folder.Write(name, Encode(picture, std::strstr(name, "png") ? "png" : "jpeg"));
        std::string cipher = folder.path + "photo.kld";
        ASSERT_EQ(KldWrite(source, cipher, 8, 6), KldWriteResult::Written);
        CDibImage plain;
        CDibImage wrapped;
        ASSERT_NE(plain.Load(source.c_str()), nullptr);
        ASSERT_NE(wrapped.Load(cipher.c_str()), nullptr);
        EXPECT_TRUE(wrapped.fromCipher);
        EXPECT_EQ(Pixels(wrapped), Pixels(plain));
    }
}

// The thumbnail thread and the user-interface thread decode at the same time: pictures loaded by
// four threads at once equal those loaded one after another.
TEST(ImgreaderHostTest, ThreadsDecodeAtOnce)
{
    ScratchFolder folder;
    QImage picture = Pattern(64, 48);
    std::vector<std::string> paths;
    std::vector<std::vector<uint32_t>> expected;
    for (const Picture& kind : EveryKind(picture)) {
        paths.push_back(folder.Write(kind.name, kind.bytes));
        CDibImage image;
        ASSERT_NE(image.Load(paths.back().c_str()), nullptr);
        expected.push_back(Pixels(image));
    }
    std::vector<int> mismatches(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round)
                for (size_t i = 0; i < paths.size(); ++i) {
                    CDibImage image;
                    if (!image.Load(paths[(i + t) % paths.size()].c_str()) ||
                        Pixels(image) != expected[(i + t) % paths.size()])
                        ++mismatches[t];
                }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

// Asked for a picture reduced for a thumbnail box, the Qt plug-in decodes JPEG and PNG pictures
// reduced, keeping their shape, until the longer side meets the box (upright pictures alike); a
// smaller picture comes whole, a plain BMP comes whole from dibreader, and without the request a
// picture comes at its full size.
TEST(ImgreaderHostTest, ReducedForAThumbnail)
{
    ScratchFolder folder;
    BmpPicture bmp;
    bmp.width = 640;
    bmp.height = 480;
    bmp.pixel = [](int32_t x, int32_t y) { return static_cast<uint32_t>(x * 3 + y) & 0xFFFFFF; };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t reducedSide;
        int32_t width, height;
    };
    const Case cases[] = {
        {"wide.jpg", Encode(Pattern(1600, 1200), "jpeg"), 256, 256, 192},
        {"tall.png", Encode(Pattern(300, 1000), "png"), 256, 77, 256},
        {"small.jpg", Encode(Pattern(120, 90), "jpeg"), 256, 120, 90},
        {"whole.jpg", Encode(Pattern(1600, 1200), "jpeg"), 0, 1600, 1200},
        {"plain.bmp", WriteBmp(bmp), 256, 640, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = folder.Write(c.name, c.bytes);
        CDibImage image;
        ASSERT_NE(image.Load(path.c_str(), c.reducedSide), nullptr);
        EXPECT_EQ(image.bitmap.bmWidth, c.width);
        EXPECT_EQ(image.bitmap.bmHeight, c.height);
    }
}
