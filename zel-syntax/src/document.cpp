/*
 * Builds a Document from a path and a text. The language comes from the path alone: its extension
 * is looked up in kLanguageTable, and PlainText stands for no match. The text is stored with CRLF
 * folded to LF, and eol keeps the ending that prevailed before.
 */
#include "zel/syntax/document.h"

#include "zel/syntax/languages.h"

namespace zel::syntax {

const char* language_name(Language language) {
  return language_row(language).name;
}

Language language_of_extension(std::string_view extension) {
  if (extension.empty()) return Language::PlainText;
  std::string lower(extension);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const LanguageRow& row : kLanguageTable) {
    for (const char* ext : row.extensions) {
      // A row may hold null entries; comparing a string with one would be undefined.
      if (ext && lower == ext) return row.language;
    }
  }
  return Language::PlainText;
}

Language language_of_path(std::string_view path) {
  std::size_t sep = path.find_last_of("/\\");
  std::string_view name = sep == std::string_view::npos ? path : path.substr(sep + 1);
  // Searching the bare name keeps a dot in a directory out: "a.b/notes" has no extension,
  // "x.tar.gz" gives "gz".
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
  // CRLF needs a strict majority: 2 of 3 line ends win, while a tie or a text without any gives
  // LF.
  return crlf > lf - crlf ? LineEnding::CRLF : LineEnding::LF;
}

std::string fold_crlf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  // For "a\r\nb" this appends "a", then "\nb" after the loop. A CR without an LF behind it stays.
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
  // Moved last, because language_of_path reads path above.
  doc.path = std::move(path);
  return doc;
}

Document new_document(std::string_view path, std::string_view text) {
  return new_document_owned(std::string(path), text);
}

}  // namespace zel::syntax
