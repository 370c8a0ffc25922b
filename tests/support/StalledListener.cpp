#include "StalledListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

StalledListener::StalledListener() {
    listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0 || ::listen(listener_, 0) != 0)
        return;
    port_ = ntohs(a.sin_port);
    // Connections nobody accepts fill the queue; later handshakes go unanswered.
    // They are started without waiting, and then the first is waited for as
    // long as a busy machine needs to complete it: until it has, the queue has
    // room and a client's connect could still complete.
    for (int i = 0; i < 3; ++i) {
        const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        fillers_.push_back(s);
    }
    pollfd first{fillers_.front(), POLLOUT, 0};
    ::poll(&first, 1, 10000);
}

StalledListener::~StalledListener() {
    for (int s : fillers_)
        ::close(s);
    if (listener_ >= 0) ::close(listener_);
}
