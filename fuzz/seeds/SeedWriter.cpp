// Writes the seed inputs of the fuzz targets, each made by the code that writes such bytes
// in the game: flattened messages, key maps archived, settings, options and documents as they
// are saved, sounds as the synthesiser writes them. Usage: fuzz_seed_writer FOLDER, which
// receives one folder per target.

#include "AiffWriter.h"
#include "Effects.h"
#include "ScriptedPilot.h"
#include "ScriptedRecording.h"
#include "SynthTools.h"
#include "app/OptionsFile.h"
#include "controls/commandTable.h"
#include "controls/keyMapper.h"
#include "display/zuffView.h"
#include "net/together/ControlMessage.h"
#include "net/together/DiscoveryFormat.h"
#include "net/together/TickDatagram.h"
#include "platform/app/Message.h"
#include "platform/interface/InterfaceDefs.h"
#include "protocol/MessageCodes.h"
#include "world/projectile.h"
#include "world/rock.h"
#include "world/shieldThing.h"
#include "world/ship.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// A fortieth of a second at the effects' rate: past every effect's fade-in.
constexpr size_t kSoundSeedSamples = 512;

std::string flattened(const BMessage& message)
{
    std::string bytes(static_cast<size_t>(message.FlattenedSize()), '\0');
    if (message.Flatten(&bytes[0], static_cast<ssize_t>(bytes.size())) != B_OK)
        bytes.clear();
    return bytes;
}

bool write(const fs::path& folder, const char* target, const char* name, const std::string& bytes)
{
    fs::path directory = folder / target;
    fs::create_directories(directory);
    std::ofstream file(directory / name, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return !bytes.empty() && file.good();
}

// A player's tick datagram as the together link sends it: the last 16 ticks of a player
// holding forward and fire, every third tick pivoting left too, with a digest.
std::string tickDatagram()
{
    TickDatagram datagram;
    datagram.player = 2;
    datagram.round = 3;
    datagram.firstTick = 1000;
    for (int32 tick = datagram.firstTick; tick < datagram.firstTick + 16; tick++)
        datagram.commands.push_back(tick % 3 == 0 ? " F4" : " F");
    datagram.acknowledged = {1012, 1009, -1, 1015};
    datagram.digestTick = 990;
    datagram.digest = 0x0123456789abcdefULL;
    std::string bytes;
    writeTickDatagram(datagram, bytes);
    return bytes;
}

std::string controlMessage(const ControlMessage& message)
{
    std::string bytes;
    writeControlMessage(message, bytes);
    return bytes;
}

std::string discoveryAnswer()
{
    DiscoveryAnswerBytes answer;
    answer.instance = 0x1122334455667788ULL;
    answer.nonce = 0xcafe;
    answer.port = 40123;
    answer.players = {"Ann", "Zoë", "名前"};
    std::string bytes;
    writeDiscoveryAnswer(answer, bytes);
    return bytes;
}

// One value of every type the game stores, and a nested message.
BMessage everyType()
{
    BMessage inner('ack!');
    inner.AddString("class", "quaternion");
    inner.AddFloat("iFQ", 1);
    BMessage message('prfs');
    message.AddBool("on", true);
    message.AddInt8("i8", -8);
    message.AddInt16("iI16GoId", 321);
    message.AddInt32("i32", 70000);
    message.AddInt64("i64", int64(1) << 40);
    message.AddFloat("f", 0.25f);
    message.AddDouble("d", 1.0 / 3);
    message.AddString("s", "text");
    message.AddRect("Frame", BRect(1, 2, 300, 400));
    message.AddPoint("data", BPoint(5, -6));
    // A fixed value, so that the seed is the same on every run.
    message.AddPointer("p", reinterpret_cast<const void*>(0x1000));
    entry_ref ref("/tmp", "leaf");
    message.AddRef("refs", &ref);
    message.AddData("raw", B_RAW_TYPE, "\x01\x02\x03", 3);
    message.AddMessage("iQOrientation", &inner);
    return message;
}

// Many values under one name: counts and sizes too large for the short field form.
BMessage manyValues()
{
    BMessage message('dloi');
    for (int16 id = 0; id < 300; id++)
        message.AddInt16("Object IDs", id);
    message.AddString("long", std::string(300, 'x'));
    return message;
}

BMessage nested(int depth)
{
    BMessage message('nest');
    message.AddInt32("depth", depth);
    if (depth > 0) {
        BMessage inner = nested(depth - 1);
        message.AddMessage("inner", &inner);
    }
    return message;
}

// A big-endian writer's message, which our writer never makes: one int32 field.
std::string bigEndianMessage()
{
    std::string bytes = "FOB1";
    auto word = [&](uint32 value) {
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<char>(value >> shift));
    };
    word(0); // checksum, which readers do not check
    word(0); // size, set below
    word('prfs');
    bytes.push_back(0x01);
    bytes.push_back(0x0d); // valid, fixed size, one item
    word(B_INT32_TYPE);
    word(4);
    bytes.push_back(3);
    bytes += "ids";
    word(70000);
    bytes.push_back(0);
    uint32 size = static_cast<uint32>(bytes.size());
    for (int i = 0; i < 4; i++)
        bytes[8 + i] = static_cast<char>(size >> (24 - 8 * i));
    return bytes;
}

keyMapper* defaultKeys()
{
    keyMapper* keys = new keyMapper();
    keys->setDefaults();
    return keys;
}

// A key map archive, and after it a few edits for the target's script.
std::string keyArchive(const keyMapper& keys, const std::string& script)
{
    BMessage archive('arch');
    keys.Archive(&archive, true);
    return flattened(archive) + script;
}

std::string keyDocument(const keyMapper& keys)
{
    BMessage document(kMsgKeyConfigDocument);
    keys.Archive(&document, true);
    return flattened(document);
}

// The options file as a change writes it; a value past its range where given.
std::string options(bool changed, bool outOfRange)
{
    optionValues values;
    if (changed) {
        values.effectsVolume = 35;
        values.mute = true;
        values.smoothMotion = true;
        values.hudInNewWindows = false;
        values.pauseWhenInactive = false;
        values.startFullScreen = true;
        values.size = interfaceSize::k150;
    }
    BMessage message = optionsMessage(values);
    if (outOfRange) {
        message.ReplaceInt32(optionFields::kEffectsVolume, 250);
        message.ReplaceInt32(optionFields::kInterfaceSize, 175);
    }
    return flattened(message);
}

std::string settings(const char* windowConfig, const char* keyConfig)
{
    BMessage message(kMsgSettings);
    if (windowConfig != nullptr)
        message.AddString("WindowConfig", windowConfig);
    if (keyConfig != nullptr)
        message.AddString("KeyConfig", keyConfig);
    return flattened(message);
}

// A game window's archive, with its view archived by the view itself.
BMessage windowArchive(BRect frame)
{
    zuffView view(BRect(0, 0, frame.Width(), frame.Height()), "zuffView", B_FOLLOW_ALL, nullptr,
                  nullptr);
    BMessage viewArchive;
    view.Archive(&viewArchive, true);
    BMessage archive;
    archive.AddString("class", "zuffWindow");
    archive.AddRect("Frame", frame);
    archive.AddString("Title", "Quellorbs!");
    archive.AddMessage("iZv", &viewArchive);
    return archive;
}

std::string windowDocument(int windows, bool withPanel)
{
    BMessage document(kMsgWindowConfig);
    for (int i = 0; i < windows; i++) {
        BMessage archive = windowArchive(BRect(200 + 40 * i, 50, 550 + 40 * i, 400));
        document.AddMessage("zuffWindow", &archive);
    }
    if (withPanel) {
        document.AddInt32("zuffControlWindowX", 20);
        document.AddInt32("zuffControlWindowY", 30);
    }
    return flattened(document);
}

// A scripted game as the driver records it, cut after its first parts when cutParts is
// not zero.
std::string recording(ScriptedPilot& pilot, int32 ticks, bool opponent, size_t cutParts = 0)
{
    scriptedGame game;
    game.iITicks = ticks;
    if (opponent) {
        ship remote(2.5f, nullptr);
        remote.setLocation(0, 0, 12).setMom(0, 0, -0.1f);
        arrivingObject arrival;
        arrival.iITick = 100;
        remote.Archive(&arrival.iMArchive, true);
        game.iVArrivals.push_back(arrival);
    }
    recordedGame recorded = recordScriptedGame(pilot, game);
    size_t end = cutParts == 0 ? recorded.iVBytes.size() : recorded.iVPartEnds[cutParts - 1];
    return std::string(recorded.iVBytes.data(), end);
}

// A round of three played together, as the driver records one in player 1's game.
std::string roundRecording()
{
    scriptedRound round;
    round.iIPlayers = 3;
    round.iILocalPlayer = 1;
    round.iITicks = 330;
    round.iVNames = {"Ann", "Zoë", "Cyd"};
    recordedGame recorded = recordScriptedRound(round);
    return std::string(recorded.iVBytes.data(), recorded.iVBytes.size());
}

// The kind's number for the game-object target, then the object's archive flattened.
std::string objectSeed(uint8_t kind, const gameObject& object)
{
    BMessage archive;
    object.Archive(&archive, true);
    return std::string(1, static_cast<char>(kind)) + flattened(archive);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    fs::path folder = argv[1];
    bool ok = true;

    for (const char* target : {"message_unflatten", "message_unflatten_stream"}) {
        ok &= write(folder, target, "every-type", flattened(everyType()));
        ok &= write(folder, target, "many-values", flattened(manyValues()));
        ok &= write(folder, target, "nested", flattened(nested(3)));
        ok &= write(folder, target, "big-endian", bigEndianMessage());
        ok &= write(folder, target, "empty", flattened(BMessage('none')));
    }
    // Two messages in one stream, as the stream form reads them one after another.
    ok &= write(folder, "message_unflatten_stream", "two-messages",
                flattened(nested(1)) + flattened(everyType()));

    keyMapper* keys = defaultKeys();
    keyMapper empty;
    keyMapper* edited = defaultKeys();
    edited->mapKey(0x1e, kCommandTable[0].command);
    edited->removeKey(0x48);
    // Script: map key 0x10 to the third command, remove key 0x4a, remove the fifth command.
    const std::string script("\x10\x02\x4a\x14\x00\x2c", 6);
    ok &= write(folder, "key_map_archive", "defaults", keyArchive(*keys, script));
    ok &= write(folder, "key_map_archive", "empty", keyArchive(empty, script));
    ok &= write(folder, "key_map_archive", "edited", keyArchive(*edited, ""));

    ok &= write(folder, "key_document", "defaults", keyDocument(*keys));
    ok &= write(folder, "key_document", "edited", keyDocument(*edited));
    ok &= write(folder, "key_document", "empty", keyDocument(empty));
    delete keys;
    delete edited;

    ok &= write(folder, "settings_reader", "both",
                settings("/home/player/.local/share/quellorbs/Window Configs/Three",
                         "/home/player/.local/share/quellorbs/Key Configs/Mine"));
    ok &= write(folder, "settings_reader", "keys-only", settings(nullptr, "Key Configs/Mine"));
    ok &= write(folder, "settings_reader", "none", settings(nullptr, nullptr));

    ok &= write(folder, "options_reader", "defaults", options(false, false));
    ok &= write(folder, "options_reader", "changed", options(true, false));
    ok &= write(folder, "options_reader", "out-of-range", options(true, true));

    ok &= write(folder, "window_document", "one-window", windowDocument(1, true));
    ok &= write(folder, "window_document", "three-windows", windowDocument(3, true));
    ok &= write(folder, "window_document", "panel-only", windowDocument(0, true));

    rock stone(3.0f, nullptr);
    stone.setLocation(1, 2, 3).setMom(0.1f, 0, -0.2f);
    projectile shot(1.0f, nullptr);
    shot.setLocation(-4, 0, 2).setMom(0.5f, 0, 0);
    ship player(2.5f, nullptr);
    player.setLocation(0, 5, 0);
    shieldThing power(2.0f, nullptr);
    power.setLocation(3, -3, 3);
    ok &= write(folder, "game_object_archive", "rock", objectSeed(0, stone));
    ok &= write(folder, "game_object_archive", "shot", objectSeed(1, shot));
    ok &= write(folder, "game_object_archive", "ship", objectSeed(2, player));
    ok &= write(folder, "game_object_archive", "shield-power-up", objectSeed(3, power));

    // Recordings of short games: hunting to the 500th tick's digest and on, with an
    // opponent's ship arriving, and cut after its header and first chunk.
    HunterPilot hunter;
    HoldFirePilot holdingFire;
    ok &= write(folder, "replay_file", "hunting", recording(hunter, 620, false));
    ok &= write(folder, "replay_file", "opponent-arriving", recording(holdingFire, 320, true));
    ok &= write(folder, "replay_file", "cut-after-a-chunk", recording(hunter, 620, false, 2));
    ok &= write(folder, "replay_file", "round-of-three", roundRecording());

    // The together link's traffic: a tick datagram, the handshake, what steers a round,
    // and a discovery query and its answer.
    const LinkVersions versions{"1.1", 1};
    ok &= write(folder, "together_link", "tick-datagram", tickDatagram());
    ok &= write(folder, "together_link", "hello",
                controlMessage(ControlMessage::hello(versions, "Zoë")));
    ok &= write(folder, "together_link", "welcome",
                controlMessage(ControlMessage::welcome(versions, 2, 1234567890, 77,
                                                       {{0, "Ann"}, {1, "Bea"}})));
    ok &= write(folder, "together_link", "refusal",
                controlMessage(ControlMessage::refusal(RefusalReason::kOtherVersion, versions)));
    ok &= write(folder, "together_link", "start-round",
                controlMessage(ControlMessage::startRound(2, 987654321, 2500)));
    ok &= write(folder, "together_link", "pause", controlMessage(ControlMessage::pause(1, true)));
    ok &= write(folder, "together_link", "discovery-query",
                writeDiscoveryQuery(DiscoveryQueryBytes{0x1122334455667788ULL, 0xcafe}));
    ok &= write(folder, "together_link", "discovery-answer", discoveryAnswer());

    // The game's seven effects as the build writes them, each cut to its first samples so
    // that the inputs stay small.
    fs::create_directories(folder / "sound_file");
    for (const SoundEffect& effect : soundEffects()) {
        std::vector<float> samples = effect.make();
        samples.resize(std::min<size_t>(samples.size(), kSoundSeedSamples));
        ok &= writeAiff((folder / "sound_file" / effect.fileName).string(), samples, kSampleRate);
    }

    if (!ok) {
        std::fprintf(stderr, "%s: could not write every seed into %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
