/*
 * Checks that a path decides the language, that counting line ends decides the LineEnding, and
 * that new_document applies both while turning CRLF into LF. The original line ending survives
 * only in the eol field, since the stored text no longer shows it. A path with no known extension
 * gives PlainText and not an error.
 */
#include "zel/syntax/document.h"

#include <gtest/gtest.h>

namespace zel::syntax {
namespace {

// Only the last path component counts, so the dot in "dir.ts/readme" is ignored, while ".ts" is
// all extension.
TEST(LanguageOfPath, ExtensionAfterLastDotIgnoringAsciiCase) {
  struct Case {
    const char* path;
    Language want;
  };
  const Case cases[] = {
      {"src/App.TSX", Language::TypeScriptReact},
      {"C:\\code\\main.RS", Language::Rust},
      {"lib/a.c++", Language::Cpp},
      {"x.H", Language::C},
      {"y.hh", Language::Cpp},
      {"a.jsonc", Language::Json},
      {"s.sass", Language::Scss},
      {"pic.svg", Language::Xml},
      {"README.markdown", Language::Markdown},
      {"run.zsh", Language::Shell},
      {"Makefile", Language::PlainText},
      {"notes.", Language::PlainText},
      {"dir.ts/readme", Language::PlainText},
      {"docs/", Language::PlainText},
      {"archive.tar.gz", Language::PlainText},
      {".ts", Language::TypeScript},
      {".bashrc", Language::PlainText},
      {"", Language::PlainText},
      // Non-ASCII capitals are not folded, so they match nothing.
      {"a.\xC3\x89", Language::PlainText},
  };
  for (const Case& c : cases) EXPECT_EQ(language_of_path(c.path), c.want) << c.path;
}

TEST(LanguageOfPath, DisplayNames) {
  EXPECT_STREQ(language_name(Language::CSharp), "C#");
  EXPECT_STREQ(language_name(Language::Cpp), "C++");
  EXPECT_STREQ(language_name(Language::PlainText), "Plain Text");
  EXPECT_STREQ(language_name(Language::TypeScriptReact), "TypeScript React");
}

TEST(LineEnding, CrlfOnlyWhenItStrictlyOutnumbersBareLf) {
  struct Case {
    const char* text;
    LineEnding want;
  };
  // One of each is a tie and gives LF; a CR without an LF counts for neither side.
  const Case cases[] = {
      {"a\r\nb\n", LineEnding::LF},   {"a\r\nb\r\nc\n", LineEnding::CRLF}, {"", LineEnding::LF},
      {"abc", LineEnding::LF},        {"\r\r", LineEnding::LF},            {"\r\n", LineEnding::CRLF},
  };
  for (const Case& c : cases) EXPECT_EQ(detect_line_ending(c.text), c.want) << c.text;
}

TEST(Document, FoldsCrlfInOnePass) {
  Document d = new_document("x.py", "a\r\nb");
  EXPECT_EQ(d.text, "a\nb");
  EXPECT_EQ(d.eol, LineEnding::CRLF);
  EXPECT_EQ(d.language, Language::Python);
  EXPECT_EQ(d.encoding, TextEncoding::Utf8);
  // Only the CR directly before the LF goes. The CRLF this leaves behind is not folded again, so
  // the result still contains one.
  EXPECT_EQ(new_document("x", "\r\r\n").text, "\r\n");
  EXPECT_EQ(new_document("x", "x\ry").text, "x\ry");
  EXPECT_EQ(new_document_owned(std::string("n.md"), "t").language, Language::Markdown);
}

}  // namespace
}  // namespace zel::syntax
