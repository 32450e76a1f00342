#include "net/together/TickDatagram.h"

#include "net/together/ByteCursor.h"

using namespace togetherLimits;

namespace {

bool isTick(int32 tick, int32 highest)
{
    return tick == kNoTick || (tick >= 0 && tick <= highest);
}

} // namespace

bool TickDatagram::operator==(const TickDatagram& other) const
{
    return player == other.player && round == other.round && firstTick == other.firstTick &&
           commands == other.commands && acknowledged == other.acknowledged &&
           digestTick == other.digestTick && digest == other.digest;
}

status_t writeTickDatagram(const TickDatagram& datagram, std::string& out)
{
    if (datagram.commands.size() > static_cast<size_t>(kTicksPerDatagram))
        return B_BAD_VALUE;
    for (const std::string& tick : datagram.commands) {
        if (tick.size() > kMostCommandsPerTick)
            return B_BAD_VALUE;
    }
    std::string bytes;
    ByteWriter writer(bytes);
    writer.u8(TickDatagram::kKind);
    writer.u8(static_cast<uint8>(datagram.player));
    writer.i32(datagram.round);
    writer.i32(datagram.firstTick);
    writer.u8(static_cast<uint8>(datagram.commands.size()));
    for (const std::string& tick : datagram.commands) {
        writer.u8(static_cast<uint8>(tick.size()));
        writer.bytes(tick);
    }
    for (int32 tick : datagram.acknowledged)
        writer.i32(tick);
    writer.i32(datagram.digestTick);
    writer.u64(datagram.digest);

    // The reader is the one statement of what is valid: what it would refuse is not sent.
    TickDatagram check;
    if (datagram.player < 0 || datagram.player >= kMostPlayers ||
        readTickDatagram(bytes.data(), bytes.size(), check) != FormatRefusal::kNone ||
        check != datagram)
        return B_BAD_VALUE;
    out += bytes;
    return B_OK;
}

FormatRefusal readTickDatagram(const void* bytes, size_t size, TickDatagram& out)
{
    if (size > kMostMessageBytes)
        return FormatRefusal::kTooLong;
    ByteReader reader(bytes, size);
    TickDatagram read;
    const uint8 kind = reader.u8();
    if (!reader.ok())
        return FormatRefusal::kCut;
    if (kind != TickDatagram::kKind)
        return FormatRefusal::kUnknownKind;
    read.player = reader.u8();
    read.round = reader.i32();
    read.firstTick = reader.i32();
    const uint8 ticks = reader.u8();
    if (!reader.ok())
        return FormatRefusal::kCut;
    if (read.player >= kMostPlayers || read.round < 1 || read.firstTick < 0 ||
        read.firstTick > kMostTick)
        return FormatRefusal::kOutOfRange;
    if (ticks > kTicksPerDatagram)
        return FormatRefusal::kTooMany;
    read.commands.reserve(ticks);
    for (uint8 i = 0; i < ticks; i++) {
        const uint8 count = reader.u8();
        if (count > kMostCommandsPerTick)
            return FormatRefusal::kTooMany;
        read.commands.push_back(reader.bytes(count));
        if (!reader.ok())
            return FormatRefusal::kCut;
    }
    for (int32& tick : read.acknowledged)
        tick = reader.i32();
    read.digestTick = reader.i32();
    read.digest = reader.u64();
    if (!reader.ok())
        return FormatRefusal::kCut;
    if (reader.remaining() != 0)
        return FormatRefusal::kTrailing;
    for (int32 tick : read.acknowledged) {
        if (!isTick(tick, kMostTick + kTicksPerDatagram))
            return FormatRefusal::kOutOfRange;
    }
    if (!isTick(read.digestTick, kMostTick + kTicksPerDatagram) ||
        (read.digestTick != kNoTick && read.digestTick % kDigestEvery != 0))
        return FormatRefusal::kOutOfRange;
    out = std::move(read);
    return FormatRefusal::kNone;
}
