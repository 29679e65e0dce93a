// Writing, scrambling and restoring cipher files.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "KldFixtures.h"
#include "image/Kld.h"
#include "platform/Random.h"

using namespace kldtest;

namespace {

uint32_t AdvanceKeystream(uint32_t state, size_t steps)
{
    for (size_t i = 0; i < steps; ++i)
        state = state * 1566083941u + 1u;
    return state;
}

std::set<std::string> FolderEntries(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

}  // namespace

// An empty picture file gives a bare 276-byte header, and stream 0 is left at the seed.
TEST_F(CipherFileTest, EmptyPictureGivesBareHeader)
{
    ASSERT_TRUE(WriteBytes(InScratch("empty.bmp"), {}));
    SetStream(7, 0);
    EXPECT_EQ(KldWrite(InScratch("empty.bmp"), InScratch("empty.kld"), 8, 6), KldWriteResult::Written);
    EXPECT_EQ(ReadBytes(InScratch("empty.kld")), MakeCipherFile("empty.bmp", {}, 1, 8, 6));
    EXPECT_EQ(g_randomStreams[0], KLD_SEED);
}

// The written file matches the hand-built layout, and two grids change only bytes 8 to 15.
TEST_F(CipherFileTest, GridsChangeOnlyTheirBytes)
{
    std::vector<uint8_t> picture = MakeBmp(5, 4);
    ASSERT_TRUE(WriteBytes(InScratch("sea.bmp"), picture));
    ASSERT_EQ(KldWrite(InScratch("sea.bmp"), InScratch("small.kld"), 4, 3), KldWriteResult::Written);
    ASSERT_EQ(KldWrite(InScratch("sea.bmp"), InScratch("large.kld"), 80, 60), KldWriteResult::Written);
    std::vector<uint8_t> small = ReadBytes(InScratch("small.kld"));
    std::vector<uint8_t> large = ReadBytes(InScratch("large.kld"));
    EXPECT_EQ(small, MakeCipherFile("sea.bmp", picture, 1, 4, 3));
    ASSERT_EQ(small.size(), large.size());
    for (size_t i = 0; i < small.size(); ++i) {
        if (i < 8 || i >= 16) {
            EXPECT_EQ(small[i], large[i]) << "byte " << i;
        }
    }
    EXPECT_NE(std::vector<uint8_t>(small.begin() + 8, small.begin() + 16),
              std::vector<uint8_t>(large.begin() + 8, large.begin() + 16));
}

// The keystream starts one step after the seed, and scrambling twice gives the plain bytes back.
TEST(Kld, ScramblingTwiceRestoresThePlainBytes)
{
    std::vector<uint8_t> plain(1000);
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint8_t> bytes = plain;
    uint32_t state = KLD_SEED;
    KldScramble(bytes.data(), bytes.size(), state);
    EXPECT_EQ(state, AdvanceKeystream(KLD_SEED, bytes.size()));
    EXPECT_EQ(bytes[0] ^ plain[0], AdvanceKeystream(KLD_SEED, 1) & 0xFF);
    EXPECT_NE(bytes, plain);
    state = KLD_SEED;
    KldScramble(bytes.data(), bytes.size(), state);
    EXPECT_EQ(bytes, plain);
}

// Decoding in memory gives the header and the plain payload, with the shared streams untouched;
// a refused header leaves every byte as it was.
TEST(Kld, DecodingInMemoryGivesHeaderAndPlainPayload)
{
    std::vector<uint8_t> picture = kldtest::MakeBmp(3, 2);
    std::vector<uint8_t> file = MakeCipherFile("sea.bmp", picture, 1, 8, 6);
    SetStream(7, 0);
    KldHeader header;
    ASSERT_TRUE(KldDecode(file.data(), file.size(), header));
    EXPECT_EQ(header.sourceName, "sea.bmp");
    EXPECT_EQ(header.columns, 8);
    EXPECT_EQ(header.rows, 6);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + kKldHeaderSize, file.end()), picture);
    EXPECT_EQ(g_randomStreams[0], 7u);

    for (std::vector<uint8_t> refused : {MakeCipherFile("sea.bmp", picture, 2), std::vector<uint8_t>(100, 'K')}) {
        std::vector<uint8_t> before = refused;
        EXPECT_FALSE(KldDecode(refused.data(), refused.size(), header));
        EXPECT_EQ(refused, before);
    }
}

// The stored name is the file name after the last '/' or '\' with A-Z lowered and every other byte
// kept, in a zero-filled block.
TEST_F(CipherFileTest, StoredNameIsTheLoweredFileName)
{
    struct Case {
        std::string fileName;
        std::string stored;
    };
    const Case cases[] = {
        {"PHOTO.JPG", "photo.jpg"},
        {"C:\\Pics\\PHOTO.JPG", "photo.jpg"},  // one file name on this system, with backslashes
        {"@AZ[`az{.Bmp", "@az[`az{.bmp"},     // the neighbours of A-Z stay as they are
        {"\xC3\x84rger.BMP", "\xC3\x84rger.bmp"},  // a UTF-8 capital keeps its bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        ASSERT_TRUE(WriteBytes(InScratch(c.fileName), {1, 2, 3}));
        ASSERT_EQ(KldWrite(InScratch(c.fileName), InScratch("out.kld"), 4, 3), KldWriteResult::Written);
        std::vector<uint8_t> file = ReadBytes(InScratch("out.kld"));
        ASSERT_EQ(file.size(), 279u);
        std::vector<uint8_t> block(260, 0);
        std::copy(c.stored.begin(), c.stored.end(), block.begin());
        EXPECT_EQ(std::vector<uint8_t>(file.begin() + 16, file.begin() + 276), block);
    }
}

// A name that cannot be stored with its NUL, or could not be restored, is refused before anything
// is read or written; the longest name the file system allows is stored, and written to as well.
TEST_F(CipherFileTest, UnusableNamesAreRefused)
{
    const std::string refused[] = {InScratch(std::string(260, 'a')), scratch.path,
                                   InScratch("."), InScratch("..")};
    for (const std::string& source : refused) {
        SCOPED_TRACE(source);
        EXPECT_EQ(KldWrite(source, InScratch("out.kld"), 4, 3), KldWriteResult::NameUnusable);
        EXPECT_FALSE(std::filesystem::exists(InScratch("out.kld")));
    }
    std::string longest(255, 'b');
    ASSERT_TRUE(WriteBytes(InScratch(longest), {9}));
    EXPECT_EQ(KldWrite(InScratch(longest), InScratch("out.kld"), 4, 3), KldWriteResult::Written);
    EXPECT_EQ(ReadBytes(InScratch("out.kld")), MakeCipherFile(longest, {9}));
    std::string longestTarget = std::string(251, 'k') + ".kld";
    EXPECT_EQ(KldWrite(InScratch(longest), InScratch(longestTarget), 4, 3), KldWriteResult::Written);
    EXPECT_EQ(ReadBytes(InScratch(longestTarget)), MakeCipherFile(longest, {9}));
}

// A source that cannot be read or a target that cannot be written is reported, and leaves no
// target, no temporary file and any existing target untouched.
TEST_F(CipherFileTest, FailedWritesLeaveNoTarget)
{
    ASSERT_TRUE(WriteBytes(InScratch("pic.bmp"), MakeBmp(2, 2)));
    ASSERT_TRUE(WriteBytes(InScratch("old.kld"), {'o', 'l', 'd'}));
    std::filesystem::create_directory(InScratch("folder.bmp"));
    std::filesystem::create_directory(InScratch("folder.kld"));
    struct Case {
        std::string source;
        std::string target;
        KldWriteResult result;
    };
    const Case cases[] = {
        {InScratch("missing.bmp"), InScratch("new.kld"), KldWriteResult::SourceUnreadable},
        {InScratch("folder.bmp"), InScratch("new.kld"), KldWriteResult::SourceUnreadable},
        {InScratch("missing.bmp"), InScratch("old.kld"), KldWriteResult::SourceUnreadable},
        {InScratch("pic.bmp"), InScratch("no-such-folder/new.kld"), KldWriteResult::TargetUnwritable},
        {InScratch("pic.bmp"), InScratch("folder.kld"), KldWriteResult::TargetUnwritable},
    };
    std::set<std::string> before = FolderEntries(scratch.path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source + " -> " + c.target);
        EXPECT_EQ(KldWrite(c.source, c.target, 4, 3), c.result);
    }
    EXPECT_EQ(FolderEntries(scratch.path), before);
    EXPECT_EQ(ReadBytes(InScratch("old.kld")), (std::vector<uint8_t>{'o', 'l', 'd'}));
    EXPECT_TRUE(std::filesystem::is_directory(InScratch("folder.kld")));
}
