#pragma once

// The reference the message benchmarks are read against: msgpack-c packing and unpacking the
// same fields as a game object's archive (names, the class string, eight floats, two nested
// maps of a string and four floats, a bool and an int16), each nested archive as a map.

#include <msgpack.h>

#include <cstring>

namespace msgpack_reference {

inline void packKey(msgpack_packer* packer, const char* name)
{
    size_t length = std::strlen(name);
    msgpack_pack_str(packer, length);
    msgpack_pack_str_body(packer, name, length);
}

inline void packQuaternion(msgpack_packer* packer, float q)
{
    msgpack_pack_map(packer, 5);
    packKey(packer, "class");
    packKey(packer, "quaternion");
    packKey(packer, "iFQ");
    msgpack_pack_float(packer, q);
    packKey(packer, "iFX");
    msgpack_pack_float(packer, 0.25f);
    packKey(packer, "iFY");
    msgpack_pack_float(packer, -0.5f);
    packKey(packer, "iFZ");
    msgpack_pack_float(packer, 0.75f);
}

// The same fields and values as the benchmark's archive.
inline void packGameObject(msgpack_packer* packer)
{
    msgpack_pack_map(packer, 13);
    packKey(packer, "class");
    packKey(packer, "rock");
    const char* names[] = {"iGlfX",    "iGlfY",    "iGlfZ",    "iGlfXMom",
                           "iGlfYMom", "iGlfZMom", "iGlfSize", "iGlfMass"};
    float value = 1.0f;
    for (const char* name : names) {
        packKey(packer, name);
        msgpack_pack_float(packer, value += 1.5f);
    }
    packKey(packer, "iQOrientation");
    packQuaternion(packer, 1.0f);
    packKey(packer, "iQOrientationChange");
    packQuaternion(packer, 0.99f);
    packKey(packer, "mBNetUpdates");
    msgpack_pack_true(packer);
    packKey(packer, "iI16GoId");
    msgpack_pack_int16(packer, 321);
}

// A packing buffer kept across iterations, as a network layer would keep one.
class Packer
{
public:
    Packer()
    {
        msgpack_sbuffer_init(&mBuffer);
        msgpack_packer_init(&mPacker, &mBuffer, msgpack_sbuffer_write);
    }
    ~Packer() { msgpack_sbuffer_destroy(&mBuffer); }
    Packer(const Packer&) = delete;
    Packer& operator=(const Packer&) = delete;

    const msgpack_sbuffer& pack()
    {
        msgpack_sbuffer_clear(&mBuffer);
        packGameObject(&mPacker);
        return mBuffer;
    }

private:
    msgpack_sbuffer mBuffer;
    msgpack_packer mPacker;
};

// The unpacked object tree; each unpack frees the one before, as Unflatten empties its
// message first.
class Unpacker
{
public:
    Unpacker() { msgpack_unpacked_init(&mResult); }
    ~Unpacker() { msgpack_unpacked_destroy(&mResult); }
    Unpacker(const Unpacker&) = delete;
    Unpacker& operator=(const Unpacker&) = delete;

    bool unpack(const char* data, size_t size)
    {
        size_t offset = 0;
        return msgpack_unpack_next(&mResult, data, size, &offset) == MSGPACK_UNPACK_SUCCESS;
    }
    const msgpack_object& object() const { return mResult.data; }

private:
    msgpack_unpacked mResult;
};

} // namespace msgpack_reference
