// A one-route HTTP/1.1 server on 127.0.0.1 for the remote-settings tests, plain or
// over TLS with a certificate of its own that only a test's agent trusts.
#pragma once
#include <atomic>
#include <deque>
#include <memory>
#include <string>
#include <thread>

struct ScriptedReply {
  int status = 200;
  std::string body;
  std::string location;          // a redirect target, sent with status 3xx
  int trickle_ms = 0;            // pause between body bytes
  bool unsized = false;          // no Content-Length: the body ends when the server closes
};

// The status line and headers that answer with `r` (the body follows them).
std::string reply_head(const ScriptedReply& r);

class LocalHttp {
 public:
  enum class Transport { plain, tls };
  explicit LocalHttp(Transport transport = Transport::plain);
  ~LocalHttp();
  std::string origin() const;  // http://127.0.0.1:port, or https:// over TLS
  std::string certificate_pem() const;  // the server's self-signed certificate, over TLS
  std::deque<ScriptedReply> first;  // answered in turn, before `reply`; set before the requests
  ScriptedReply reply;              // set before the request is made
  std::atomic<int> requests{0};
  std::string last_request;

 private:
  struct Tls;
  void serve();
  void answer(int fd);
  // Notes the request and takes the reply that answers it.
  ScriptedReply take_reply(const std::string& request);
  int listener_ = -1;
  int port_ = 0;
  std::unique_ptr<Tls> tls_;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};
