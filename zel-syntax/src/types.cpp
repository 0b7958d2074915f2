/*
 * Maps token roles, severities, line endings and encodings to fixed names. A value without a case
 * of its own falls back to the first role, "error", "LF" or "UTF-8".
 */
#include "zel/syntax/types.h"

namespace zel {

const char* role_name(TokenRole role) {
  const auto r = static_cast<std::size_t>(role);
  return r < kRoleCount ? kRoles[r].name : kRoles[0].name;
}

const char* severity_name(Severity severity) { return severity == Severity::Warning ? "warning" : "error"; }

const char* line_ending_name(LineEnding eol) { return eol == LineEnding::CRLF ? "CRLF" : "LF"; }

const char* encoding_name(TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Utf16Le: return "UTF-16 LE";
    case TextEncoding::Utf16Be: return "UTF-16 BE";
    case TextEncoding::Gbk: return "GBK";
    default: return "UTF-8";
  }
}

}  // namespace zel
