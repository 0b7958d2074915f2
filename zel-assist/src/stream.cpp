// The transport of one streamed chat-completions request, over libcurl.
#include <curl/curl.h>

#include <chrono>
#include <exception>
#include <memory>
#include <mutex>

#include "line_reader.h"
#include "surrogate_joiner.h"
#include "zel/assist/client.h"
#include "zel/unicode.h"
#include "zel/utf8.h"

namespace zel {

namespace {

constexpr std::size_t kMaxErrorBody = 10 * 1024 * 1024;
constexpr long kConnectTimeoutSeconds = 30;
// A Stop that no answer line follows ends the request after this long; a stream that ends sooner
// still gives its whole answer.
constexpr std::chrono::milliseconds kCancelGrace{500};

using Clock = std::chrono::steady_clock;

bool is_success(long status) { return status >= 200 && status < 300; }

std::string duration_text(std::chrono::milliseconds d) {
  if (d.count() % 1000 == 0) return std::to_string(d.count() / 1000) + " seconds";
  return std::to_string(d.count()) + " ms";
}

AssistError connect_error(std::string text) { return AssistError{AssistError::Kind::Connect, std::move(text), 0, {}}; }
AssistError read_error(std::string text) { return AssistError{AssistError::Kind::Read, std::move(text), 0, {}}; }
AssistError cancelled() { return AssistError{AssistError::Kind::Cancelled, {}, 0, {}}; }
AssistError provider_error(std::string text) { return AssistError{AssistError::Kind::Provider, std::move(text), 0, {}}; }
AssistError no_answer_text() { return AssistError{AssistError::Kind::Empty, {}, 0, {}}; }
AssistError cut_off() { return read_error("the answer was cut off"); }
AssistError cut_by_provider(std::string reason) { return AssistError{AssistError::Kind::Cut, std::move(reason), 0, {}}; }

bool has_control_char(std::string_view s) {
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F) return true;
  }
  return false;
}

bool starts_with_ascii_ci(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Refusals before anything is sent. A control character in a header value would let the key or the
// model add headers of their own; another scheme (file:, ftp:, ...) would read or reach other things.
std::optional<AssistError> refuse(const std::string& url, const Endpoint& endpoint, const ChatRequest& request) {
  if (!starts_with_ascii_ci(url, "http://") && !starts_with_ascii_ci(url, "https://")) {
    return connect_error("the base URL must begin with http:// or https://");
  }
  // A NUL would cut the URL where libcurl reads it.
  if (has_control_char(endpoint.base_url)) return connect_error("the base URL holds a control character");
  if (has_control_char(endpoint.api_key)) return connect_error("the API key holds a control character");
  if (has_control_char(request.model)) return connect_error("the model name holds a control character");
  return std::nullopt;
}

void global_init() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct SlistDeleter {
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

// State shared with libcurl's callbacks for one transfer.
struct Transfer {
  CURL* curl = nullptr;
  const DeltaCallback* on_delta = nullptr;
  const std::atomic<bool>* cancel = nullptr;
  long status = 0;  // set once a final (non-1xx) response head has arrived
  bool head_done = false;
  detail::LineReader lines;
  detail::SurrogateJoiner joiner;
  std::string answer;
  std::string pending;  // the pieces of the bytes being taken, handed over together
  std::string error_body;
  bool error_body_too_large = false;
  SseEnd end = SseEnd::None;  // the furthest a line went: the provider marks its end, or it ended
  std::optional<std::string> cut;   // the provider's reason for ending the answer short
  std::optional<AssistError> stop;  // why a callback aborted the transfer
  std::exception_ptr thrown;        // on_delta's exception, carried past libcurl's C frames
  std::chrono::milliseconds silence_limit{};
  Clock::time_point heard = Clock::now();   // the request's start, then the last answer line
  std::optional<Clock::time_point> cancel_seen;  // when the progress callback first saw the flag

  // One answer line: the flag first, then its bytes, then the backend's error or its piece; false
  // ends the transfer, with `stop` set unless the answer ended.
  bool take_line(std::string_view line) {
    heard = Clock::now();
    if (cancel && cancel->load()) {
      stop = cancelled();
      return false;
    }
    if (!utf8::is_valid(line)) {
      stop = read_error("stream did not contain valid UTF-8");
      return false;
    }
    SseLine read = read_sse_line(line);
    if (read.error) {
      stop = provider_error(std::move(*read.error));
      return false;
    }
    // Text that cannot be read is never left out without a word.
    if (read.unreadable) {
      stop = read_error(std::move(*read.unreadable));
      return false;
    }
    if (read.piece) add(joiner.take(*read.piece));
    if (read.end > end) end = read.end;
    cut = std::move(read.cut);
    // The answer is over: a provider that keeps the connection open has nothing more to say.
    return end != SseEnd::Ended;
  }

  void add(const std::string& text) {
    pending += text;
    answer += text;
  }

  // What the answer is now that no more lines come.
  AssistOutcome ending() {
    const std::string rest = joiner.finish();
    if (!rest.empty()) add(rest);
    hand_over();
    if (cut) return cut_by_provider(std::move(*cut));
    // A provider that marks the end of its answers sent none: the rest was lost on the way.
    if (end == SseEnd::Expected) return cancel && cancel->load() ? cancelled() : cut_off();
    // A provider that ignores `stream` answers with a whole JSON body and no answer line: an empty
    // answer would read as a proposal to delete the code.
    if (unicode::trim(answer).empty()) return no_answer_text();
    return std::move(answer);
  }

  // A fast backend sends many pieces in one read: they reach the callback as one, so the page gets
  // one message per read instead of one per piece, and a slow one still has each piece at once.
  void hand_over() {
    if (pending.empty()) return;
    if (*on_delta) (*on_delta)(pending);
    pending.clear();
  }

  bool take_body(std::string_view bytes) {
    if (!is_success(status)) {
      // Error bytes do not count as heard: a body dripped a byte at a time would never end.
      if (error_body.size() + bytes.size() > kMaxErrorBody) {
        // Too large to show: the body counts as empty.
        error_body_too_large = true;
        return false;
      }
      error_body.append(bytes);
      return true;
    }
    const bool more = lines.feed(bytes, [this](std::string_view line) { return take_line(line); });
    // What came before a failing line was received, as it would have been in a read of its own.
    hand_over();
    return more;
  }

  // Between lines: a Stop or a silent backend ends the request; libcurl calls this about once a
  // second while it waits.
  bool keep_waiting() {
    const auto now = Clock::now();
    if (cancel && cancel->load()) {
      if (!cancel_seen) cancel_seen = now;
      if (now - *cancel_seen >= kCancelGrace) {
        stop = cancelled();
        return false;
      }
    }
    if (now - heard >= silence_limit) {
      stop = head_done ? read_error("no answer line for " + duration_text(silence_limit))
                       : connect_error("no response for " + duration_text(silence_limit));
      return false;
    }
    return true;
  }
};

int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->keep_waiting() ? 0 : 1;
}

std::size_t on_header(char* data, std::size_t size, std::size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::string_view line(data, size * n);
  if (line == "\r\n" || line == "\n") {
    long code = 0;
    curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &code);
    if (code >= 200) {
      t->status = code;
      t->head_done = true;
    }
  }
  return size * n;
}

std::size_t on_body(char* data, std::size_t size, std::size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  if (!t->head_done) {
    curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &t->status);
    t->head_done = true;
  }
  // Any count other than the one given makes libcurl abort the transfer.
  try {
    return t->take_body(std::string_view(data, size * n)) ? size * n : 0;
  } catch (...) {
    t->thrown = std::current_exception();
    return 0;
  }
}

std::string curl_text(CURLcode rc, const char* errbuf) {
  if (errbuf[0] != '\0') return errbuf;
  return curl_easy_strerror(rc);
}

AssistError status_error(const Transfer& t, bool body_complete) {
  std::string body;
  if (body_complete && !t.error_body_too_large) body = utf8::decode_lossy(t.error_body);
  return AssistError{AssistError::Kind::Status, {}, static_cast<std::uint16_t>(t.status), std::move(body)};
}

}  // namespace

AssistOutcome stream_chat_completion(const Endpoint& endpoint, const ChatRequest& request,
                                     const DeltaCallback& on_delta, const std::atomic<bool>* cancel) {
  const std::string url = chat_completions_url(endpoint.base_url);
  if (auto refused = refuse(url, endpoint, request)) return *refused;
  const std::string body = chat_request_body(request);

  global_init();
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) return connect_error("cannot start the HTTP client");

  curl_slist* raw = nullptr;
  raw = curl_slist_append(raw, "Content-Type: application/json");
  // Without this libcurl may wait for a "100 Continue" before sending a large body.
  raw = curl_slist_append(raw, "Expect:");
  if (!endpoint.api_key.empty()) raw = curl_slist_append(raw, ("Authorization: Bearer " + endpoint.api_key).c_str());
  std::unique_ptr<curl_slist, SlistDeleter> headers(raw);
  if (!headers) return connect_error("cannot build the request headers");

  Transfer t;
  t.curl = curl.get();
  t.on_delta = &on_delta;
  t.cancel = cancel;
  t.silence_limit = endpoint.silence_limit;
  char errbuf[CURL_ERROR_SIZE] = {0};

  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
  curl_easy_setopt(c, CURLOPT_USERAGENT, "Zelvora/0.1.0");
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl_easy_setopt(c, CURLOPT_POST, 1L);
  curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.data());
  curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &t);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &t);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &t);
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);

  const CURLcode rc = curl_easy_perform(c);

  if (t.thrown) std::rethrow_exception(t.thrown);
  if (t.stop) return *t.stop;
  if (t.head_done && !is_success(t.status)) return status_error(t, rc == CURLE_OK);
  // The transfer was ended on purpose at the answer's end.
  if (t.end == SseEnd::Ended) return t.ending();
  if (rc != CURLE_OK) {
    if (!t.head_done) return connect_error(curl_text(rc, errbuf));
    // A failed read ends like a line: a cancelled request stays cancelled.
    if (cancel && cancel->load()) return cancelled();
    return read_error(curl_text(rc, errbuf));
  }
  // May throw: no C frames here.
  if (t.lines.has_rest()) {
    const std::string_view last = t.lines.rest();
    // A connection closed inside an event, where nothing frames the body, ends as a whole one
    // would: the event is cut, not unreadable.
    if (read_sse_line(last).not_json && !(cancel && cancel->load())) {
      t.hand_over();
      return cut_off();
    }
    const bool taken = t.take_line(last);
    if (!taken && t.stop) {
      t.hand_over();
      return *t.stop;
    }
  }
  return t.ending();
}

}  // namespace zel
