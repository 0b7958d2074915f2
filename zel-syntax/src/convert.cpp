// The convert command's table of operation names.
#include "convert_ops.h"

namespace zel::syntax {

namespace {

using Op = Result<std::string> (*)(std::string_view);

// Adapts a function that cannot fail to the table's Op type by wrapping its string in a successful
// Result. F is a template argument, so every instance is a plain function that fits the function
// pointer.
template <std::string (*F)(std::string_view)>
Result<std::string> total(std::string_view text) {
  return F(text);
}

template <CaseStyle S>
Result<std::string> casing(std::string_view text) {
  return convert_case(S, text);
}

template <LineOp L>
Result<std::string> lines(std::string_view text) {
  return convert_lines(L, text);
}

template <HashKind H>
Result<std::string> hash(std::string_view text) {
  return hash_hex(H, text);
}

struct Entry {
  std::string_view name;
  Op op;
};

// Searched from top to bottom by convert_text and listed in the same order by conversion_names, so
// a row added here becomes both callable and visible.
const Entry kOps[] = {
    {"base64.encode", total<base64_encode>},
    {"base64.decode", base64_decode_text},
    {"url.encode", total<url_encode>},
    {"url.decode", url_decode},
    {"hex.encode", total<hex_encode>},
    {"hex.decode", hex_decode},
    {"jwt.decode", jwt_decode},
    {"case.upper", casing<CaseStyle::Upper>},
    {"case.lower", casing<CaseStyle::Lower>},
    {"case.title", casing<CaseStyle::Title>},
    {"case.snake", casing<CaseStyle::Snake>},
    {"case.camel", casing<CaseStyle::Camel>},
    {"case.kebab", casing<CaseStyle::Kebab>},
    {"lines.sort", lines<LineOp::Sort>},
    {"lines.sortdesc", lines<LineOp::SortDesc>},
    {"lines.dedupe", lines<LineOp::Dedupe>},
    {"lines.reverse", lines<LineOp::Reverse>},
    {"hash.md5", hash<HashKind::Md5>},
    {"hash.sha1", hash<HashKind::Sha1>},
    {"hash.sha256", hash<HashKind::Sha256>},
    {"json.minify", json_minify},
};

}  // namespace

// Looks for an exact table name first, then tries a format pair: "json>yaml" splits at index 4
// into "json" and "yaml".
Result<std::string> convert_text(std::string_view op, std::string_view text) {
  for (const auto& e : kOps)
    if (e.name == op) return e.op(text);
  const auto arrow = op.find('>');
  if (arrow != std::string_view::npos) {
    // The split is at the first '>', so "json>yaml>toml" gives the target "yaml>toml", which is no
    // format and ends in the error below.
    const auto source = op.substr(0, arrow), target = op.substr(arrow + 1);
    // A format paired with itself is refused, which matches the pairs that conversion_names leaves
    // out.
    if (data_format(source) && data_format(target) && source != target) return convert_format(source, target, text);
  }
  return fail("unknown conversion: " + utf8::clip(op));
}

std::vector<std::string> conversion_names() {
  std::vector<std::string> names;
  for (const auto& e : kOps) names.emplace_back(e.name);
  for (const DataFormat& source : data_formats())
    for (const DataFormat& target : data_formats())
      if (source.name != target.name) names.push_back(std::string(source.name) + ">" + std::string(target.name));
  return names;
}

}  // namespace zel::syntax
