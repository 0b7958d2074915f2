#pragma once
// The conversion families behind convert_text, one file each.
#include <span>
#include <string>
#include <string_view>

#include "zel/result.h"
#include "zel/syntax/convert.h"
#include "zel/utf8.h"

namespace zel::syntax {

// Decoded bytes pass only as valid UTF-8; else the decoder's UTF-8 message.
Result<std::string> checked_utf8(std::string bytes);

std::string base64_encode(std::string_view text);
Result<std::string> base64_decode_text(std::string_view text);
std::string url_encode(std::string_view text);
Result<std::string> url_decode(std::string_view text);
std::string hex_encode(std::string_view text);
Result<std::string> hex_decode(std::string_view text);
Result<std::string> jwt_decode(std::string_view text);

enum class CaseStyle { Upper, Lower, Title, Snake, Camel, Kebab };
std::string convert_case(CaseStyle style, std::string_view text);

enum class LineOp { Sort, SortDesc, Dedupe, Reverse };
std::string convert_lines(LineOp op, std::string_view text);

enum class HashKind { Md5, Sha1, Sha256 };
std::string hash_hex(HashKind kind, std::string_view text);

Result<std::string> json_minify(std::string_view text);

// A data format the "source>target" conversions read and write.
struct DataFormat {
  std::string_view name;
  Result<json::Value> (*read)(std::string_view text);
  Result<std::string> (*write)(const json::Value& value);
};
// JSON, YAML and TOML, in the order their conversions are listed.
std::span<const DataFormat> data_formats();
// Null for a name that is no data format.
const DataFormat* data_format(std::string_view name);

}  // namespace zel::syntax
