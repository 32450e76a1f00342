#include "SoundFiles.h"

#include "platform/game/SoundFileCheck.h"

#include <gtest/gtest.h>

#include <cmath>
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

void putLittleEndian(std::vector<uint8_t>& bytes, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The sample rate as AIFF keeps it, an 80-bit extended float.
void putExtended(std::vector<uint8_t>& bytes, size_t at, double value)
{
    int exponent = 0;
    double fraction = std::frexp(value, &exponent);
    uint64_t mantissa = static_cast<uint64_t>(std::ldexp(fraction, 64));
    uint32_t biased = static_cast<uint32_t>(exponent - 1 + 16383);
    bytes[at] = static_cast<uint8_t>(biased >> 8);
    bytes[at + 1] = static_cast<uint8_t>(biased);
    for (int i = 0; i < 8; ++i)
        bytes[at + 2 + i] = static_cast<uint8_t>(mantissa >> (56 - 8 * i));
}

// A mono WAV of 16-bit samples, all silent.
std::vector<uint8_t> wav(uint32_t rate, uint32_t frames, uint16_t formatTag = 1)
{
    std::vector<uint8_t> bytes = {'R', 'I', 'F', 'F'};
    putLittleEndian(bytes, 36 + frames * 2, 4);
    bytes.insert(bytes.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    putLittleEndian(bytes, 16, 4);
    putLittleEndian(bytes, formatTag, 2);
    putLittleEndian(bytes, 1, 2);
    putLittleEndian(bytes, rate, 4);
    putLittleEndian(bytes, rate * 2, 4);
    putLittleEndian(bytes, 2, 2);
    putLittleEndian(bytes, 16, 2);
    bytes.insert(bytes.end(), {'d', 'a', 't', 'a'});
    putLittleEndian(bytes, frames * 2, 4);
    bytes.resize(bytes.size() + frames * 2, 0);
    return bytes;
}

// Offsets in a file as the synthesiser writes it: FORM header, then COMM, then SSND.
constexpr size_t kCommFrames = 22;
constexpr size_t kCommRate = 28;
// SSND starts at 38 with its four-letter name, so its length is at 42 and its data offset at 46.
constexpr size_t kSsndLength = 42;
constexpr size_t kSsndOffset = 46;

TEST(SoundFileCheck, Headers_AcceptedOnlyWhenTheDataIsThereAndDecodesWithinBounds)
{
    const std::vector<uint8_t> good = realAiff();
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
    noData.bytes.resize(38);
    cases.push_back(noData);

    Case slow{"10 frames a second, which the mixer would stretch to its own rate", good, false};
    putExtended(slow.bytes, kCommRate, 10);
    cases.push_back(slow);

    Case telephone{"8000 frames a second", good, true};
    putExtended(telephone.bytes, kCommRate, 8000);
    cases.push_back(telephone);

    cases.push_back({"a WAV at 22050 frames a second", wav(22050, 1000), true});
    cases.push_back({"a WAV at 10 frames a second", wav(10, 1000), false});
    cases.push_back({"a compressed WAV at 10 frames a second", wav(10, 1000, 2), false});
    Case streamed{"a WAV whose data length runs past the file", wav(22050, 1000), true};
    streamed.bytes[40] = 0xff;
    streamed.bytes[41] = 0xff;
    streamed.bytes[42] = 0xff;
    cases.push_back(streamed);
    cases.push_back({"a long WAV at the lowest rate, larger than the mixer may hold once converted",
                     wav(4000, 3 * 1024 * 1024), false});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(soundFileIsSafeToDecode(c.bytes.data(), c.bytes.size()), c.accepted);
    }
}

} // namespace
