#include "net/together/ControlMessage.h"

#include "net/together/ByteCursor.h"
#include "net/together/TextChecks.h"
#include "net/together/TogetherLimits.h"

#include <initializer_list>

using namespace togetherLimits;

// ---------------------------------------------------------------------------------------
// The messages
// ---------------------------------------------------------------------------------------

ControlMessage ControlMessage::hello(const LinkVersions& versions, const std::string& name)
{
    ControlMessage message;
    message.kind = ControlKind::kHello;
    message.versions = versions;
    message.name = name;
    return message;
}

ControlMessage ControlMessage::welcome(const LinkVersions& versions, int32 player, int64 startTime,
                                       int16 idCounter, const std::vector<RosterEntry>& players)
{
    ControlMessage message;
    message.kind = ControlKind::kWelcome;
    message.versions = versions;
    message.player = player;
    message.startTime = startTime;
    message.idCounter = idCounter;
    message.players = players;
    return message;
}

ControlMessage ControlMessage::refusal(RefusalReason reason, const LinkVersions& versions)
{
    ControlMessage message;
    message.kind = ControlKind::kRefusal;
    message.reason = reason;
    message.versions = versions;
    return message;
}

ControlMessage ControlMessage::playerJoined(int32 player, const std::string& name)
{
    ControlMessage message;
    message.kind = ControlKind::kPlayerJoined;
    message.player = player;
    message.name = name;
    return message;
}

ControlMessage ControlMessage::playerLeft(int32 player)
{
    ControlMessage message;
    message.kind = ControlKind::kPlayerLeft;
    message.player = player;
    return message;
}

ControlMessage ControlMessage::startRound(int32 round, int64 startTime, int16 idCounter)
{
    ControlMessage message;
    message.kind = ControlKind::kStartRound;
    message.round = round;
    message.startTime = startTime;
    message.idCounter = idCounter;
    return message;
}

ControlMessage ControlMessage::pause(int32 player, bool paused)
{
    ControlMessage message;
    message.kind = ControlKind::kPause;
    message.player = player;
    message.paused = paused;
    return message;
}

ControlMessage ControlMessage::newRoundRequest(int32 player)
{
    ControlMessage message;
    message.kind = ControlKind::kNewRoundRequest;
    message.player = player;
    return message;
}

ControlMessage ControlMessage::leave(int32 player)
{
    ControlMessage message;
    message.kind = ControlKind::kLeave;
    message.player = player;
    return message;
}

bool ControlMessage::operator==(const ControlMessage& other) const
{
    return kind == other.kind && versions == other.versions && name == other.name &&
           player == other.player && startTime == other.startTime && idCounter == other.idCounter &&
           round == other.round && paused == other.paused && reason == other.reason &&
           players == other.players;
}

// ---------------------------------------------------------------------------------------
// Writing
// ---------------------------------------------------------------------------------------

namespace {

bool fitsByte(int32 value)
{
    return value >= 0 && value <= 0xff;
}

void writeText(ByteWriter& writer, const std::string& text)
{
    writer.u8(static_cast<uint8>(text.size()));
    writer.bytes(text);
}

void writeVersions(ByteWriter& writer, const LinkVersions& versions)
{
    writeText(writer, versions.program);
    writer.u32(versions.world);
}

// What the message would write into a single byte, checked so that nothing is cut.
bool narrowFieldsFit(const ControlMessage& message)
{
    if (message.versions.program.size() > 0xff || message.name.size() > 0xff ||
        !fitsByte(message.player) || message.players.size() > 0xff)
        return false;
    for (const RosterEntry& entry : message.players) {
        if (!fitsByte(entry.player) || entry.name.size() > 0xff)
            return false;
    }
    return true;
}

} // namespace

status_t writeControlMessage(const ControlMessage& message, std::string& out)
{
    if (!narrowFieldsFit(message))
        return B_BAD_VALUE;
    std::string bytes;
    ByteWriter writer(bytes);
    writer.u8(static_cast<uint8>(message.kind));
    switch (message.kind) {
    case ControlKind::kHello:
        writeVersions(writer, message.versions);
        writeText(writer, message.name);
        break;
    case ControlKind::kWelcome:
        writeVersions(writer, message.versions);
        writer.u8(static_cast<uint8>(message.player));
        writer.i64(message.startTime);
        writer.i16(message.idCounter);
        writer.u8(static_cast<uint8>(message.players.size()));
        for (const RosterEntry& entry : message.players) {
            writer.u8(static_cast<uint8>(entry.player));
            writeText(writer, entry.name);
        }
        break;
    case ControlKind::kRefusal:
        writer.u8(static_cast<uint8>(message.reason));
        writeVersions(writer, message.versions);
        break;
    case ControlKind::kPlayerJoined:
        writer.u8(static_cast<uint8>(message.player));
        writeText(writer, message.name);
        break;
    case ControlKind::kStartRound:
        writer.i32(message.round);
        writer.i64(message.startTime);
        writer.i16(message.idCounter);
        break;
    case ControlKind::kPause:
        writer.u8(static_cast<uint8>(message.player));
        writer.u8(message.paused ? 1 : 0);
        break;
    case ControlKind::kPlayerLeft:
    case ControlKind::kNewRoundRequest:
    case ControlKind::kLeave:
        writer.u8(static_cast<uint8>(message.player));
        break;
    default:
        return B_BAD_VALUE;
    }
    // The reader is the one statement of what is valid: what it would refuse is not sent.
    ControlMessage check;
    if (readControlMessage(bytes.data(), bytes.size(), check) != FormatRefusal::kNone)
        return B_BAD_VALUE;
    out += bytes;
    return B_OK;
}

// ---------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------

namespace {

// Reads the fields of one kind of message, after its kind byte. Each returns the first
// refusal met; a read past the end shows as kCut when the caller looks at the reader.
class ControlReader
{
public:
    ControlReader(ByteReader& reader, ControlMessage& message) : mReader(reader), mMessage(message)
    {
    }

    FormatRefusal read()
    {
        switch (mMessage.kind) {
        case ControlKind::kHello:
            return all({versions(mMessage.versions), name(mMessage.name)});
        case ControlKind::kWelcome:
            return welcome();
        case ControlKind::kRefusal:
            return all({reason(), versions(mMessage.versions)});
        case ControlKind::kPlayerJoined:
            return all({player(mMessage.player), name(mMessage.name)});
        case ControlKind::kStartRound:
            return all({round(), startTime(), idCounter()});
        case ControlKind::kPause:
            return all({player(mMessage.player), flag(mMessage.paused)});
        case ControlKind::kPlayerLeft:
        case ControlKind::kNewRoundRequest:
        case ControlKind::kLeave:
            return player(mMessage.player);
        }
        return FormatRefusal::kUnknownKind;
    }

private:
    // The first refusal among fields read in order (a braced list is evaluated from left to
    // right, so the fields are read in the order written).
    FormatRefusal all(std::initializer_list<FormatRefusal> fields)
    {
        for (FormatRefusal field : fields) {
            if (field != FormatRefusal::kNone)
                return field;
        }
        return FormatRefusal::kNone;
    }

    FormatRefusal cutOr(FormatRefusal refusal)
    {
        return mReader.ok() ? refusal : FormatRefusal::kCut;
    }

    FormatRefusal text(std::string& into, bool (*valid)(const std::string&))
    {
        const uint8 size = mReader.u8();
        into = mReader.bytes(size);
        if (!mReader.ok())
            return FormatRefusal::kCut;
        return valid(into) ? FormatRefusal::kNone : FormatRefusal::kBadText;
    }
    FormatRefusal name(std::string& into) { return text(into, isPlayerName); }

    FormatRefusal versions(LinkVersions& into)
    {
        FormatRefusal program = text(into.program, isVersionText);
        if (program != FormatRefusal::kNone)
            return program;
        into.world = mReader.u32();
        return cutOr(FormatRefusal::kNone);
    }

    FormatRefusal player(int32& into)
    {
        into = mReader.u8();
        return cutOr(into < kMostPlayers ? FormatRefusal::kNone : FormatRefusal::kOutOfRange);
    }

    FormatRefusal flag(bool& into)
    {
        const uint8 value = mReader.u8();
        into = value == 1;
        return cutOr(value <= 1 ? FormatRefusal::kNone : FormatRefusal::kOutOfRange);
    }

    FormatRefusal reason()
    {
        const uint8 value = mReader.u8();
        mMessage.reason = static_cast<RefusalReason>(value);
        const bool known = value >= static_cast<uint8>(RefusalReason::kOtherVersion) &&
                           value <= static_cast<uint8>(RefusalReason::kNotTaking);
        return cutOr(known ? FormatRefusal::kNone : FormatRefusal::kOutOfRange);
    }

    FormatRefusal round()
    {
        mMessage.round = mReader.i32();
        return cutOr(mMessage.round >= 1 ? FormatRefusal::kNone : FormatRefusal::kOutOfRange);
    }

    FormatRefusal startTime()
    {
        mMessage.startTime = mReader.i64();
        const bool valid = mMessage.startTime >= 0 && mMessage.startTime <= kMostStartTime;
        return cutOr(valid ? FormatRefusal::kNone : FormatRefusal::kOutOfRange);
    }

    FormatRefusal idCounter()
    {
        mMessage.idCounter = mReader.i16();
        const bool valid = mMessage.idCounter >= 0 && mMessage.idCounter <= kMostIdCounter;
        return cutOr(valid ? FormatRefusal::kNone : FormatRefusal::kOutOfRange);
    }

    FormatRefusal welcome()
    {
        FormatRefusal head = all({versions(mMessage.versions), player(mMessage.player)});
        if (head != FormatRefusal::kNone)
            return head;
        if (mMessage.player == kHostPlayer)
            return FormatRefusal::kOutOfRange;
        FormatRefusal round = all({startTime(), idCounter()});
        if (round != FormatRefusal::kNone)
            return round;
        const uint8 count = mReader.u8();
        if (!mReader.ok())
            return FormatRefusal::kCut;
        if (count > kMostJoiners)
            return FormatRefusal::kTooMany;
        // Each number once, the joiner's own not among them, the host always there.
        bool seen[kMostPlayers] = {};
        seen[mMessage.player] = true;
        for (uint8 i = 0; i < count; i++) {
            RosterEntry entry;
            FormatRefusal read = all({player(entry.player), name(entry.name)});
            if (read != FormatRefusal::kNone)
                return read;
            if (seen[entry.player])
                return FormatRefusal::kOutOfRange;
            seen[entry.player] = true;
            mMessage.players.push_back(std::move(entry));
        }
        return count == 0 || mMessage.players.front().player != kHostPlayer
                   ? FormatRefusal::kOutOfRange
                   : FormatRefusal::kNone;
    }

    ByteReader& mReader;
    ControlMessage& mMessage;
};

bool knownKind(uint8 kind)
{
    switch (static_cast<ControlKind>(kind)) {
    case ControlKind::kHello:
    case ControlKind::kWelcome:
    case ControlKind::kRefusal:
    case ControlKind::kPlayerJoined:
    case ControlKind::kPlayerLeft:
    case ControlKind::kStartRound:
    case ControlKind::kPause:
    case ControlKind::kNewRoundRequest:
    case ControlKind::kLeave:
        return true;
    }
    return false;
}

} // namespace

FormatRefusal readControlMessage(const void* bytes, size_t size, ControlMessage& out)
{
    if (size > kMostMessageBytes)
        return FormatRefusal::kTooLong;
    ByteReader reader(bytes, size);
    const uint8 kind = reader.u8();
    if (!reader.ok())
        return FormatRefusal::kCut;
    if (!knownKind(kind))
        return FormatRefusal::kUnknownKind;
    ControlMessage read;
    read.kind = static_cast<ControlKind>(kind);
    FormatRefusal refusal = ControlReader(reader, read).read();
    if (refusal != FormatRefusal::kNone)
        return refusal;
    if (reader.remaining() != 0)
        return FormatRefusal::kTrailing;
    out = std::move(read);
    return FormatRefusal::kNone;
}
