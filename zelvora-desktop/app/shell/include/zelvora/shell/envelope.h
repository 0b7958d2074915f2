#pragma once
// What travels between the page's bridge and the shell: the request envelope the page posts, and
// the scripts the shell runs in the page to settle a call or call back a registered function.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zel/json.h"
#include "zel/result.h"
#include "zelvora/dispatch.h"

namespace zelvora::shell {

struct Request {
  std::uint64_t id = 0;
  std::string cmd;
  zel::json::Value args;
};

// Decodes {"id", "cmd", "args"}; a lone surrogate escape in the text becomes U+FFFD first.
zel::Result<Request> decode_request(std::string_view text);

// The call number of a message that decode_request refused, read from its start as the page's
// bridge writes it ({"id":N,...}), so that the call can still be answered; none otherwise.
std::optional<std::uint64_t> request_id(std::string_view text);

// Replaces every \uD800-\uDFFF escape that is not part of a pair with \uFFFD.
std::string repair_lone_surrogates(std::string_view json_text);

// Script that resolves (reply JSON) or rejects (plain error text) call `id` in the page.
std::string settle_script(std::uint64_t id, const CommandResult& result);
// Script that has the page read call `id`'s payload (what settle_script would carry) from
// `addresses`, its pieces in order, and then settle it as settle_script does.
std::string settle_from_script(std::uint64_t id, bool ok, const std::vector<std::string>& addresses);
// Script that calls the page's registered callback `callback` with one JSON value.
std::string callback_script(std::uint64_t callback, std::string_view payload_json);

// The callback number of a channel as the page writes it into arguments ("__CHANNEL__:7").
std::optional<std::uint64_t> channel_callback(const zel::json::Value& v);
// Channel records: a message with its index, or the end mark after the last one.
std::string channel_message(std::uint64_t index, std::string_view message_json);
std::string channel_end(std::uint64_t index);
// An event as a listener receives it: {"event","id","payload"}, payload_json being JSON text.
std::string event_record(std::string_view event, std::uint64_t listener, std::string_view payload_json);

}  // namespace zelvora::shell
