#pragma once
// A small HTTP/1.1 server on 127.0.0.1 (port 0) for the client tests: it records each request and
// answers every connection with the same script of byte chunks, optionally waiting on a gate between
// them so that a test can see pieces arrive one by one.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "zel/json.h"

namespace zel::testing {

// Counts openings; the server waits for a given count before sending a step.
class Gate {
 public:
  void open() {
    {
      std::lock_guard lk(mu_);
      ++count_;
    }
    cv_.notify_all();
  }
  // Bounded so that a client that never reads cannot hang the test run.
  bool wait(int n) {
    std::unique_lock lk(mu_);
    return cv_.wait_for(lk, std::chrono::seconds(10), [&] { return count_ >= n; });
  }

 private:
  std::mutex mu_;
  std::condition_variable cv_;
  int count_ = 0;
};

struct Step {
  std::string bytes;
  Gate* gate = nullptr;  // when set, wait until it was opened `after` times first
  int after = 0;
};

struct RecordedRequest {
  std::string request_line;               // "POST /path HTTP/1.1"
  std::vector<std::string> header_lines;  // as sent, without CR LF
  std::string body;

  std::string target() const {
    const auto a = request_line.find(' ');
    const auto b = request_line.rfind(' ');
    return request_line.substr(a + 1, b - a - 1);
  }
  // Whole header lines whose name matches, case-insensitively ("Name: value").
  std::vector<std::string> headers(std::string name) const {
    std::vector<std::string> out;
    for (const auto& h : header_lines) {
      const auto colon = h.find(':');
      if (colon == std::string::npos || colon != name.size()) continue;
      bool same = true;
      for (std::size_t i = 0; i < colon; ++i) same = same && std::tolower(h[i]) == std::tolower(name[i]);
      if (same) out.push_back(h);
    }
    return out;
  }
};

// Tests reach nothing but this server, whatever the environment says about proxies.
inline void unset_proxy_variables() {
  for (const char* v : {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"})
    ::unsetenv(v);
}

inline std::string sse_head() {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: close\r\n\r\n";
}

// One streamed event carrying `piece`, followed by the blank line that ends an event.
inline std::string data_event(const std::string& piece, const char* prefix = "data: ") {
  return std::string(prefix) + R"({"choices":[{"delta":{"content":)" + json::quote(piece) + "}}]}\n\n";
}

inline std::string status_response(int code, const std::string& reason, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(code) + " " + reason + "\r\nContent-Type: text/plain\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

class FakeChatServer {
 public:
  explicit FakeChatServer(std::vector<Step> script) : script_(std::move(script)) {
    unset_proxy_variables();
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd_, 8);
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { serve(); });
  }
  explicit FakeChatServer(std::string whole_response) : FakeChatServer(std::vector<Step>{{std::move(whole_response)}}) {}

  ~FakeChatServer() {
    ::shutdown(fd_, SHUT_RDWR);
    thread_.join();
    ::close(fd_);
  }

  int port() const { return port_; }
  std::string base_url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  std::vector<RecordedRequest> requests() const {
    std::lock_guard lk(mu_);
    return requests_;
  }

 private:
  void serve() {
    for (;;) {
      const int c = ::accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      handle(c);
      ::shutdown(c, SHUT_WR);
      ::close(c);
    }
  }

  void handle(int c) {
    std::string in;
    char buf[4096];
    std::size_t head_end;
    while ((head_end = in.find("\r\n\r\n")) == std::string::npos) {
      const ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) return;
      in.append(buf, static_cast<std::size_t>(n));
      // Not HTTP (a TLS hello, say): hang up rather than wait for a head that never comes.
      if (in[0] < 'A' || in[0] > 'Z') return;
    }
    RecordedRequest r;
    std::size_t pos = in.find("\r\n");
    r.request_line = in.substr(0, pos);
    std::size_t length = 0;
    while (pos < head_end) {
      const std::size_t next = in.find("\r\n", pos + 2);
      r.header_lines.push_back(in.substr(pos + 2, next - pos - 2));
      pos = next;
    }
    for (const auto& h : r.headers("Content-Length")) length = std::stoul(h.substr(h.find(':') + 1));
    std::string body = in.substr(head_end + 4);
    while (body.size() < length) {
      const ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      body.append(buf, static_cast<std::size_t>(n));
    }
    r.body = std::move(body);
    {
      std::lock_guard lk(mu_);
      requests_.push_back(std::move(r));
    }
    for (const auto& step : script_) {
      if (step.gate && !step.gate->wait(step.after)) return;
      if (!send_all(c, step.bytes)) return;
    }
  }

  static bool send_all(int c, const std::string& bytes) {
    std::size_t off = 0;
    while (off < bytes.size()) {
      // MSG_NOSIGNAL: a client that hung up must not kill the test process.
      const ssize_t n = ::send(c, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
      if (n <= 0) return false;
      off += static_cast<std::size_t>(n);
    }
    return true;
  }

  std::vector<Step> script_;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mu_;
  std::vector<RecordedRequest> requests_;
};

}  // namespace zel::testing
