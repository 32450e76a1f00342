/*
 * Runs the header check over a real AIFF file and over copies of it with one thing spoilt in each:
 * a count, a length, an offset or the file's end. Every case carries its own bytes and the verdict
 * expected for them, and one loop at the end judges them all.
 */
#include "SoundFiles.h"

#include "platform/game/SoundFileCheck.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

std::vector<uint8_t> realAiff()
{
    std::ifstream file(soundsBesideExecutable() + "/shipImpact.aiff", std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
}

// Writes the most significant byte first, as AIFF does: 0x7ffffff0 becomes 7f ff ff f0. The four
// bytes from at must already exist.
void putBigEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// Offsets in a file as the synthesiser writes it: FORM header, then COMM, then SSND.
constexpr size_t kCommFrames = 22;
// SSND starts at 38 with its four-letter name, so its length is at 42 and its data offset at 46.
constexpr size_t kSsndLength = 42;
constexpr size_t kSsndOffset = 46;

TEST(SoundFileCheck, AiffHeaders_AcceptedOnlyWhenTheDataIsThere)
{
    const std::vector<uint8_t> good = realAiff();
    // An unreadable file gives an empty vector and stops here, before the patches below write as
    // far as byte 49.
    ASSERT_GT(good.size(), 100u);

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        bool accepted;
    };
    std::vector<Case> cases;
    cases.push_back({"as written", good, true});
    cases.push_back({"a WAV or other kind, for the mixer to judge",
                     {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'},
                     true});

    Case moreFrames{"COMM announces more frames than SSND holds", good, false};
    putBigEndian(moreFrames.bytes, kCommFrames, 0x7ffffff0);
    cases.push_back(moreFrames);

    Case cut{"cut short inside SSND", good, false};
    cut.bytes.resize(good.size() / 2);
    cases.push_back(cut);

    Case longChunk{"SSND runs past the end of the file", good, false};
    putBigEndian(longChunk.bytes, kSsndLength, 0xfffffff0);
    cases.push_back(longChunk);

    Case farOffset{"SSND data offset past its chunk", good, false};
    putBigEndian(farOffset.bytes, kSsndOffset, 0xfffffff0);
    cases.push_back(farOffset);

    Case noData{"no SSND chunk", good, false};
    // 38 bytes are the 12 of the FORM header and the 26 of COMM, so the file ends where SSND would
    // begin.
    noData.bytes.resize(38);
    cases.push_back(noData);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(soundFileHoldsWhatItAnnounces(c.bytes.data(), c.bytes.size()), c.accepted);
    }
}

} // namespace
