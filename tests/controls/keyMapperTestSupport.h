#pragma once

#include "controls/commandObject.h"
#include "controls/keyMapper.h"
#include "platform/app/Message.h"
#include "platform/interface/Keyboard.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

// Collects the commands a poll sends, in order.
class commandRecorder : public commandObject
{
public:
    void command(unsigned char command) override { received += static_cast<char>(command); }
    std::string received;
};

// Every test starts and ends with no key held.
class keyMapperTest : public ::testing::Test
{
protected:
    void SetUp() override { release_all_keys(); }
    void TearDown() override { release_all_keys(); }

    static void hold(std::initializer_list<int> keys)
    {
        for (int key : keys)
            set_key_held(static_cast<uint32>(key), true);
    }

    static std::string pollOnce(const keyMapper& mapper)
    {
        commandRecorder recorder;
        mapper.poll(recorder);
        return recorder.received;
    }

    // The two stored tables, as the archive holds them.
    static std::string table(const keyMapper& mapper, const char* name)
    {
        BMessage archive;
        mapper.Archive(&archive, true);
        const void* data = nullptr;
        ssize_t size = 0;
        if (archive.FindData(name, B_RAW_TYPE, &data, &size) != B_OK)
            return "<missing>";
        return std::string(static_cast<const char*>(data), static_cast<size_t>(size));
    }

    // Every default key held at once.
    static void holdAllDefaults();
};
