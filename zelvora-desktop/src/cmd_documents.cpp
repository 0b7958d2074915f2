#include "zel/fs.h"
#include "zel/syntax/document.h"
#include "zel/syntax/plan.h"
#include "zel/utf8.h"
#include "zelvora/commands.h"
#include "zelvora/wire.h"

namespace zelvora {

namespace {

constexpr const char* kVersion = "0.1.0";

constexpr const char* kSampleText =
    "import { useMemo } from \"react\";\n"
    "\n"
    "export function total(files: File[]) {\n"
    "  return files.reduce((n, f) => n + f.size, 0);\n"
    "}\n";

}  // namespace

CommandResult cmd_read_file(const std::string& path) {
  auto bytes = zel::fs::read_regular_file(path);
  if (!bytes) return zel::fail(path + ": " + bytes.error());
  zel::Document doc = zel::syntax::new_document(path, zel::utf8::decode_lossy(*bytes));
  std::optional<zel::syntax::LineSpans> spans = zel::syntax::highlight_document(doc);
  return wire::file_content_json(path, doc, zel::syntax::language_name(doc.language), spans ? &*spans : nullptr);
}

CommandResult cmd_core_info() {
  zel::Document doc = zel::syntax::new_document("App.tsx", kSampleText);
  wire::CoreInfo ci;
  ci.version = kVersion;
  ci.language = zel::syntax::language_name(doc.language);
  ci.eol = zel::line_ending_name(doc.eol);
  ci.encoding = zel::encoding_name(doc.encoding);
  ci.plan = zel::syntax::document_plan(doc);
  return wire::to_json(ci);
}

}  // namespace zelvora
