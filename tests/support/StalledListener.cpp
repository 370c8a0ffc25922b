#include "StalledListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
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
    for (int i = 0; i < 3; ++i) {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        timeval brief{0, 200000};
        ::setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &brief, sizeof brief);
        ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        fillers_.push_back(s);
    }
}

StalledListener::~StalledListener() {
    for (int s : fillers_)
        ::close(s);
    if (listener_ >= 0) ::close(listener_);
}
