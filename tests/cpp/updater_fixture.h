// What the updater tests sign and serve: a minisign key made with libsodium
// in the test, and a loopback HTTPS server whose certificate is issued by a
// test CA made with OpenSSL in the test (written to a PEM file that the
// updater is told to trust instead of the system's store).
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sodium.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace rasu::updater_testing {

// Supplies the two chains of proof that an update has to pass: minisign signatures over the
// package, and TLS certificates for the connection. SigningKey prints its public key and
// signatures in minisign's text form; MakeCert makes the CA first and then the server certificate
// it signs, WritePem exports the CA, and HttpsServer presents the other. The server answers on one
// background thread, one connection after another, while the test's thread adds routes and reads
// the records through members guarded by mu_ or atomic.
inline std::string Base64(std::string_view bytes) {
  // The length macro counts the terminating NUL: 3 bytes give 4 characters and a length of 5. The
  // resize below drops that NUL, which would otherwise end up inside the texts built from this.
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(std::strlen(out.c_str()));
  return out;
}

// A minisign key pair.
struct SigningKey {
  // Eight raw bytes, any of which may be zero, so the length comes from the string and not from a
  // terminator.
  std::string key_id = std::string(8, '\0');
  unsigned char pk[crypto_sign_PUBLICKEYBYTES];
  unsigned char sk[crypto_sign_SECRETKEYBYTES];

  SigningKey() {
    // sodium_init answers 1 when the library is already set up, as for the second key of a test,
    // so only a negative result is a failure.
    if (sodium_init() < 0) throw std::runtime_error("sodium_init");
    crypto_sign_keypair(pk, sk);
    randombytes_buf(key_id.data(), key_id.size());
  }

  // The public-key text, base64-wrapped as the settings carry it.
  std::string PublicKeySetting() const {
    // Two bytes of algorithm tag, 8 of key id and 32 of key make 42 bytes, or 56 Base64
    // characters. The tag is "Ed" for both kinds of signature; only the signature's own tag tells
    // them apart.
    std::string raw = "Ed" + key_id + std::string(reinterpret_cast<const char*>(pk), sizeof pk);
    return Base64("untrusted comment: minisign public key\n" + Base64(raw) + "\n");
  }

  // The signature text over `data`, base64-wrapped as a release manifest
  // carries it. `key_id_override` signs under another key id.
  std::string Sign(std::string_view data, bool prehashed, const std::string& trusted = "timestamp:1765958400\tfile:rasu.pkg",
                   const std::string* key_id_override = nullptr) const {
    unsigned char sig[crypto_sign_BYTES];
    if (prehashed) {
      // The pre-hashed form signs the 64-byte BLAKE2b digest of the data instead of the data.
      unsigned char digest[crypto_generichash_BYTES_MAX];
      crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr, 0);
      crypto_sign_detached(sig, nullptr, digest, sizeof digest, sk);
    } else {
      crypto_sign_detached(sig, nullptr, reinterpret_cast<const unsigned char*>(data.data()), data.size(), sk);
    }
    std::string sig_bytes(reinterpret_cast<const char*>(sig), sizeof sig);
    // The second signature covers the first signature's bytes followed by the comment text,
    // without the "trusted comment: " label or the line end. An edited comment therefore breaks
    // this signature and leaves the first one valid.
    std::string global_msg = sig_bytes + trusted;
    unsigned char global[crypto_sign_BYTES];
    crypto_sign_detached(global, nullptr, reinterpret_cast<const unsigned char*>(global_msg.data()), global_msg.size(), sk);
    // The override changes just the id that is written down; the signature is still made with this
    // object's secret key. That lets a test get past the id comparison and fail on the signature
    // itself.
    std::string raw = std::string(prehashed ? "ED" : "Ed") + (key_id_override ? *key_id_override : key_id) + sig_bytes;
    std::string text = "untrusted comment: signature from minisign secret key\n" + Base64(raw) + "\ntrusted comment: " +
                       trusted + "\n" + Base64(std::string(reinterpret_cast<const char*>(global), sizeof global)) + "\n";
    return Base64(text);
  }
};

// Owns both OpenSSL objects. The free functions accept null, so an object MakeCert has not filled
// can be destroyed too; copying is deleted because two owners would free the same pointers twice.
struct KeyAndCert {
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  KeyAndCert() = default;
  KeyAndCert(const KeyAndCert&) = delete;
  KeyAndCert& operator=(const KeyAndCert&) = delete;
  ~KeyAndCert() {
    X509_free(cert);
    EVP_PKEY_free(key);
  }
};

// Builds one extension from its text form and appends it (-1 means at the end). The context names
// both certificates because "hash" is computed from the subject's public key and "keyid" is taken
// from the issuer. X509_add_ext stores a copy, so the extension is freed here.
inline void AddExt(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  if (ext == nullptr) throw std::runtime_error("X509V3_EXT_conf_nid");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// A certificate for `cn`: a CA when `issuer` is null (self-signed), else a
// server certificate for 127.0.0.1 issued by `issuer`.
inline void MakeCert(KeyAndCert& out, const char* cn, const KeyAndCert* issuer) {
  // Shared by all certificates made in the process, so no two of them carry the same serial
  // number.
  static std::atomic<long> serial{1};
  out.key = EVP_EC_gen("P-256");
  out.cert = X509_new();
  // The field counts from zero: 2 means X.509 v3, the version that allows extensions.
  X509_set_version(out.cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(out.cert), serial++);
  // Both offsets are in seconds from now: valid since an hour ago and for one day ahead.
  X509_gmtime_adj(X509_getm_notBefore(out.cert), -3600);
  X509_gmtime_adj(X509_getm_notAfter(out.cert), 86400);
  // Must come before the extensions, since the subject key identifier is a hash of this key.
  X509_set_pubkey(out.cert, out.key);
  X509_NAME_add_entry_by_txt(X509_get_subject_name(out.cert), "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
  // A self-signed certificate is its own issuer, so the name and the extensions below refer back
  // to it.
  X509* issuer_cert = issuer ? issuer->cert : out.cert;
  X509_set_issuer_name(out.cert, X509_get_subject_name(issuer_cert));
  AddExt(out.cert, issuer_cert, NID_subject_key_identifier, "hash");
  if (issuer == nullptr) {
    AddExt(out.cert, issuer_cert, NID_basic_constraints, "critical,CA:TRUE");
    AddExt(out.cert, issuer_cert, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    // Copies the issuer's subject key identifier, which exists because the issuer went through
    // this function earlier.
    AddExt(out.cert, issuer_cert, NID_authority_key_identifier, "keyid");
    AddExt(out.cert, issuer_cert, NID_basic_constraints, "critical,CA:FALSE");
    AddExt(out.cert, issuer_cert, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
    AddExt(out.cert, issuer_cert, NID_ext_key_usage, "serverAuth");
  }
  // Signing comes last because the signature covers all the fields and extensions set above; a
  // later change would invalidate it.
  X509_sign(out.cert, issuer ? issuer->key : out.key, EVP_sha256());
}

// Writes the certificate without its private key, which is all a client needs to check a chain.
// The file is closed before returning, so an updater can read it straight away.
inline void WritePem(X509* cert, const std::string& file) {
  FILE* f = std::fopen(file.c_str(), "w");
  if (f == nullptr) throw std::runtime_error("fopen " + file);
  PEM_write_X509(f, cert);
  std::fclose(f);
}

// Serves fixed bodies by path over HTTPS on 127.0.0.1 (one request per
// connection); unknown paths answer 404. Records the paths asked for.
class HttpsServer {
 public:
  // The socket is listening before the constructor returns, so a client may connect at once and
  // wait in the queue. The context takes its own references to the key and certificate.
  HttpsServer(const KeyAndCert& identity) {
    ctx_ = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(ctx_, identity.cert);
    SSL_CTX_use_PrivateKey(ctx_, identity.key);
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener_, 16) != 0) {
      throw std::runtime_error("listen");
    }
    // The port was left 0 in the address, so the system chose a free one; it is read back here for
    // Url.
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, when the context, socket and port are set; the thread reads them without a
    // lock.
    thread_ = std::thread([this] { Loop(); });
  }
  // The flag is set before the shutdown, which makes a blocked accept4 fail, so that the loop
  // finds the flag set and returns.
  ~HttpsServer() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    // The thread uses the listener and the context, so both are released after it has ended.
    thread_.join();
    ::close(listener_);
    SSL_CTX_free(ctx_);
  }

  // A second call for the same path replaces the body, also while the server runs. A path that is
  // marked as stalled stays stalled whatever is served here.
  void Serve(const std::string& path, std::string body) {
    std::lock_guard<std::mutex> lock(mu_);
    routes_[path] = std::move(body);
  }
  // `path` answers a head promising a megabyte and a few bytes of it, then
  // nothing more until the client goes or the server stops.
  void ServeStalled(const std::string& path) {
    std::lock_guard<std::mutex> lock(mu_);
    stalled_.insert(path);
  }
  // The scheme changes only the text: an "http" address still names this TLS port.
  std::string Url(const std::string& path, const char* scheme = "https") const {
    return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Connections accepted (whether or not TLS got through).
  int connections() const { return connections_; }
  // Stalled answers begun.
  int stalls() const { return stalls_; }
  std::vector<std::string> Requested() {
    std::lock_guard<std::mutex> lock(mu_);
    return requested_;
  }

 private:
  void Loop() {
    while (!stopping_) {
      int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) {
        if (stopping_) return;
        continue;
      }
      ++connections_;
      // Handled on the accepting thread, so a stalled answer keeps later connections waiting until
      // its client hangs up.
      Handle(fd);
      ::close(fd);
    }
  }

  void Handle(int fd) {
    SSL* ssl = SSL_new(ctx_);
    SSL_set_fd(ssl, fd);
    // A client that rejects the certificate ends here, before a path is recorded: connections()
    // rises and Requested() does not.
    if (SSL_accept(ssl) == 1) {
      std::string request;
      char buf[4096];
      while (request.find("\r\n\r\n") == std::string::npos) {
        int n = SSL_read(ssl, buf, sizeof buf);
        if (n <= 0) break;
        request.append(buf, static_cast<std::size_t>(n));
      }
      std::string path;
      // For "GET /updates/latest.json HTTP/1.1" the spaces are at 3 and 24, so 20 characters are
      // taken from position 4. Without a space the path stays empty.
      if (auto sp = request.find(' '); sp != std::string::npos) path = request.substr(sp + 1, request.find(' ', sp + 1) - sp - 1);
      std::string status = "200 OK", body;
      bool stall = false;
      {
        std::lock_guard<std::mutex> lock(mu_);
        requested_.push_back(path);
        stall = stalled_.count(path) > 0;
      }
      if (stall) {
        std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 1048576\r\nConnection: close\r\n\r\nabc";
        SSL_write(ssl, head.data(), static_cast<int>(head.size()));
        // Counted after the write, so a test that sees a stall knows the download has had its head
        // sent.
        ++stalls_;
        // Waits for the client to hang up (a read answers) or the server to stop.
        pollfd p{fd, POLLIN, 0};
        // Wakes every 20 ms to look at the flag; without the timeout the destructor's join would
        // wait for the client.
        while (!stopping_ && ::poll(&p, 1, 20) == 0) {
        }
        SSL_free(ssl);
        ERR_clear_error();
        return;
      }
      {
        std::lock_guard<std::mutex> lock(mu_);
        auto it = routes_.find(path);
        // The body is copied under the lock, so Serve can replace it while the old one is being
        // sent.
        if (it == routes_.end()) status = "404 Not Found";
        else body = it->second;
      }
      std::string head = "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                         "\r\nConnection: close\r\n\r\n";
      std::string answer = head + body;
      std::size_t done = 0;
      while (done < answer.size()) {
        // At most 65536 bytes a time: the tests' package of 200015 bytes and its head take four
        // writes.
        int n = SSL_write(ssl, answer.data() + done, static_cast<int>(std::min<std::size_t>(answer.size() - done, 1 << 16)));
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      // Tells the client that the stream ended on purpose and was not cut off.
      SSL_shutdown(ssl);
    }
    SSL_free(ssl);
    // OpenSSL keeps its error queue per thread, and this thread goes on to serve the next
    // connection.
    ERR_clear_error();
  }

  SSL_CTX* ctx_ = nullptr;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> connections_{0};
  // Guards routes_, stalled_ and requested_; the flag and the counters are atomic and are read
  // without it.
  std::mutex mu_;
  std::map<std::string, std::string> routes_;
  std::set<std::string> stalled_;
  std::atomic<int> stalls_{0};
  // In order of arrival, repeats and unknown paths included.
  std::vector<std::string> requested_;
};

}  // namespace rasu::updater_testing
