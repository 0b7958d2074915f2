#pragma once
// Languages from paths, line endings from texts, and the Document record built from both.
#include <string>
#include <string_view>

#include "zel/syntax/types.h"

namespace zel::syntax {

const char* language_name(Language language);
Language language_of_extension(std::string_view extension);
Language language_of_path(std::string_view path);
LineEnding detect_line_ending(std::string_view text);

// Every "\r\n" becomes "\n" in one left-to-right pass: "\r\r\n" gives "\r\n".
std::string fold_crlf(std::string_view text);

Document new_document(std::string_view path, std::string_view text);
Document new_document_owned(std::string path, std::string_view text);

}  // namespace zel::syntax
