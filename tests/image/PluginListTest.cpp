// Tests of the plug-in host: discovery in a folder, lookups, the head block and unloading order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/ScratchFolder.h"
#include "image/PluginList.h"
#include "platform/Files.h"

namespace {

// Copies a fixture plug-in built beside the tests into a folder under a name of its own.
void CopyFixture(const ScratchFolder& folder, const char* fixture, const std::string& name)
{
    std::filesystem::copy_file(ProgramDirectory() + "fixture-plugins/" + fixture, folder.path + name);
}

template <typename Function>
Function Bind(const CSpiPluginList* plugin, const char* name)
{
    return reinterpret_cast<Function>(FindEntryPoint(plugin->module, name));
}

int32_t Calls(const CSpiPluginList* plugin)
{
    return Bind<int32_t (*)()>(plugin, "FixtureCalls")();
}

std::vector<uint8_t> BmpHead()
{
    std::vector<uint8_t> head(SPI_HEAD_BLOCK_SIZE, 0);
    head[0] = 'B';
    head[1] = 'M';
    return head;
}

}  // namespace

// StartServices, called by each test program's main as by the game's, scans the program's own
// directory, so the BMP plug-in is in the global list.
TEST(PluginListTest, ProgramDirectoryHoldsDibreader)
{
    bool found = false;
    for (CSpiPluginList* plugin = g_pluginList.next.get(); plugin; plugin = plugin->next.get()) {
        found = found || plugin->path == ProgramDirectory() + "dibreader.spi";
        EXPECT_TRUE(plugin->isSupported && plugin->getPicture);
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(g_pluginList.module, nullptr);
}

// Libraries without IsSupported, files that do not load and names without ".spi" are skipped.
TEST(PluginListTest, UnusableLibrariesAreSkipped)
{
    ScratchFolder folder;
    CopyFixture(folder, "incomplete.spi", "incomplete.spi");
    CopyFixture(folder, "recording.spi", "recording.so");
    folder.Write("text.spi", {'n', 'o', 't', ' ', 'a', ' ', 'l', 'i', 'b'});
    CSpiPluginList list(folder.path);
    EXPECT_EQ(list.next, nullptr);
    std::vector<uint8_t> head = BmpHead();
    EXPECT_EQ(list.FindForFile("a.bmp", head.data()), nullptr);
}

// When two plug-ins accept a picture, the one first in name order takes it, whatever order the
// folder lists them in, and the second is not asked; the chain keeps that order with its back links.
TEST(PluginListTest, FirstInNameOrderWins)
{
    ScratchFolder folder;
    CopyFixture(folder, "recording.spi", "two.spi");
    CopyFixture(folder, "recording.spi", "one.spi");
    ASSERT_EQ(ListFolder(folder.path, ".spi").size(), 2u);
    CSpiPluginList list;
    list.Discover(folder.path.substr(0, folder.path.size() - 1));  // a folder without the final '/'
    ASSERT_NE(list.next, nullptr);
    CSpiPluginList* first = list.next.get();
    ASSERT_NE(first->next, nullptr);
    CSpiPluginList* second = first->next.get();
    EXPECT_EQ(first->path, folder.path + "one.spi");
    EXPECT_EQ(second->path, folder.path + "two.spi");
    EXPECT_EQ(first->prev, &list);
    EXPECT_EQ(second->prev, first);
    EXPECT_EQ(second->next, nullptr);
    EXPECT_EQ(first->getPictureInfo, nullptr);

    std::vector<uint8_t> head = BmpHead();
    EXPECT_EQ(list.FindForFile("a.bmp", head.data()), first);
    EXPECT_EQ(Calls(first), 1);
    EXPECT_EQ(Calls(second), 0);
    head[0] = 'X';
    EXPECT_EQ(list.FindForFile("a.bmp", head.data()), nullptr);
    EXPECT_EQ(Calls(second), 1);
}

// FindForMemory offers a zero-filled 2,048-byte block with the payload's first bytes, and a name
// without '.' is refused before any plug-in is asked.
TEST(PluginListTest, FindForMemoryBuildsTheHeadBlock)
{
    ScratchFolder folder;
    CopyFixture(folder, "recording.spi", "recording.spi");
    CSpiPluginList list(folder.path);
    ASSERT_NE(list.next, nullptr);
    CSpiPluginList* plugin = list.next.get();
    auto lastHead = Bind<const uint8_t* (*)()>(plugin, "FixtureLastHead");

    struct Case {
        size_t length;
        size_t copied;
    } cases[] = {{100, 100}, {2048, 2048}, {5000, 2048}};
    for (const Case& c : cases) {
        std::vector<uint8_t> payload(c.length, 0xA5);
        payload[0] = 'B';
        payload[1] = 'M';
        ASSERT_EQ(list.FindForMemory("x.bmp", payload.data(), static_cast<int32_t>(c.length)), plugin) << c.length;
        const uint8_t* head = lastHead();
        EXPECT_TRUE(std::equal(head, head + c.copied, payload.begin())) << c.length;
        EXPECT_TRUE(std::all_of(head + c.copied, head + SPI_HEAD_BLOCK_SIZE, [](uint8_t b) { return b == 0; }))
            << c.length;
    }

    int32_t before = Calls(plugin);
    std::vector<uint8_t> payload = BmpHead();
    EXPECT_EQ(list.FindForMemory("nodot", payload.data(), 100), nullptr);
    EXPECT_EQ(Calls(plugin), before);
}

// Destroying the head unloads the plug-ins first to last.
TEST(PluginListTest, UnloadsInListOrder)
{
    ScratchFolder folder;
    CopyFixture(folder, "recording.spi", "a.spi");
    CopyFixture(folder, "recording.spi", "b.spi");
    CopyFixture(folder, "recording.spi", "c.spi");
    // Static, so that a plug-in unloaded late still writes into live memory; cleared, so that a
    // repeated run starts from an empty log.
    static char log[8];
    std::memset(log, 0, sizeof(log));
    std::string expected;
    {
        CSpiPluginList list(folder.path);
        char tag = '1';
        for (CSpiPluginList* plugin = list.next.get(); plugin; plugin = plugin->next.get(), ++tag) {
            Bind<void (*)(char*, char)>(plugin, "FixtureLogUnload")(log, tag);
            expected += tag;
        }
        ASSERT_EQ(expected.size(), 3u);
    }
    EXPECT_EQ(std::string(log), expected);
}

// The host learns which kinds of file the plug-ins read from their information texts; an
// extension matches whatever its case, and only the part after the last '.' counts.
TEST(PluginListTest, PatternsComeFromThePluginsTexts)
{
    std::vector<std::string> patterns = g_pluginList.Patterns();
    EXPECT_NE(std::find(patterns.begin(), patterns.end(), "*.bmp"), patterns.end());
    struct Case {
        const char* name;
        bool reads;
    };
    const Case cases[] = {{"photo.bmp", true}, {"PHOTO.BMP", true}, {"a.spi.bmp", true},
                          {"dibreader.spi", false}, {"evil.sh", false}, {"bmp", false},
                          {"x.bmp/evil", false}, {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(g_pluginList.ReadsExtension(c.name), c.reads) << c.name;
}

// Each plug-in is asked for its patterns once, when it is discovered: a name test asks none.
TEST(PluginListTest, PatternsAreKeptFromDiscovery)
{
    ScratchFolder folder;
    CopyFixture(folder, "recording.spi", "recording.spi");
    CSpiPluginList list(folder.path);
    ASSERT_TRUE(list.next);
    auto infoCalls = Bind<int32_t (*)()>(list.next.get(), "FixtureInfoCalls");
    int32_t asked = infoCalls();
    EXPECT_GT(asked, 0);
    EXPECT_EQ(list.Patterns(), std::vector<std::string>{"*.rec"});
    EXPECT_TRUE(list.ReadsExtension("photo.REC"));
    EXPECT_FALSE(list.ReadsExtension("photo.bmp"));
    EXPECT_EQ(infoCalls(), asked);
}
