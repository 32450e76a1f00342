#include "ResourceSourceWriter.h"

#include <cstdio>
#include <cstring>
#include <sstream>

namespace {

std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

} // namespace

void ResourceSourceWriter::add(type_code type, int32 id, const char* name, const void* data,
                               size_t size)
{
    const uint8* bytes = static_cast<const uint8*>(data);
    mResources.push_back(resource{type, id, name, std::vector<uint8>(bytes, bytes + size)});
}

std::string ResourceSourceWriter::source() const
{
    std::ostringstream out;
    out << "// Made by the resource builder; do not edit.\n"
        << "#include \"platform/storage/Resources.h\"\n\nnamespace {\n\n";
    for (size_t i = 0; i < mResources.size(); i++) {
        const resource& entry = mResources[i];
        out << "const uint8 kResource" << i << "[] = {";
        for (size_t b = 0; b < entry.data.size(); b++) {
            out << (b % 16 == 0 ? "\n    " : " ") << static_cast<unsigned>(entry.data[b]) << ",";
        }
        if (entry.data.empty())
            out << "0";
        out << "\n};\n\n";
    }
    out << "const linked_resource kResources[] = {\n";
    for (size_t i = 0; i < mResources.size(); i++) {
        const resource& entry = mResources[i];
        out << "    {" << entry.type << "u, " << entry.id << ", " << quoted(entry.name)
            << ", kResource" << i << ", " << entry.data.size() << "},\n";
    }
    out << "};\n\nconst LinkedResourceRegistration sRegistration(kResources, " << mResources.size()
        << ");\n\n} // namespace\n";
    return out.str();
}

bool ResourceSourceWriter::write(const std::string& path) const
{
    std::string text = source();
    std::string temporary = path + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
