// The together link's formats: what the writers write reads back the same, and bytes that
// are not what a game sends are refused for their fault, leaving what the reader was given
// to fill as it was.
#include "net/together/ByteCursor.h"
#include "net/together/ControlMessage.h"
#include "net/together/DiscoveryFormat.h"
#include "net/together/TextChecks.h"
#include "net/together/TickDatagram.h"
#include "net/together/TogetherLimits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace togetherLimits;

namespace {

const LinkVersions kVersions{"1.1", 7};

TickDatagram fullDatagram()
{
    TickDatagram datagram;
    datagram.player = 3;
    datagram.round = 12;
    datagram.firstTick = kMostTick;
    for (int32 i = 0; i < kTicksPerDatagram; i++)
        datagram.commands.push_back(std::string(kMostCommandsPerTick, static_cast<char>('a' + i)));
    datagram.acknowledged = {kMostTick + kTicksPerDatagram, 0, kNoTick, 417};
    datagram.digestTick = 2'147'483'610; // the highest multiple of 30 a tick may be
    datagram.digest = 0xfedcba9876543210ULL;
    return datagram;
}

std::string written(const TickDatagram& datagram)
{
    std::string bytes;
    EXPECT_EQ(writeTickDatagram(datagram, bytes), B_OK);
    return bytes;
}

std::string written(const ControlMessage& message)
{
    std::string bytes;
    EXPECT_EQ(writeControlMessage(message, bytes), B_OK);
    return bytes;
}

// Bytes laid out by hand, for messages no writer makes.
struct Bytes
{
    std::string bytes;

    Bytes& u8(uint8 value) { return ByteWriter(bytes).u8(value), *this; }
    Bytes& u16(uint16 value) { return ByteWriter(bytes).u16(value), *this; }
    Bytes& i16(int16 value) { return ByteWriter(bytes).i16(value), *this; }
    Bytes& i32(int32 value) { return ByteWriter(bytes).i32(value), *this; }
    Bytes& i64(int64 value) { return ByteWriter(bytes).i64(value), *this; }
    Bytes& u32(uint32 value) { return ByteWriter(bytes).u32(value), *this; }
    Bytes& u64(uint64 value) { return ByteWriter(bytes).u64(value), *this; }
    Bytes& text(const std::string& value)
    {
        u8(static_cast<uint8>(value.size()));
        bytes += value;
        return *this;
    }
    Bytes& versions(const LinkVersions& value) { return text(value.program).u32(value.world); }
};

// The start of a tick datagram, up to its count of ticks, which the caller lays out with
// the ticks; tickTail then adds acknowledgements of none and the digest.
Bytes tickHead(uint8 player = 1, int32 round = 1, int32 firstTick = 0)
{
    return Bytes().u8('T').u8(player).i32(round).i32(firstTick);
}

Bytes& tickTail(Bytes& bytes, int32 digestTick = kNoTick)
{
    for (int i = 0; i < kMostPlayers; i++)
        bytes.i32(kNoTick);
    return bytes.i32(digestTick).u64(0);
}

Bytes welcomeHead(uint8 player = 2)
{
    return Bytes().u8('W').versions(kVersions).u8(player).i64(1000).i16(40);
}

TEST(TickDatagramFormat, Written_ReadsBackTheSame)
{
    TickDatagram empty;
    TickDatagram oneTick;
    oneTick.player = 1;
    oneTick.firstTick = 29;
    oneTick.commands = {std::string("\x01\xff\x00 ", 4)};
    oneTick.acknowledged = {30, kNoTick, kNoTick, 5};
    oneTick.digestTick = 0;
    oneTick.digest = 1;
    TickDatagram quietTicks;
    quietTicks.player = 2;
    quietTicks.commands.assign(kTicksPerDatagram, std::string());
    const TickDatagram cases[] = {empty, oneTick, quietTicks, fullDatagram()};
    for (const TickDatagram& datagram : cases) {
        SCOPED_TRACE(datagram.player);
        const std::string bytes = written(datagram);
        EXPECT_LE(bytes.size(), kMostMessageBytes);
        TickDatagram read;
        ASSERT_EQ(readTickDatagram(bytes.data(), bytes.size(), read), FormatRefusal::kNone);
        EXPECT_EQ(read, datagram);
    }
    EXPECT_EQ(written(fullDatagram()).size(), TickDatagram::kMostBytes);
}

TEST(ControlMessageFormat, EveryKindWritten_ReadsBackTheSame)
{
    const std::string longestName(kMostNameBytes, 'n');
    const ControlMessage cases[] = {
        ControlMessage::hello(kVersions, "Zoë"),
        ControlMessage::hello(LinkVersions{std::string(kMostVersionBytes, '9'), 0xffffffff},
                              longestName),
        ControlMessage::welcome(kVersions, 1, 0, 0, {{0, "Ann"}}),
        ControlMessage::welcome(kVersions, 3, kMostStartTime, kMostIdCounter,
                                {{0, "Ann"}, {1, "名前"}, {2, longestName}}),
        ControlMessage::refusal(RefusalReason::kOtherVersion, kVersions),
        ControlMessage::refusal(RefusalReason::kFull, kVersions),
        ControlMessage::refusal(RefusalReason::kNotTaking, kVersions),
        ControlMessage::playerJoined(2, "Bea 🚀"),
        ControlMessage::playerLeft(3),
        ControlMessage::startRound(1, 123456789, 2500),
        ControlMessage::startRound(0x7fffffff, 0, 0),
        ControlMessage::pause(0, true),
        ControlMessage::pause(3, false),
        ControlMessage::newRoundRequest(2),
        ControlMessage::leave(0),
    };
    for (const ControlMessage& message : cases) {
        SCOPED_TRACE(static_cast<char>(message.kind));
        const std::string bytes = written(message);
        EXPECT_LE(bytes.size(), kMostMessageBytes);
        ControlMessage read;
        ASSERT_EQ(readControlMessage(bytes.data(), bytes.size(), read), FormatRefusal::kNone);
        EXPECT_EQ(read, message);
    }
}

TEST(TickDatagramFormat, EveryCut_RefusedAsCut)
{
    const std::string bytes = written(fullDatagram());
    for (size_t size = 0; size < bytes.size(); size++) {
        TickDatagram read;
        ASSERT_EQ(readTickDatagram(bytes.data(), size, read), FormatRefusal::kCut) << size;
    }
}

TEST(ControlMessageFormat, EveryCutOfEveryKind_RefusedAsCut)
{
    const ControlMessage cases[] = {
        ControlMessage::hello(kVersions, "Ann"),
        ControlMessage::welcome(kVersions, 3, 77, 9, {{0, "Ann"}, {1, "Bea"}}),
        ControlMessage::refusal(RefusalReason::kFull, kVersions),
        ControlMessage::playerJoined(2, "Cy"),
        ControlMessage::playerLeft(2),
        ControlMessage::startRound(4, 5, 6),
        ControlMessage::pause(1, true),
        ControlMessage::newRoundRequest(1),
        ControlMessage::leave(1),
    };
    for (const ControlMessage& message : cases) {
        const std::string bytes = written(message);
        for (size_t size = 0; size < bytes.size(); size++) {
            ControlMessage read;
            ASSERT_EQ(readControlMessage(bytes.data(), size, read), FormatRefusal::kCut)
                << static_cast<char>(message.kind) << " cut to " << size;
        }
    }
}

TEST(TickDatagramFormat, MalformedBytes_RefusedForTheirFaultLeavingTheOutputAsItWas)
{
    Bytes tooManyTicks = tickHead().u8(kTicksPerDatagram + 1);
    for (int i = 0; i <= kTicksPerDatagram; i++)
        tooManyTicks.u8(0);
    tickTail(tooManyTicks);
    Bytes tooManyCommands = tickHead().u8(1).u8(kMostCommandsPerTick + 1);
    tooManyCommands.bytes += std::string(kMostCommandsPerTick + 1, 'c');
    tickTail(tooManyCommands);
    Bytes hugeCount = tickHead().u8(255);
    Bytes commandsPastTheEnd = tickHead().u8(1).u8(40);
    commandsPastTheEnd.bytes += "abc";
    Bytes playerFour = tickHead(4).u8(0);
    tickTail(playerFour);
    Bytes roundZero = tickHead(1, 0).u8(0);
    tickTail(roundZero);
    Bytes negativeTick = tickHead(1, 1, -5).u8(0);
    tickTail(negativeTick);
    Bytes tickPastTheLast = tickHead(1, 1, kMostTick + 1).u8(0);
    tickTail(tickPastTheLast);
    Bytes digestBetween = tickHead().u8(0);
    tickTail(digestBetween, 31);
    Bytes digestBelowNone = tickHead().u8(0);
    tickTail(digestBelowNone, -30);
    Bytes ackBelowNone = tickHead().u8(0).i32(-2).i32(0).i32(0).i32(0).i32(kNoTick).u64(0);
    Bytes trailing = tickHead().u8(0);
    tickTail(trailing).u8(0);
    Bytes controlKind = Bytes().u8('P').u8(1).u8(1);

    const struct
    {
        const char* what;
        std::string bytes;
        FormatRefusal refusal;
    } cases[] = {
        {"nothing", "", FormatRefusal::kCut},
        {"longer than any message", std::string(kMostMessageBytes + 1, 'T'),
         FormatRefusal::kTooLong},
        {"a control message", controlKind.bytes, FormatRefusal::kUnknownKind},
        {"seventeen ticks", tooManyTicks.bytes, FormatRefusal::kTooMany},
        {"a tick of 65 commands", tooManyCommands.bytes, FormatRefusal::kTooMany},
        {"255 ticks announced", hugeCount.bytes, FormatRefusal::kTooMany},
        {"commands past the end", commandsPastTheEnd.bytes, FormatRefusal::kCut},
        {"player 4", playerFour.bytes, FormatRefusal::kOutOfRange},
        {"round 0", roundZero.bytes, FormatRefusal::kOutOfRange},
        {"a tick below 0", negativeTick.bytes, FormatRefusal::kOutOfRange},
        {"a first tick whose last is no int32", tickPastTheLast.bytes, FormatRefusal::kOutOfRange},
        {"a digest between two comparisons", digestBetween.bytes, FormatRefusal::kOutOfRange},
        {"a digest before tick 0", digestBelowNone.bytes, FormatRefusal::kOutOfRange},
        {"an acknowledgement below none", ackBelowNone.bytes, FormatRefusal::kOutOfRange},
        {"a byte after the digest", trailing.bytes, FormatRefusal::kTrailing},
    };
    const TickDatagram before = fullDatagram();
    for (const auto& malformed : cases) {
        SCOPED_TRACE(malformed.what);
        TickDatagram read = before;
        EXPECT_EQ(readTickDatagram(malformed.bytes.data(), malformed.bytes.size(), read),
                  malformed.refusal);
        EXPECT_EQ(read, before);
    }
}

TEST(ControlMessageFormat, MalformedBytes_RefusedForTheirFaultLeavingTheOutputAsItWas)
{
    const struct
    {
        const char* what;
        std::string bytes;
        FormatRefusal refusal;
    } cases[] = {
        {"nothing", "", FormatRefusal::kCut},
        {"longer than any message", std::string(kMostMessageBytes + 1, 'H'),
         FormatRefusal::kTooLong},
        {"an unknown kind", "X", FormatRefusal::kUnknownKind},
        {"a tick datagram", written(TickDatagram()), FormatRefusal::kUnknownKind},
        {"an empty name", Bytes().u8('H').versions(kVersions).text("").bytes,
         FormatRefusal::kBadText},
        {"a name of 65 bytes", Bytes().u8('H').versions(kVersions).text(std::string(65, 'n')).bytes,
         FormatRefusal::kBadText},
        {"a name length past the end", Bytes().u8('H').versions(kVersions).u8(200).bytes,
         FormatRefusal::kCut},
        {"a lone continuation byte", Bytes().u8('H').versions(kVersions).text("a\x80z").bytes,
         FormatRefusal::kBadText},
        {"an overlong slash", Bytes().u8('H').versions(kVersions).text("\xc0\xaf").bytes,
         FormatRefusal::kBadText},
        {"a surrogate", Bytes().u8('H').versions(kVersions).text("\xed\xa0\x80").bytes,
         FormatRefusal::kBadText},
        {"past U+10FFFF", Bytes().u8('H').versions(kVersions).text("\xf4\x90\x80\x80").bytes,
         FormatRefusal::kBadText},
        {"a sequence cut at the name's end",
         Bytes().u8('H').versions(kVersions).text("Zo\xc3").bytes, FormatRefusal::kBadText},
        {"a newline in a name", Bytes().u8('H').versions(kVersions).text("Ann\nBea").bytes,
         FormatRefusal::kBadText},
        {"a C1 control in a name", Bytes().u8('H').versions(kVersions).text("\xc2\x85").bytes,
         FormatRefusal::kBadText},
        {"a version that is not ASCII",
         Bytes().u8('H').versions(LinkVersions{"1.1é", 7}).text("Ann").bytes,
         FormatRefusal::kBadText},
        {"an empty version", Bytes().u8('H').versions(LinkVersions{"", 7}).text("Ann").bytes,
         FormatRefusal::kBadText},
        {"a byte after the name", Bytes().u8('H').versions(kVersions).text("Ann").u8(0).bytes,
         FormatRefusal::kTrailing},
        {"welcomed as the host", welcomeHead(0).u8(1).u8(0).text("Ann").bytes,
         FormatRefusal::kOutOfRange},
        {"welcomed as player 4", welcomeHead(4).u8(1).u8(0).text("Ann").bytes,
         FormatRefusal::kOutOfRange},
        {"welcomed with no host", welcomeHead().u8(0).bytes, FormatRefusal::kOutOfRange},
        {"welcomed beside four", welcomeHead().u8(4).bytes, FormatRefusal::kTooMany},
        {"welcomed beside 255", welcomeHead().u8(255).bytes, FormatRefusal::kTooMany},
        {"welcomed beside itself", welcomeHead(2).u8(2).u8(0).text("Ann").u8(2).text("Me").bytes,
         FormatRefusal::kOutOfRange},
        {"welcomed beside one player twice",
         welcomeHead(3).u8(2).u8(0).text("Ann").u8(0).text("Ann").bytes,
         FormatRefusal::kOutOfRange},
        {"welcomed with the host not first",
         welcomeHead(3).u8(2).u8(1).text("Bea").u8(0).text("Ann").bytes,
         FormatRefusal::kOutOfRange},
        {"a start time below 0",
         Bytes().u8('W').versions(kVersions).u8(1).i64(-1).i16(0).u8(1).u8(0).text("A").bytes,
         FormatRefusal::kOutOfRange},
        {"an identifier counter past the world's",
         Bytes().u8('S').i32(1).i64(0).i16(kMostIdCounter + 1).bytes, FormatRefusal::kOutOfRange},
        {"round 0", Bytes().u8('S').i32(0).i64(0).i16(0).bytes, FormatRefusal::kOutOfRange},
        {"an unknown refusal", Bytes().u8('R').u8(9).versions(kVersions).bytes,
         FormatRefusal::kOutOfRange},
        {"a pause flag of 2", Bytes().u8('P').u8(1).u8(2).bytes, FormatRefusal::kOutOfRange},
        {"player 4 leaves", Bytes().u8('G').u8(4).bytes, FormatRefusal::kOutOfRange},
        {"a byte after a goodbye", Bytes().u8('G').u8(1).u8(1).bytes, FormatRefusal::kTrailing},
    };
    const ControlMessage before = ControlMessage::welcome(kVersions, 1, 5, 6, {{0, "Kept"}});
    for (const auto& malformed : cases) {
        SCOPED_TRACE(malformed.what);
        ControlMessage read = before;
        EXPECT_EQ(readControlMessage(malformed.bytes.data(), malformed.bytes.size(), read),
                  malformed.refusal);
        EXPECT_EQ(read, before);
    }
}

TEST(LinkFormatWriters, WhatAReaderWouldRefuse_NotWritten)
{
    TickDatagram seventeenTicks;
    seventeenTicks.commands.assign(kTicksPerDatagram + 1, std::string());
    TickDatagram longTick;
    longTick.commands = {std::string(kMostCommandsPerTick + 1, 'c')};
    TickDatagram player256;
    player256.player = 256; // would wrap to player 0 in its byte
    TickDatagram oddDigest;
    oddDigest.digestTick = 45;
    for (const TickDatagram& datagram : {seventeenTicks, longTick, player256, oddDigest}) {
        std::string bytes = "kept";
        EXPECT_EQ(writeTickDatagram(datagram, bytes), B_BAD_VALUE);
        EXPECT_EQ(bytes, "kept");
    }

    const ControlMessage messages[] = {
        ControlMessage::hello(kVersions, ""),
        ControlMessage::hello(kVersions, std::string(256, 'n')),
        ControlMessage::hello(kVersions, "\xff"),
        ControlMessage::welcome(kVersions, 0, 0, 0, {{0, "Ann"}}),
        ControlMessage::welcome(kVersions, 1, 0, 0, {}),
        ControlMessage::playerLeft(260),
        ControlMessage::startRound(0, 0, 0),
        ControlMessage::startRound(1, -1, 0),
    };
    for (const ControlMessage& message : messages) {
        std::string bytes = "kept";
        EXPECT_EQ(writeControlMessage(message, bytes), B_BAD_VALUE)
            << static_cast<char>(message.kind);
        EXPECT_EQ(bytes, "kept");
    }
}

TEST(PlayerNameCheck, NamesOfEveryScript_TakenAndBrokenOrControlText_Refused)
{
    const struct
    {
        std::string name;
        bool taken;
    } cases[] = {
        {"Ann", true},
        {"Zoë Ødegård", true},
        {"名前", true},
        {"🚀 rocket", true},
        {std::string(kMostNameBytes, 'x'), true},
        {std::string(kMostNameBytes + 1, 'x'), false},
        {"", false},
        {"tab\there", false},
        {"del\x7f", false},
        {std::string("nul\0x", 5), false},
        {"\xe2\x82", false},         // a three-byte sequence cut
        {"\xe0\x80\xaf", false},     // overlong
        {"\xf8\x88\x80\x80", false}, // a five-byte lead
    };
    for (const auto& check : cases) {
        SCOPED_TRACE(check.name);
        EXPECT_EQ(isPlayerName(check.name), check.taken);
    }
}

TEST(DiscoveryFormat, QueryAndAnswerWritten_ReadBackTheSame)
{
    DiscoveryQueryBytes query{0x0102030405060708ULL, 0xa1b2c3d4};
    const std::string queryBytes = writeDiscoveryQuery(query);
    EXPECT_EQ(queryBytes.size(), discoveryFormat::kQueryBytes);
    DiscoveryQueryBytes queryRead;
    ASSERT_EQ(readDiscoveryQuery(queryBytes.data(), queryBytes.size(), queryRead),
              FormatRefusal::kNone);
    EXPECT_EQ(queryRead.instance, query.instance);
    EXPECT_EQ(queryRead.nonce, query.nonce);

    DiscoveryAnswerBytes answer;
    answer.instance = 99;
    answer.nonce = query.nonce;
    answer.port = 61000;
    for (int i = 0; i < kMostPlayers; i++)
        answer.players.push_back(std::string(kMostNameBytes, static_cast<char>('A' + i)));
    std::string answerBytes;
    ASSERT_EQ(writeDiscoveryAnswer(answer, answerBytes), B_OK);
    // No answer is longer than the query it answers.
    EXPECT_LT(answerBytes.size(), queryBytes.size());
    DiscoveryAnswerBytes answerRead;
    ASSERT_EQ(readDiscoveryAnswer(answerBytes.data(), answerBytes.size(), answerRead),
              FormatRefusal::kNone);
    EXPECT_EQ(answerRead.instance, answer.instance);
    EXPECT_EQ(answerRead.port, answer.port);
    EXPECT_EQ(answerRead.players, answer.players);
}

TEST(DiscoveryFormat, MalformedQueriesAndAnswers_RefusedForTheirFault)
{
    const std::string query = writeDiscoveryQuery(DiscoveryQueryBytes{1, 2});
    std::string paddingSet = query;
    paddingSet.back() = 1;
    std::string otherMagic = query;
    otherMagic[3] = '2';
    const auto answer = [](uint16 port, uint8 count) {
        return Bytes().u32(discoveryFormat::kAnswerMagic).u64(1).u32(2).u16(port).u8(count);
    };
    const struct
    {
        const char* what;
        std::string bytes;
        bool isQuery;
        FormatRefusal refusal;
    } cases[] = {
        {"a query cut by a byte", query.substr(0, query.size() - 1), true, FormatRefusal::kCut},
        {"a query a byte long", query + '\0', true, FormatRefusal::kTooLong},
        {"a query whose padding is set", paddingSet, true, FormatRefusal::kTrailing},
        {"a query of another magic", otherMagic, true, FormatRefusal::kUnknownKind},
        {"a query read as an answer", query, false, FormatRefusal::kTooLong},
        {"an answer of no players", answer(5000, 0).bytes, false, FormatRefusal::kOutOfRange},
        {"an answer of five players", answer(5000, 5).bytes, false, FormatRefusal::kTooMany},
        {"an answer of port 0", answer(0, 1).text("Ann").bytes, false, FormatRefusal::kOutOfRange},
        {"an answer with a bad name", answer(5000, 1).text("\xc3(").bytes, false,
         FormatRefusal::kBadText},
        {"an answer cut in a name", answer(5000, 2).text("Ann").u8(9).bytes, false,
         FormatRefusal::kCut},
        {"an answer with a byte after", answer(5000, 1).text("Ann").u8(0).bytes, false,
         FormatRefusal::kTrailing},
        {"an answer of another magic", Bytes().u32('Qtq1').u64(1).u32(2).bytes, false,
         FormatRefusal::kUnknownKind},
    };
    for (const auto& malformed : cases) {
        SCOPED_TRACE(malformed.what);
        if (malformed.isQuery) {
            DiscoveryQueryBytes read{7, 7};
            EXPECT_EQ(readDiscoveryQuery(malformed.bytes.data(), malformed.bytes.size(), read),
                      malformed.refusal);
            EXPECT_EQ(read.instance, 7u);
        } else {
            DiscoveryAnswerBytes read;
            read.players = {"Kept"};
            EXPECT_EQ(readDiscoveryAnswer(malformed.bytes.data(), malformed.bytes.size(), read),
                      malformed.refusal);
            EXPECT_EQ(read.players, std::vector<std::string>{"Kept"});
        }
    }
}

} // namespace
