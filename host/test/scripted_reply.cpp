// What the loopback servers of every platform answer, apart from how they send it.
#include "local_http.h"

std::string reply_head(const ScriptedReply& r) {
  std::string head = "HTTP/1.1 " + std::to_string(r.status) + " X\r\nContent-Type: application/json\r\n";
  if (!r.unsized) head += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
  head += "Connection: close\r\n";
  if (!r.location.empty()) head += "Location: " + r.location + "\r\n";
  return head + "\r\n";
}

ScriptedReply LocalHttp::take_reply(const std::string& request) {
  last_request = request;
  ++requests;
  if (first.empty()) return reply;
  ScriptedReply r = first.front();
  first.pop_front();
  return r;
}
