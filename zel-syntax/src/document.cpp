#include "zel/syntax/document.h"

#include <array>

namespace zel::syntax {
namespace {

struct LanguageRow {
  const char* name;
  std::array<const char*, 7> extensions;  // unused slots are null
};

constexpr std::array<LanguageRow, kLanguageCount> kLanguages = {{
    {"TypeScript", {"ts", "mts", "cts"}},
    {"TypeScript React", {"tsx"}},
    {"JavaScript", {"js", "mjs", "cjs"}},
    {"JavaScript React", {"jsx"}},
    {"JSON", {"json", "jsonc"}},
    {"YAML", {"yaml", "yml"}},
    {"TOML", {"toml"}},
    {"CSS", {"css"}},
    {"SCSS", {"scss", "sass"}},
    {"Python", {"py", "pyi"}},
    {"C#", {"cs"}},
    {"Markdown", {"md", "mkd", "mdown", "markdown"}},
    {"HTML", {"html", "htm"}},
    {"XML", {"xml", "svg", "xhtml"}},
    {"Shell", {"sh", "bash", "zsh"}},
    {"Rust", {"rs"}},
    {"Go", {"go"}},
    {"SQL", {"sql"}},
    {"Java", {"java"}},
    {"C", {"c", "h"}},
    {"C++", {"cc", "hh", "cpp", "cxx", "c++", "hpp", "hxx"}},
    {"Plain Text", {}},
}};

}  // namespace

const char* language_name(Language language) {
  auto i = static_cast<std::size_t>(language);
  return i < kLanguages.size() ? kLanguages[i].name : "Plain Text";
}

Language language_of_extension(std::string_view extension) {
  if (extension.empty()) return Language::PlainText;
  std::string lower(extension);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (std::size_t i = 0; i < kLanguages.size(); ++i) {
    for (const char* ext : kLanguages[i].extensions) {
      if (ext && lower == ext) return static_cast<Language>(i);
    }
  }
  return Language::PlainText;
}

Language language_of_path(std::string_view path) {
  std::size_t sep = path.find_last_of("/\\");
  std::string_view name = sep == std::string_view::npos ? path : path.substr(sep + 1);
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return Language::PlainText;
  return language_of_extension(name.substr(dot + 1));
}

LineEnding detect_line_ending(std::string_view text) {
  std::size_t crlf = 0, lf = 0;
  for (std::size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1)) {
    ++lf;
    if (i > 0 && text[i - 1] == '\r') ++crlf;
  }
  return crlf > lf - crlf ? LineEnding::CRLF : LineEnding::LF;
}

std::string fold_crlf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (std::size_t cr = text.find("\r\n"); cr != std::string_view::npos; cr = text.find("\r\n", cr + 2)) {
    out.append(text, from, cr - from);
    from = cr + 1;  // keep the LF
  }
  out.append(text, from, std::string_view::npos);
  return out;
}

Document new_document_owned(std::string path, std::string_view text) {
  Document doc;
  doc.language = language_of_path(path);
  doc.eol = detect_line_ending(text);
  doc.text = fold_crlf(text);
  doc.encoding = TextEncoding::Utf8;
  doc.path = std::move(path);
  return doc;
}

Document new_document(std::string_view path, std::string_view text) {
  return new_document_owned(std::string(path), text);
}

}  // namespace zel::syntax
