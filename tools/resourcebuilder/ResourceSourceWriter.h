#pragma once

// Collects the program's resources and writes them as a C++ source file of byte tables that
// registers them with the platform's resource store when the program starts.

#include "platform/support/SupportDefs.h"

#include <string>
#include <vector>

class ResourceSourceWriter
{
public:
    void add(type_code type, int32 id, const char* name, const void* data, size_t size);
    // Writes the whole file beside path and then moves it there, so that a failed run
    // leaves no half-written source behind. False on any failure.
    bool write(const std::string& path) const;

private:
    struct resource
    {
        type_code type;
        int32 id;
        std::string name;
        std::vector<uint8> data;
    };

    std::string source() const;

    std::vector<resource> mResources;
};
