// Games played together, the real program of each player on an X screen of its own: the
// bytes a second that cross the wire for each player, a host's frame rate while a stranger
// floods it with datagrams, and, for a player 100 ms (round trip) from the host, the time
// from their own key and from the other player's key to the frame that shows it.
//
// [SECTION] The games of a round
// [SECTION] Bytes a second per player
// [SECTION] A host's frames under a stranger's datagrams
// [SECTION] Keys to the screen at a round trip of 100 ms
#include "BenchCores.h"
#include "Eventually.h"
#include "KeyToPhoton.h"
#include "LoopbackPort.h"
#include "PoorNetwork.h"
#include "ProcessCpu.h"
#include "ScratchHome.h"
#include "StrangerDatagrams.h"
#include "TitleRates.h"
#include "TogetherPlayer.h"
#include "x11/XConnection.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// [SECTION] The games of a round

const char* const kNames[] = {"Ada", "Bob", "Cy", "Dee"};
const std::string kRatePrefix = "Quellorbs! - ";
const int kTicksPerSecond = 30;

// Where one player's game runs: the address a joiner joins (unused for the host), the
// command in front of the game (none: the game itself) and the cores of the game and its
// Xvfb (none: not pinned).
struct Seat
{
    std::string joinAt;
    std::vector<std::string> startedBy;
    std::vector<int> cores;
};

// A round of the players' games: the host at hostAt ("127.0.0.1:5501") with --players, one
// joiner for each seat after the first. Empty when every game has begun round 1, else what
// went wrong.
std::string startRound(std::vector<std::unique_ptr<TogetherPlayer>>& players,
                       const std::string& hostAt, const std::vector<Seat>& seats)
{
    std::vector<std::string> names;
    for (size_t number = 0; number < seats.size(); number++) {
        names.push_back(kNames[number]);
        std::vector<std::string> line =
            number == 0 ? std::vector<std::string>{"--host", hostAt, "--players",
                                                   std::to_string(seats.size())}
                        : std::vector<std::string>{"--join", seats[number].joinAt};
        line.push_back("--player");
        line.push_back(kNames[number]);
        // A link still settling (its addresses not yet learnt) may let the first datagrams
        // go: a joiner that no game answered tries again, as a player would.
        for (int attempt = 0; attempt < 3; attempt++) {
            auto player = std::make_unique<TogetherPlayer>();
            player->name = kNames[number];
            Pinning pin(seats[number].cores);
            std::string failed = player->start(line, seats[number].startedBy);
            pin.release();
            if (!failed.empty())
                return failed;
            if (number > 0)
                eventually([&] {
                    return player->logSays("joined the game") || player->logSays("No game answers");
                });
            const bool answered = number == 0 || !player->logSays("No game answers");
            players.push_back(std::move(player));
            if (answered)
                break;
            players.pop_back();
        }
    }
    const std::string begins = roundBeginsLine(1, names);
    for (const auto& player : players)
        if (!eventually([&] { return player->logSays(begins); }, 30s))
            return player->name + " did not begin the round:\n" + player->game->log();
    return "";
}

// The games print their worlds' digests, by which the benchmark counts the host's ticks.
void printDigests()
{
    setenv("QUELLORBS_PRINT_DIGESTS", "1", 1);
}

// [SECTION] Bytes a second per player

// Between each joiner and the host, a relay on loopback that passes every datagram on as it
// is and counts the bytes: a joiner joins the relay's front port, and the host sees the
// relay's back socket as that joiner. What it counts is each UDP payload, ENet's headers
// and acknowledgements included, without the IP and UDP headers (28 bytes a datagram).
class CountingRelay
{
public:
    struct Counts
    {
        long toHostBytes = 0, fromHostBytes = 0;
        long toHostDatagrams = 0, fromHostDatagrams = 0;
    };

    CountingRelay(int hostPort, int joiners) : mLanes(static_cast<size_t>(joiners))
    {
        for (Lane& lane : mLanes) {
            lane.front = boundSocket(0);
            lane.back = boundSocket(0);
            sockaddr_in host = loopback(hostPort);
            connect(lane.back, reinterpret_cast<sockaddr*>(&host), sizeof host);
        }
        mThread = std::thread([this] { run(); });
    }
    ~CountingRelay()
    {
        mStop = true;
        mThread.join();
        for (Lane& lane : mLanes) {
            close(lane.front);
            close(lane.back);
        }
    }
    CountingRelay(const CountingRelay&) = delete;
    CountingRelay& operator=(const CountingRelay&) = delete;

    // The port joiner (counted from 0) joins.
    int frontPort(size_t joiner) const
    {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        getsockname(mLanes[joiner].front, reinterpret_cast<sockaddr*>(&address), &length);
        return ntohs(address.sin_port);
    }

    Counts counts(size_t joiner) const
    {
        const Lane& lane = mLanes[joiner];
        return {lane.toHostBytes, lane.fromHostBytes, lane.toHostDatagrams, lane.fromHostDatagrams};
    }

private:
    struct Lane
    {
        int front = -1, back = -1;
        sockaddr_in joiner{};
        bool joinerKnown = false;
        std::atomic<long> toHostBytes{0}, fromHostBytes{0};
        std::atomic<long> toHostDatagrams{0}, fromHostDatagrams{0};
    };

    static sockaddr_in loopback(int port)
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(port));
        return address;
    }

    static int boundSocket(int port)
    {
        int socketId = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address = loopback(port);
        bind(socketId, reinterpret_cast<sockaddr*>(&address), sizeof address);
        return socketId;
    }

    void run()
    {
        std::vector<pollfd> watched;
        for (Lane& lane : mLanes) {
            watched.push_back({lane.front, POLLIN, 0});
            watched.push_back({lane.back, POLLIN, 0});
        }
        std::vector<uint8_t> bytes(65536);
        while (!mStop) {
            if (poll(watched.data(), watched.size(), 20) <= 0)
                continue;
            for (size_t i = 0; i < watched.size(); i++) {
                if ((watched[i].revents & POLLIN) == 0)
                    continue;
                Lane& lane = mLanes[i / 2];
                sockaddr_in from{};
                socklen_t length = sizeof from;
                ssize_t size = recvfrom(watched[i].fd, bytes.data(), bytes.size(), 0,
                                        reinterpret_cast<sockaddr*>(&from), &length);
                if (size < 0)
                    continue;
                if (i % 2 == 0) {
                    lane.joiner = from;
                    lane.joinerKnown = true;
                    lane.toHostBytes += size;
                    lane.toHostDatagrams++;
                    send(lane.back, bytes.data(), static_cast<size_t>(size), 0);
                } else if (lane.joinerKnown) {
                    lane.fromHostBytes += size;
                    lane.fromHostDatagrams++;
                    sendto(lane.front, bytes.data(), static_cast<size_t>(size), 0,
                           reinterpret_cast<sockaddr*>(&lane.joiner), sizeof lane.joiner);
                }
            }
        }
    }

    std::vector<Lane> mLanes;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

// The keys every player holds in steady play: turning, rolling and firing, a command of
// each a tick.
const char* const kHeldKeys = "KP_4 KP_7 Down";
const double kBytesSeconds = 10;
const double kGoalKilobytesPerSecond = 4;

// A round of N players on loopback (each joiner through the relay), with every player
// holding keys (keys = 1) or none (0): after 2 s, what each player sent and received over
// 10 s, in KB (1,000 bytes) a second.
void bytesPerPlayer(benchmark::State& state)
{
    const size_t players = static_cast<size_t>(state.range(0));
    const bool keys = state.range(1) != 0;
    for (auto _ : state) {
        ScratchHome home;
        const int hostPort = freeLoopbackPort();
        CountingRelay relay(hostPort, static_cast<int>(players - 1));
        std::vector<Seat> seats(players);
        for (size_t joiner = 1; joiner < players; joiner++)
            seats[joiner].joinAt = "127.0.0.1:" + std::to_string(relay.frontPort(joiner - 1));
        std::vector<std::unique_ptr<TogetherPlayer>> games;
        std::string failed = startRound(games, "127.0.0.1:" + std::to_string(hostPort), seats);
        if (!failed.empty()) {
            state.SkipWithError(failed.c_str());
            return;
        }
        for (auto& game : games)
            game->hold(keys ? kHeldKeys : "");
        letRun(2);
        std::vector<CountingRelay::Counts> before;
        for (size_t joiner = 0; joiner + 1 < players; joiner++)
            before.push_back(relay.counts(joiner));
        auto started = std::chrono::steady_clock::now();
        letRun(kBytesSeconds);
        const double seconds = millisecondsSince(started) / 1000;
        std::vector<CountingRelay::Counts> after;
        for (size_t joiner = 0; joiner + 1 < players; joiner++)
            after.push_back(relay.counts(joiner));
        for (auto& game : games)
            game->hold("");

        // A joiner's datagrams are its own; the host's are every datagram of every lane.
        auto rate = [&](long bytes) { return static_cast<double>(bytes) / seconds / 1000; };
        long hostSent = 0, hostReceived = 0, hostDatagramsOut = 0, hostDatagramsIn = 0;
        double most = 0, mostWithHeaders = 0;
        auto note = [&](const std::string& who, long sent, long received, long datagramsOut,
                        long datagramsIn) {
            state.counters[who + "_sent_kBps"] = rate(sent);
            state.counters[who + "_recv_kBps"] = rate(received);
            most = std::max({most, rate(sent), rate(received)});
            mostWithHeaders = std::max({mostWithHeaders, rate(sent + 28 * datagramsOut),
                                        rate(received + 28 * datagramsIn)});
        };
        for (size_t joiner = 0; joiner + 1 < players; joiner++) {
            const long sent = after[joiner].toHostBytes - before[joiner].toHostBytes;
            const long received = after[joiner].fromHostBytes - before[joiner].fromHostBytes;
            const long out = after[joiner].toHostDatagrams - before[joiner].toHostDatagrams;
            const long in = after[joiner].fromHostDatagrams - before[joiner].fromHostDatagrams;
            note("p" + std::to_string(joiner + 1), sent, received, out, in);
            hostSent += received;
            hostReceived += sent;
            hostDatagramsOut += in;
            hostDatagramsIn += out;
        }
        note("p0", hostSent, hostReceived, hostDatagramsOut, hostDatagramsIn);
        state.counters["host_datagrams_out_per_s"] =
            static_cast<double>(hostDatagramsOut) / seconds;
        state.counters["most_kBps"] = most;
        state.counters["most_with_ip_udp_kBps"] = mostWithHeaders;
        state.counters["goal_met"] = most <= kGoalKilobytesPerSecond ? 1 : 0;
        std::string label = std::to_string(players) + " players, " + (keys ? "keys held" : "idle") +
                            ", p0 is the host";
        for (auto& game : games)
            if (!game->game->running() || game->logSays("round over") || game->logSays(" left"))
                label += "; " + game->name + "'s round ended or someone left";
        state.SetLabel(label);
    }
}

// [SECTION] A host's frames under a stranger's datagrams

const double kSettleSeconds = 3;
const double kMeasureSeconds = 6;
// The quiet row's frames, with and without the frame cap.
double gQuietHostFrames[2] = {0, 0};

// A stranger's datagrams at the host's port at a bounded rate, from a thread of their own,
// until the flood goes.
class Flood
{
public:
    Flood(int port, int perSecond) : mPort(port), mPerSecond(perSecond)
    {
        if (perSecond > 0)
            mThread = std::thread([this] { run(); });
    }
    ~Flood()
    {
        mStop = true;
        if (mThread.joinable())
            mThread.join();
    }
    Flood(const Flood&) = delete;
    Flood& operator=(const Flood&) = delete;

    long sent() const { return mSent; }

private:
    void run()
    {
        StrangerDatagrams datagrams(11);
        // A hundredth of a second's datagrams at a time, paced from the start so that the
        // rate holds whatever one batch takes.
        auto start = std::chrono::steady_clock::now();
        for (long batch = 1; !mStop; batch++) {
            datagrams.sendTo(mPort, mPerSecond / 100);
            mSent += mPerSecond / 100;
            std::this_thread::sleep_until(start + batch * 10ms);
        }
    }

    const int mPort;
    const int mPerSecond;
    std::atomic<bool> mStop{false};
    std::atomic<long> mSent{0};
    std::thread mThread;
};

// A round of two on loopback, the host's game and its Xvfb on two cores of their own and the
// joiner's on two more, no key held, the host's frame-rate display on; from before the round
// is measured, a stranger sends the host datagrams (random bytes, cut tick datagrams, ENet
// headers naming a peer with counts at their highest) at that rate. After 3 s, the host's
// CPU over 6 s and its title's median rate over 3 s more, and its ticks meanwhile. Uncapped:
// both games started with $QUELLORBS_NO_FRAME_CAP, so that the host draws as many frames as
// its cores let it and what the flood takes shows in them.
void hostFramesUnderFlood(benchmark::State& state)
{
    const int perSecond = static_cast<int>(state.range(0));
    const bool uncapped = state.range(1) != 0;
    std::vector<int> cores = coresOrSkip(state, 4);
    if (cores.empty())
        return;
    for (auto _ : state) {
        ScratchHome home;
        printDigests();
        const int port = freeLoopbackPort();
        std::vector<Seat> seats(2);
        seats[0].cores = {cores[0], cores[1]};
        seats[1].cores = {cores[2], cores[3]};
        seats[1].joinAt = "127.0.0.1:" + std::to_string(port);
        std::vector<std::unique_ptr<TogetherPlayer>> games;
        if (uncapped)
            setenv("QUELLORBS_NO_FRAME_CAP", "1", 1);
        std::string failed = startRound(games, seats[1].joinAt, seats);
        unsetenv("QUELLORBS_NO_FRAME_CAP");
        if (!failed.empty()) {
            state.SkipWithError(failed.c_str());
            return;
        }
        TogetherPlayer& host = *games[0];
        host.screen->focus(host.window);
        if (!host.screen->holdUntilTitled("r", host.window, kRatePrefix, 5s)) {
            state.SkipWithError("the host's window showed no frame rate");
            return;
        }
        Flood flood(port, perSecond);
        letRun(kSettleSeconds);
        const int ticksBefore = host.newestDigest();
        auto started = std::chrono::steady_clock::now();
        const double cpuBefore = cpuSeconds(host.game->pid());
        letRun(kMeasureSeconds);
        const double cpu =
            100 * (cpuSeconds(host.game->pid()) - cpuBefore) / (millisecondsSince(started) / 1000);
        Rates rates = medianTitleRates(*host.screen, 3, kRatePrefix);
        const double seconds = millisecondsSince(started) / 1000;
        state.counters["host_fps"] = rates.mean;
        state.counters["host_cpu"] = cpu;
        state.counters["host_ticks_per_s"] = (host.newestDigest() - ticksBefore) / seconds;
        state.counters["datagrams_per_s"] = perSecond;
        double& quiet = gQuietHostFrames[uncapped ? 1 : 0];
        if (perSecond == 0)
            quiet = rates.mean;
        else if (quiet > 0)
            state.counters["fps_ratio_to_quiet"] = rates.mean / quiet;
        std::string label = std::string(uncapped ? "no frame cap, " : "") + "host on cores " +
                            coreList(seats[0].cores) + ", joiner on " + coreList(seats[1].cores);
        if (!host.game->running() || host.logSays(" left") || host.logSays("parted"))
            label += "; the round did not go on";
        state.SetLabel(label);
    }
}

// [SECTION] Keys to the screen at a round trip of 100 ms

// Six starts of six presses each: the ships wait at the arena's centre, where the rocks come.
const int kPhotonStarts = 6;
const int kPressesPerStart = 6;
const char* const kTurnKey = "KP_Left";
// How far each way the two machines are, as wirefilter takes it.
const char* const kOneWayDelay = "50";

enum class Photon
{
    kAlone,         // a game of one's own, the ship's view
    kOwnKey,        // the joiner's key, on the joiner's screen, the ship's view
    kRemoteKey,     // the host's key, on the joiner's screen, the camera outside the box
    kOwnKeyOutside, // the joiner's key, on the joiner's screen, the camera outside the box
    kOwnKeyLoopback // as kOwnKey, the two games on loopback
};

// The colour a ship is drawn in: the joiner's own green, the host's sky blue.
const uint32_t kOwnShip = 0xbfff80;
const uint32_t kFirstPlayerShip = 0x33d9ff;

bool near(uint32_t pixel, uint32_t colour)
{
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((pixel >> shift) & 0xff) -
                     static_cast<int>((colour >> shift) & 0xff)) > 3)
            return false;
    return true;
}

// The ship of that colour in the middle of the window seen from outside the box (away
// from the names on the heads-up display), with 12 pixels around it; an empty region when
// it is not there.
ScreenRect shipRegion(XConnection& eyes, const ScreenRect& inside, uint32_t colour)
{
    const int width = inside.width(), height = inside.height();
    ScreenRect middle = {inside.left + width / 4, inside.top + height / 4, inside.right - width / 4,
                         inside.bottom - height / 4};
    Picture picture = eyes.capture(middle);
    ScreenRect found = {picture.width, picture.height, -1, -1};
    for (int y = 0; y < picture.height; y++)
        for (int x = 0; x < picture.width; x++)
            if (near(picture.pixels[static_cast<size_t>(y * picture.width + x)], colour)) {
                found.left = std::min(found.left, x);
                found.top = std::min(found.top, y);
                found.right = std::max(found.right, x);
                found.bottom = std::max(found.bottom, y);
            }
    if (found.right < 0)
        return {};
    return {middle.left + std::max(0, found.left - 12), middle.top + std::max(0, found.top - 12),
            middle.left + std::min(picture.width - 1, found.right + 12),
            middle.top + std::min(picture.height - 1, found.bottom + 12)};
}

// In a child of the benchmark: enters that side's network namespace, the whole process,
// and binds a UDP socket to that side's address and port. -1 when it could not.
int socketInside(const PoorNetwork& network, int side, int port)
{
    int space = open(("/var/run/netns/" + network.name(side)).c_str(), O_RDONLY);
    if (space < 0 || setns(space, CLONE_NEWNET) != 0)
        return -1;
    close(space);
    int made = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    inet_pton(AF_INET, network.address(side).c_str(), &address.sin_addr);
    if (bind(made, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        return -1;
    return made;
}

bool datagramCame(int socketId, int timeoutMs)
{
    pollfd watched = {socketId, POLLIN, 0};
    return poll(&watched, 1, timeoutMs) == 1;
}

// The round trip between the two sides: the median of 20 datagrams sent from the joiner's
// side and echoed by the host's, each side a child process of the benchmark inside its
// namespace; 0 when none came back.
double roundTripMs(const PoorNetwork& network)
{
    const int echoPort = 5599;
    pid_t echo = fork();
    if (echo == 0) {
        int side = socketInside(network, 0, echoPort);
        char byte = 0;
        sockaddr_in from{};
        socklen_t length = sizeof from;
        // Until nothing has come for 2 s.
        while (side >= 0 && datagramCame(side, 2000) &&
               recvfrom(side, &byte, 1, 0, reinterpret_cast<sockaddr*>(&from), &length) == 1)
            sendto(side, &byte, 1, 0, reinterpret_cast<sockaddr*>(&from), length);
        _exit(0);
    }
    int result[2];
    if (pipe(result) != 0)
        return 0;
    pid_t pinger = fork();
    if (pinger == 0) {
        int side = socketInside(network, 1, 0);
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(echoPort);
        inet_pton(AF_INET, network.address(0).c_str(), &to.sin_addr);
        std::vector<double> trips;
        for (int trip = 0; side >= 0 && trip < 20; trip++) {
            // Numbered, so that an answer that came too late for its own trip (the first
            // waits for the addresses to be learnt) is not taken for the next one's.
            char sentByte = static_cast<char>(trip), byte = -1;
            auto sent = std::chrono::steady_clock::now();
            sendto(side, &sentByte, 1, 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
            while (byte != sentByte && datagramCame(side, 1000) && recv(side, &byte, 1, 0) == 1)
                if (byte == sentByte)
                    trips.push_back(millisecondsSince(sent));
            std::this_thread::sleep_for(20ms);
        }
        const double median = percentile(trips, 0.5);
        ssize_t written = write(result[1], &median, sizeof median);
        _exit(written == sizeof median ? 0 : 1);
    }
    close(result[1]);
    double median = 0;
    if (pinger < 0 || read(result[0], &median, sizeof median) != sizeof median)
        median = 0;
    close(result[0]);
    for (pid_t child : {echo, pinger})
        if (child > 0)
            waitpid(child, nullptr, 0);
    return median;
}

// One start: the games (or the game alone), a second of play, then kPressesPerStart presses
// of the turn key in the keying game, each held until the watching game's window shows it.
PhotonStart photonStart(Photon kind, const PoorNetwork* network, const std::vector<int>& cores,
                        std::mt19937& phases)
{
    PhotonStart result;
    ScratchHome home;
    std::vector<std::unique_ptr<TogetherPlayer>> games;
    if (kind == Photon::kAlone) {
        auto alone = std::make_unique<TogetherPlayer>();
        alone->name = "Bob";
        Pinning pin({cores[0], cores[1], cores[2]});
        result.failed = alone->start({"--player", "Bob"});
        pin.release();
        games.push_back(std::move(alone));
    } else {
        const std::string hostAt = network != nullptr
                                       ? network->address(0) + ":5501"
                                       : "127.0.0.1:" + std::to_string(freeLoopbackPort());
        std::vector<Seat> seats(2);
        seats[0] = {"", {}, {cores[3], cores[4], cores[5]}};
        seats[1] = {hostAt, {}, {cores[0], cores[1], cores[2]}};
        if (network != nullptr) {
            seats[0].startedBy = network->inside(0);
            seats[1].startedBy = network->inside(1);
        }
        result.failed = startRound(games, hostAt, seats);
    }
    if (!result.failed.empty())
        return result;
    // The player 100 ms from the host is the joiner, whose screen is looked at.
    TogetherPlayer& watcher = *games.back();
    TogetherPlayer& keyer = kind == Photon::kRemoteKey ? *games.front() : watcher;
    const ScreenRect& frame = watcher.window.frame;
    const ScreenRect inside = {frame.left + 4, frame.top + 4, frame.right - 4, frame.bottom - 4};
    if (!eventually([&] { return watcher.screen->capture(inside).litPixels() > 0; }, 10s)) {
        result.failed = "the game window showed no frame";
        return result;
    }
    const bool outside = kind == Photon::kRemoteKey || kind == Photon::kOwnKeyOutside;
    if (outside) {
        watcher.screen->focus(watcher.window);
        watcher.screen->xdotool("key equal");
    }
    letRun(1.0);
    XConnection eyes(watcher.screen->display());
    ScreenRect region = inside;
    int leastShare = 2000;
    if (outside) {
        region = shipRegion(eyes, inside, kind == Photon::kRemoteKey ? kFirstPlayerShip : kOwnShip);
        if (region.right < 0) {
            result.failed = "the ship was not seen from outside the box";
            return result;
        }
        // The ship alone turns in its small region: a few pixels show it.
        leastShare = 1000000;
    }
    result.still = watchStill(eyes, region, leastShare);
    std::unique_ptr<XConnection> otherScreen;
    if (&keyer != &watcher)
        otherScreen = std::make_unique<XConnection>(keyer.screen->display());
    XConnection& keys = otherScreen != nullptr ? *otherScreen : eyes;
    result.presses = timePresses(
        keys, eyes, result.still, kTurnKey, kPressesPerStart, phases,
        [&] { keyer.screen->focus(keyer.window); }, true);
    result.failed = result.presses.failed;
    return result;
}

double gAloneP50 = 0, gAloneP90 = 0;

// From a turn key pressed through XTest to the first frame on the joiner's screen that shows
// it. The joiner and the host are 50 ms apart each way: two network namespaces joined
// through a wirefilter. Alone: a game of one's own on the same cores (the reference, run
// first); own key: the joiner's, its view riding the ship, which all turns; remote key: the
// host's, the joiner's view from outside the box, watching the host's ship; own key from
// outside: the joiner's, watching its own ship from outside the box as the remote row
// watches the host's; own key on loopback: as own key, with no network between the games.
// Six starts of six presses (a ship left alone near the arena's centre is soon hit by a
// rock); the joiner's game and its Xvfb on three cores of their own, the host's on three
// more.
void keyToPhoton100ms(benchmark::State& state)
{
    const Photon kind = static_cast<Photon>(state.range(0));
    std::vector<int> cores = coresOrSkip(state, 6);
    if (cores.empty())
        return;
    for (auto _ : state) {
        std::unique_ptr<PoorNetwork> network;
        if (kind != Photon::kAlone && kind != Photon::kOwnKeyLoopback) {
            network = std::make_unique<PoorNetwork>(kOneWayDelay, 0);
            if (!network->made()) {
                state.SkipWithError(("no 100 ms round trip here: " + network->whyNot()).c_str());
                return;
            }
        }
        if (network != nullptr)
            state.counters["round_trip_ms"] = roundTripMs(*network);
        std::mt19937 phases(7);
        PhotonFigures figures = timeStarts(state, kPhotonStarts, kPressesPerStart, [&] {
            return photonStart(kind, network.get(), cores, phases);
        });
        if (!figures.reported)
            return;
        const double median = figures.p50, p90 = figures.p90;
        if (kind == Photon::kAlone) {
            gAloneP50 = median;
            gAloneP90 = p90;
        } else if (gAloneP50 > 0) {
            state.counters["p50_ratio_to_alone"] = median / gAloneP50;
            state.counters["p90_ratio_to_alone"] = p90 / gAloneP90;
        }
    }
    static const char* const kLabels[] = {
        "a game alone", "own key, 100 ms round trip", "remote key, 100 ms round trip",
        "own key seen from outside, 100 ms round trip", "own key, on loopback"};
    state.SetLabel(kLabels[static_cast<int>(kind)]);
}

} // namespace

// Arguments: players, whether they hold keys.
BENCHMARK(bytesPerPlayer)
    ->ArgNames({"players", "keys"})
    ->Args({2, 1})
    ->Args({2, 0})
    ->Args({4, 1})
    ->Args({4, 0})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
// Arguments: the stranger's datagrams a second (each first row none, for the ratio), and
// whether the games draw with no frame cap.
BENCHMARK(hostFramesUnderFlood)
    ->ArgNames({"hostile_per_s", "uncapped"})
    ->Args({0, 0})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({50000, 0})
    ->Args({0, 1})
    ->Args({10000, 1})
    ->Args({50000, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
// Argument: alone (0, run first for the ratios), own key (1), remote key (2), own key seen
// from outside (3), own key on loopback (4).
BENCHMARK(keyToPhoton100ms)
    ->ArgName("case")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
