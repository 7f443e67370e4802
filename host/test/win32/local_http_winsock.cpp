// The loopback test server over Winsock, plain HTTP only: a Windows test trusts no
// certificate of its own making (the client takes the system's roots alone).
#include <winsock2.h>

#include <chrono>
#include <stdexcept>

#include "local_http.h"

struct LocalHttp::Tls {};

namespace {

// Winsock is started once, during static initialisation; each server built after a failed start
// throws.
const bool kWinsockStarted = [] {
  WSADATA data;
  return WSAStartup(MAKEWORD(2, 2), &data) == 0;
}();

}  // namespace

LocalHttp::LocalHttp(Transport transport) {
  if (transport == Transport::tls || !kWinsockStarted) throw std::runtime_error("plain HTTP only");
  SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  // The zeroed address leaves the port at 0, so bind takes a free loopback port, which getsockname
  // reads back for origin().
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  int len = sizeof addr;
  getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  listen(s, 8);
  listener_ = static_cast<int>(s);
  // The thread starts only after the port is known and the socket listens, so origin() works once
  // the constructor returns.
  thread_ = std::thread([this] { serve(); });
}

LocalHttp::~LocalHttp() {
  // serve polls in 50 ms steps and checks stopping_ between them, so join returns soon once no
  // client is being answered.
  stopping_ = true;
  thread_.join();
  closesocket(static_cast<SOCKET>(listener_));
}

std::string LocalHttp::origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

std::string LocalHttp::certificate_pem() const { return {}; }

void LocalHttp::serve() {
  while (!stopping_) {
    WSAPOLLFD p{};
    p.fd = static_cast<SOCKET>(listener_);
    p.events = POLLRDNORM;
    if (WSAPoll(&p, 1, 50) <= 0) continue;
    SOCKET client = accept(static_cast<SOCKET>(listener_), nullptr, nullptr);
    if (client == INVALID_SOCKET) continue;
    answer(static_cast<int>(client));
    closesocket(client);
  }
}

void LocalHttp::answer(int fd) {
  SOCKET client = static_cast<SOCKET>(fd);
  std::string request;
  char buf[4096];
  // Reads only up to the blank line that ends the head; any request body goes unread.
  while (request.find("\r\n\r\n") == std::string::npos) {
    int n = recv(client, buf, sizeof buf, 0);
    if (n <= 0) break;
    request.append(buf, static_cast<size_t>(n));
  }
  ScriptedReply r = take_reply(request);
  std::string head = reply_head(r);
  // Without trickling, head and body go in one send. With it, the body follows one byte per send
  // and stops when stopping_ is set or a send fails.
  if (!r.trickle_ms) head += r.body;
  send(client, head.data(), static_cast<int>(head.size()), 0);
  for (size_t i = 0; r.trickle_ms && i < r.body.size() && !stopping_; ++i) {
    if (send(client, &r.body[i], 1, 0) < 0) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(r.trickle_ms));
  }
}
