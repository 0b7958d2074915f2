#pragma once
// Argument decoders: each looks its key up in the call's payload and gives the value or the shell's
// decoding error text.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "zel/assist/config.h"
#include "zel/json.h"
#include "zelvora/dispatch.h"

namespace zelvora::args {

zel::Result<std::string> text(const Call& call, std::string_view key);
zel::Result<std::uint64_t> uint(const Call& call, std::string_view key);
// None when the key is absent or null.
zel::Result<std::optional<std::uint64_t>> optional_uint(const Call& call, std::string_view key);
// A text that may be a secret: a value of the wrong type is named in the error text by its type alone.
zel::Result<std::string> secret_text(const Call& call, std::string_view key);
zel::Result<bool> flag(const Call& call, std::string_view key);
zel::Result<zel::json::Value> any(const Call& call, std::string_view key);
zel::Result<zel::AssistConfig> assist_config(const Call& call, std::string_view key);
zel::Result<std::shared_ptr<Channel>> channel(const Call& call, std::string_view key);

// Decoding of an AssistConfig value alone (the text after "invalid args ...: ").
zel::Result<zel::AssistConfig> decode_assist_config(const zel::json::Value& v);

}  // namespace zelvora::args
