#include "local_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

LocalHttp::LocalHttp() {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  listen(listener_, 8);
  thread_ = std::thread([this] { serve(); });
}

LocalHttp::~LocalHttp() {
  stopping_ = true;
  thread_.join();
  close(listener_);
}

std::string LocalHttp::origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

void LocalHttp::serve() {
  while (!stopping_) {
    pollfd p{listener_, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    int fd = accept(listener_, nullptr, nullptr);
    if (fd < 0) continue;
    std::string request;
    char buf[4096];
    while (request.find("\r\n\r\n") == std::string::npos) {
      ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      request.append(buf, static_cast<size_t>(n));
    }
    last_request = request;
    ++requests;
    const ScriptedReply r = reply;
    std::string head = "HTTP/1.1 " + std::to_string(r.status) + " X\r\nContent-Type: application/json\r\n" +
                       "Content-Length: " + std::to_string(r.body.size()) + "\r\nConnection: close\r\n";
    if (!r.location.empty()) head += "Location: " + r.location + "\r\n";
    head += "\r\n";
    send(fd, head.data(), head.size(), MSG_NOSIGNAL);
    if (r.trickle_ms == 0) {
      send(fd, r.body.data(), r.body.size(), MSG_NOSIGNAL);
    } else {
      for (char c : r.body) {
        if (stopping_ || send(fd, &c, 1, MSG_NOSIGNAL) < 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(r.trickle_ms));
      }
    }
    close(fd);
  }
}
