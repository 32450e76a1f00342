// Writes the seed inputs of the datagram reader's fuzz target into a folder: payloads made
// by the game's own sender format, whole, split across datagrams, interleaved between
// senders, of a kind without a prototype, and cut off.
//
// Usage: datagram_reader_seeds FOLDER

#include "../DatagramRecords.h"

#include "net/PayloadWriter.h"
#include "platform/app/Message.h"
#include "platform/net/NetBuffer.h"
#include "world/projectile.h"
#include "world/rock.h"
#include "world/ship.h"

#include <cstdio>
#include <fstream>
#include <string>

using datagramRecords::record;

namespace {

// The object's archive is framed by appendPayload under its own gameObjectCode, so each seed
// carries the kind number that goes with its contents.
std::string payloadOf(const gameObject& object)
{
    BMessage archive(0);
    object.Archive(&archive, true);
    BNetBuffer payload;
    appendPayload(payload, static_cast<int32>(object.gameObjectCode()), archive);
    // The size is passed explicitly because the payload is binary and may hold zero bytes.
    return std::string(payload.Data(), payload.Size());
}

// The folder must already exist: opening a file does not create it, and the failed stream then
// makes this return false.
bool write(const std::string& folder, const char* name, const std::string& bytes)
{
    std::ofstream file(folder + "/" + name, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    // Declared before the objects that are given its address, so it outlives them.
    ringMaster* noArena = nullptr;
    projectile shot(1.0f, &noArena);
    shot.setLocation(1, 2, 3).setMom(0.2f, 0, -0.4f);
    ship remote(2.5f, &noArena);
    remote.setLocation(-4, 0, 10).setMom(0, 0.1f, 0);
    rock stone(5.0f, &noArena);
    stone.setLocation(0, 0, 0).setMom(0.1f, 0.1f, 0.1f);

    // record() stores a length in 16 bits, so a datagram must stay below 65536 bytes; 300 bytes
    // would be written as 0x01 0x2C.
    const std::string shotBytes = payloadOf(shot);
    const std::string shipBytes = payloadOf(remote);
    // The && chain stops at the first failed write, leaving later seeds unwritten. In the
    // interleaved seed, sender 1's first 40 bytes must wait while sender 2's first 9 arrive, so
    // the pieces join up only if kept per sender. The last seed sends half a ship, 16 zero bytes
    // and a whole shot, all from sender 0.
    bool written = write(folder, "one_projectile", record(0, shotBytes)) &&
                   write(folder, "two_payloads_one_datagram", record(0, shotBytes + shipBytes)) &&
                   write(folder, "ship_split_interleaved",
                         record(1, shipBytes.substr(0, 40)) + record(2, shotBytes.substr(0, 9)) +
                             record(1, shipBytes.substr(40)) + record(2, shotBytes.substr(9))) &&
                   write(folder, "rock_without_prototype", record(3, payloadOf(stone))) &&
                   write(folder, "cut_off_then_whole",
                         record(0, shipBytes.substr(0, shipBytes.size() / 2)) +
                             record(0, std::string(16, '\0')) + record(0, shotBytes));
    return written ? 0 : 1;
}
