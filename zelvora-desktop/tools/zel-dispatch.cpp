// Headless driver: one call per input line ("name<TAB>payload JSON"), one "OK json" or "ERR text"
// line per call in input order; channel messages appear as "EVT json" lines before the reply.
#include <cstdio>
#include <future>
#include <iostream>
#include <mutex>
#include <string>

#include "zel/json.h"
#include "zelvora/dispatch.h"

namespace {

std::mutex g_out;

void emit(const std::string& line) {
  std::lock_guard lk(g_out);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

class PrintChannel : public zelvora::Channel {
 public:
  bool send(const std::string& json) override {
    emit("EVT " + json);
    return true;
  }
};

std::shared_ptr<zelvora::Channel> resolve(const zel::json::Value& v, std::string& error) {
  if (v.is_string() && v.as_string() == "__channel__") return std::make_shared<PrintChannel>();
  error = zel::json::invalid_type(v, "a message channel");
  return nullptr;
}

}  // namespace

int main() {
  std::ios::sync_with_stdio(false);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const auto tab = line.find('\t');
    zelvora::Call call;
    call.name = line.substr(0, tab);
    if (tab != std::string::npos) {
      // A payload that is not JSON travels as raw bytes, as the shell would carry it.
      auto v = zel::json::parse_text(std::string_view(line).substr(tab + 1));
      if (v) call.payload = std::move(v).value();
    } else {
      call.payload = zel::json::Object{};
    }
    call.channels = resolve;
    auto done = std::make_shared<std::promise<zelvora::CommandResult>>();
    auto fut = done->get_future();
    call.reply = [done](zelvora::CommandResult r) { done->set_value(std::move(r)); };
    const std::string name = call.name;
    if (!zelvora::dispatch_command(std::move(call))) {
      emit("ERR " + zel::json::quote(zelvora::command_not_found(name)));
      continue;
    }
    zelvora::CommandResult r = fut.get();
    if (r) {
      emit("OK " + r.value());
    } else {
      emit("ERR " + zel::json::quote(r.error()));
    }
  }
  return 0;
}
