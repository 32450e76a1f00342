#include "net/together/DiscoveryResponder.h"

#include "net/together/DatagramSocket.h"
#include "net/together/DiscoveryFormat.h"

using namespace discoveryFormat;

DiscoveryResponder::DiscoveryResponder(const BNetAddress& address, uint64 instance)
    : mSocket(std::make_unique<DatagramSocket>(address, true, false)),
      mInstance(instance != 0 ? instance : discoveryInstance())
{
}

DiscoveryResponder::~DiscoveryResponder() = default;

status_t DiscoveryResponder::InitCheck() const
{
    return mSocket->InitCheck();
}

uint16 DiscoveryResponder::port() const
{
    return mSocket->port();
}

void DiscoveryResponder::answerWaiting(uint16 gamePort, const std::vector<std::string>& players)
{
    if (mSocket->InitCheck() != B_OK)
        return;
    std::string bytes;
    BNetAddress from;
    for (int32 taken = 0; taken < kMostDatagramsPerLook; taken++) {
        DatagramSocket::Received received = mSocket->receive(bytes, kQueryBytes, from, 0);
        if (received == DatagramSocket::Received::kNothing)
            return;
        DiscoveryQueryBytes query;
        if (received == DatagramSocket::Received::kTooLong ||
            readDiscoveryQuery(bytes.data(), bytes.size(), query) != FormatRefusal::kNone ||
            query.instance == mInstance || from.Port() == mSocket->port()) {
            mRefused++;
            continue;
        }
        DiscoveryAnswerBytes answer;
        answer.instance = mInstance;
        answer.nonce = query.nonce;
        answer.port = gamePort;
        answer.players = players;
        std::string reply;
        if (writeDiscoveryAnswer(answer, reply) == B_OK && mSocket->sendTo(reply, from))
            mAnswered++;
    }
}
