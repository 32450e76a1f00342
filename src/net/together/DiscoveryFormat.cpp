#include "net/together/DiscoveryFormat.h"

#include "net/together/ByteCursor.h"
#include "net/together/TextChecks.h"

#include <random>

using namespace discoveryFormat;

std::string writeDiscoveryQuery(const DiscoveryQueryBytes& query)
{
    std::string bytes;
    ByteWriter writer(bytes);
    writer.u32(kQueryMagic);
    writer.u64(query.instance);
    writer.u32(query.nonce);
    bytes.resize(kQueryBytes, '\0');
    return bytes;
}

FormatRefusal readDiscoveryQuery(const void* bytes, size_t size, DiscoveryQueryBytes& out)
{
    if (size > kQueryBytes)
        return FormatRefusal::kTooLong;
    if (size < kQueryBytes)
        return FormatRefusal::kCut;
    ByteReader reader(bytes, size);
    if (reader.u32() != kQueryMagic)
        return FormatRefusal::kUnknownKind;
    DiscoveryQueryBytes read;
    read.instance = reader.u64();
    read.nonce = reader.u32();
    while (reader.remaining() > 0) {
        if (reader.u8() != 0)
            return FormatRefusal::kTrailing;
    }
    out = read;
    return FormatRefusal::kNone;
}

status_t writeDiscoveryAnswer(const DiscoveryAnswerBytes& answer, std::string& out)
{
    if (answer.players.size() > static_cast<size_t>(togetherLimits::kMostPlayers))
        return B_BAD_VALUE;
    std::string bytes;
    ByteWriter writer(bytes);
    writer.u32(kAnswerMagic);
    writer.u64(answer.instance);
    writer.u32(answer.nonce);
    writer.u16(answer.port);
    writer.u8(static_cast<uint8>(answer.players.size()));
    for (const std::string& name : answer.players) {
        if (name.size() > 0xff)
            return B_BAD_VALUE;
        writer.u8(static_cast<uint8>(name.size()));
        writer.bytes(name);
    }
    DiscoveryAnswerBytes check;
    if (readDiscoveryAnswer(bytes.data(), bytes.size(), check) != FormatRefusal::kNone)
        return B_BAD_VALUE;
    out += bytes;
    return B_OK;
}

FormatRefusal readDiscoveryAnswer(const void* bytes, size_t size, DiscoveryAnswerBytes& out)
{
    if (size > kMostAnswerBytes)
        return FormatRefusal::kTooLong;
    ByteReader reader(bytes, size);
    const uint32 magic = reader.u32();
    if (!reader.ok())
        return FormatRefusal::kCut;
    if (magic != kAnswerMagic)
        return FormatRefusal::kUnknownKind;
    DiscoveryAnswerBytes read;
    read.instance = reader.u64();
    read.nonce = reader.u32();
    read.port = reader.u16();
    const uint8 count = reader.u8();
    if (!reader.ok())
        return FormatRefusal::kCut;
    if (read.port == 0)
        return FormatRefusal::kOutOfRange;
    if (count == 0)
        return FormatRefusal::kOutOfRange;
    if (count > togetherLimits::kMostPlayers)
        return FormatRefusal::kTooMany;
    for (uint8 i = 0; i < count; i++) {
        const uint8 length = reader.u8();
        std::string name = reader.bytes(length);
        if (!reader.ok())
            return FormatRefusal::kCut;
        if (!isPlayerName(name))
            return FormatRefusal::kBadText;
        read.players.push_back(std::move(name));
    }
    if (reader.remaining() != 0)
        return FormatRefusal::kTrailing;
    out = std::move(read);
    return FormatRefusal::kNone;
}

uint64 discoveryInstance()
{
    static const uint64 instance = [] {
        std::random_device device;
        return (static_cast<uint64>(device()) << 32) ^ device();
    }();
    return instance;
}
