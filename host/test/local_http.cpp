/*
 * Serves HTTP or HTTPS for tests on a loopback port the system picks, in its own thread, one
 * connection at a time. Each request is read up to the end of its head, and take_reply supplies a
 * scripted reply. Its head is sent, then its body at once or one byte per trickle_ms. The
 * destructor sets stopping_, which the 50 ms poll and the trickle loop check, and joins the thread
 * before closing the listener.
 */
#include "local_http.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

// A fresh key and a certificate for 127.0.0.1 that signs itself, so a client that
// trusts it alone can check the whole chain and the address.
struct LocalHttp::Tls {
  // Members are made in this order: key, then certificate, then context. The constructor body uses
  // all three.
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* certificate = X509_new();
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());

  Tls() {
    // The version field counts from zero, so 2 means X.509 v3, which extensions need.
    X509_set_version(certificate, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), 1);
    // Valid from an hour before to an hour after now, so small clock differences do not fail the
    // check.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer equal to subject makes the certificate sign itself.
    X509_set_issuer_name(certificate, name);
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    X509V3_set_ctx(&v3, certificate, certificate, nullptr, nullptr, 0);
    // The IP entry lets the client check the address. CA:TRUE lets a client that trusts this
    // certificate alone take it as the root of the chain.
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"}, {NID_basic_constraints, "critical,CA:TRUE"}}) {
      X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value);
      X509_add_ext(certificate, ext, -1);
      // X509_add_ext keeps its own copy, so this one is freed here.
      X509_EXTENSION_free(ext);
    }
    X509_sign(certificate, key, EVP_sha256());
    SSL_CTX_use_certificate(context, certificate);
    SSL_CTX_use_PrivateKey(context, key);
  }
  // Freed in the reverse order of creation.
  ~Tls() {
    SSL_CTX_free(context);
    X509_free(certificate);
    EVP_PKEY_free(key);
  }
};

LocalHttp::LocalHttp(Transport transport) {
  if (transport == Transport::tls) tls_ = std::make_unique<Tls>();
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The zeroed port asks the system for a free one; getsockname reads back the port it chose.
  bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  listen(listener_, 8);
  // Started last, once listener_ and port_ are set, since serve uses them.
  thread_ = std::thread([this] { serve(); });
}

LocalHttp::~LocalHttp() {
  stopping_ = true;
  // Joined before the close, so serve never polls a closed descriptor.
  thread_.join();
  close(listener_);
}

std::string LocalHttp::origin() const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_);
}

std::string LocalHttp::certificate_pem() const {
  if (!tls_) return {};
  BIO* out = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(out, tls_->certificate);
  char* data = nullptr;
  // The data points into the BIO's buffer, so it is copied into pem before BIO_free.
  long size = BIO_get_mem_data(out, &data);
  std::string pem(data, static_cast<size_t>(size));
  BIO_free(out);
  return pem;
}

void LocalHttp::serve() {
  while (!stopping_) {
    pollfd p{listener_, POLLIN, 0};
    // The 50 ms time-out bounds how long a stop waits for the loop to see stopping_.
    if (poll(&p, 1, 50) <= 0) continue;
    int fd = accept(listener_, nullptr, nullptr);
    if (fd < 0) continue;
    answer(fd);
    close(fd);
  }
}

void LocalHttp::answer(int fd) {
  SSL* ssl = nullptr;
  if (tls_) {
    ssl = SSL_new(tls_->context);
    SSL_set_fd(ssl, fd);
    // A client that refuses the certificate ends the handshake; nothing to answer.
    if (SSL_accept(ssl) != 1) {
      SSL_free(ssl);
      return;
    }
  }
  auto receive = [&](char* buf, size_t n) -> long {
    return ssl ? SSL_read(ssl, buf, static_cast<int>(n)) : recv(fd, buf, n, 0);
  };
  auto transmit = [&](const char* data, size_t n) -> long {
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE.
    return ssl ? SSL_write(ssl, data, static_cast<int>(n)) : send(fd, data, n, MSG_NOSIGNAL);
  };
  std::string request;
  char buf[4096];
  // Only the head is read; a request body is not. A peer that closes or fails first leaves a
  // partial request for take_reply.
  while (request.find("\r\n\r\n") == std::string::npos) {
    long n = receive(buf, sizeof buf);
    if (n <= 0) break;
    request.append(buf, static_cast<size_t>(n));
  }
  ScriptedReply r = take_reply(request);
  std::string head = reply_head(r);
  transmit(head.data(), head.size());
  if (r.trickle_ms == 0) {
    transmit(r.body.data(), r.body.size());
  } else {
    for (char c : r.body) {
      // Each byte is followed by a sleep, so an 18-byte body at 30 ms takes about 540 ms. A stop
      // or a failed write ends it early.
      if (stopping_ || transmit(&c, 1) < 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(r.trickle_ms));
    }
  }
  if (ssl) {
    // Sends the TLS close notice before the connection's state is freed.
    SSL_shutdown(ssl);
    SSL_free(ssl);
  }
}
