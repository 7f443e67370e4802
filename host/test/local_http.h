// A one-route HTTP/1.1 server on 127.0.0.1 for the remote-settings tests.
#pragma once
#include <atomic>
#include <string>
#include <thread>

struct ScriptedReply {
  int status = 200;
  std::string body;
  std::string location;          // a redirect target, sent with status 3xx
  int trickle_ms = 0;            // pause between body bytes
};

class LocalHttp {
 public:
  LocalHttp();
  ~LocalHttp();
  std::string origin() const;  // http://127.0.0.1:port
  ScriptedReply reply;         // set before the request is made
  std::atomic<int> requests{0};
  std::string last_request;

 private:
  void serve();
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};
