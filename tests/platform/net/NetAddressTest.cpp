/*
 * Checks how a BNetAddress takes a host and port, from one "host:port" text or as two arguments,
 * and how it gives them back. The table test starts each case from a known address, so one pass
 * shows both the status and whether the old value survives a refusal. The other tests cover a host
 * that cannot be resolved, an address that was never set, and a copy compared with SameAs.
 */
#include "platform/net/NetAddress.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NetAddressTest, HostAndPort_ParseOrAreRefused)
{
    struct Case
    {
        const char* text;
        bool accepted;
        const char* host;
        uint16 port;
    };
    // Ports run from 1 to 65535: both ends are accepted, while 0 and 65536 are refused. The host
    // is resolved, so "localhost" reads back as 127.0.0.1.
    const Case cases[] = {
        {"127.0.0.1:5501", true, "127.0.0.1", 5501},
        {"0.0.0.0:1", true, "0.0.0.0", 1},
        {"localhost:65535", true, "127.0.0.1", 65535},
        {"127.0.0.1:0", false, "", 0},
        {"127.0.0.1:65536", false, "", 0},
        {"127.0.0.1:", false, "", 0},
        {":5501", false, "", 0},
        {"127.0.0.1", false, "", 0},
        {"127.0.0.1:55x1", false, "", 0},
        {"127.0.0.1:-1", false, "", 0},
        {"999.0.0.1:5501", false, "", 0},
        {"", false, "", 0},
    };
    for (const Case& c : cases) {
        BNetAddress address("10.0.0.1", 7);
        status_t status = address.SetTo(c.text);
        EXPECT_EQ(status == B_OK, c.accepted) << c.text;
        std::string host;
        uint16 port = 0;
        address.GetAddr(host, port);
        if (c.accepted) {
            EXPECT_EQ(host, c.host) << c.text;
            EXPECT_EQ(port, c.port) << c.text;
        } else {
            // A refused text leaves the address as it was.
            EXPECT_EQ(host, "10.0.0.1") << c.text;
            EXPECT_EQ(port, 7) << c.text;
        }
    }
}

TEST(NetAddressTest, UnresolvableHost_AnswersAnError)
{
    BNetAddress address("no such host.invalid", 5501);
    EXPECT_NE(address.InitCheck(), B_OK);
    EXPECT_EQ(BNetAddress().InitCheck(), B_NO_INIT);
}

TEST(NetAddressTest, Copy_KeepsHostAndPort)
{
    BNetAddress original("192.168.1.20", 5501);
    BNetAddress copy(original);
    char host[32];
    unsigned short port = 0;
    ASSERT_EQ(copy.GetAddr(host, sizeof(host), &port), B_OK);
    EXPECT_STREQ(host, "192.168.1.20");
    EXPECT_EQ(port, 5501);
    EXPECT_TRUE(copy.SameAs(original));
    EXPECT_FALSE(copy.SameAs(BNetAddress("192.168.1.20", 5502)));
}

} // namespace
