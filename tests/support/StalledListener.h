#pragma once
// A loopback port whose listening queue is full and never served: a connect
// to it never completes, so only the client's connect time-out ends it.
#include <string>
#include <vector>

class StalledListener {
public:
    StalledListener();
    ~StalledListener();
    StalledListener(const StalledListener&) = delete;
    StalledListener& operator=(const StalledListener&) = delete;

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    int listener_ = -1;
    int port_ = 0;
    std::vector<int> fillers_; // connections that fill the queue
};
