// A recording the player asks to watch that cannot be played is refused with an alert that
// says why, and the game in play goes on.
#include "HubTestApp.h"
#include "ScratchDirectory.h"

#include "platform/app/Message.h"
#include "replay/ReplayFormat.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

void writeMessage(const std::string& path, const BMessage& message)
{
    std::vector<char> bytes(static_cast<size_t>(message.FlattenedSize()));
    ASSERT_EQ(message.Flatten(bytes.data(), static_cast<ssize_t>(bytes.size())), B_OK);
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<long>(bytes.size()));
}

TEST(WatchRefusedTest, RecordingOfAnotherVersionOrNoneAtAll_AlertSaysWhyAndNothingPlays)
{
    ScratchDirectory folder;
    BMessage later(replayFormat::kHeader);
    later.AddInt32("format", replayFormat::kTogetherFormatVersion + 1);
    writeMessage(folder.file("later.replay"), later);
    std::ofstream(folder.file("notes.replay")) << "not a recording";

    struct Case
    {
        std::string file;
        std::string says;
    };
    const Case cases[] = {
        {"later.replay",
         "recorded in format " + std::to_string(replayFormat::kTogetherFormatVersion + 1)},
        {"notes.replay", "It is not a recording of a game."},
        {"missing.replay", "It cannot be read."},
    };
    for (const Case& c : cases) {
        HubTestApp app;
        EXPECT_FALSE(app.watchReplay(folder.file(c.file).c_str())) << c.file;
        ASSERT_EQ(app.alerts.size(), 1u) << c.file;
        EXPECT_NE(app.alerts[0].text.find("\"" + c.file + "\" cannot be watched"),
                  std::string::npos)
            << app.alerts[0].text;
        EXPECT_NE(app.alerts[0].text.find(c.says), std::string::npos) << app.alerts[0].text;
        EXPECT_FALSE(app.isWatchingReplay());
    }
}

} // namespace
