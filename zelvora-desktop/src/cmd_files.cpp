#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>

#include "folder_read.h"
#include "zel/fs.h"
#include "zel/syntax/document.h"
#include "zel/syntax/plan.h"
#include "zel/unicode.h"
#include "zel/utf8.h"
#include "zelvora/commands.h"
#include "zelvora/wire.h"

namespace zelvora {

FolderRead folder_read = ::readdir;
std::uint64_t max_file_reply = zel::fs::kMaxReplyBytes;

namespace {

zel::Error file_error(const std::string& path, const std::string& why) { return zel::fail(path + ": " + why); }

bool is_crlf_name(const std::string& eol) { return zel::unicode::ascii_iequal(eol, "crlf"); }

struct CloseFolder {
  void operator()(DIR* dir) const { ::closedir(dir); }
};
using Folder = std::unique_ptr<DIR, CloseFolder>;

}  // namespace

CommandResult cmd_read_file(const std::string& path) {
  // What a cut-off save left is not shown as the file's text without a word.
  if (auto clean = zel::fs::check_unfinished_save(path); !clean) return file_error(path, clean.error());
  auto bytes = zel::fs::read_regular_file(path);
  if (!bytes) return file_error(path, bytes.error());
  const std::size_t size = bytes->size();
  // Bytes that are not UTF-8 are replaced; the reply says so, since saving would write the
  // replacements over them.
  const bool replaced = !zel::utf8::is_valid(*bytes);
  zel::Document doc = zel::syntax::new_document(path, replaced ? zel::utf8::decode_lossy(*bytes) : std::move(*bytes));
  // A reply the window cannot take whole fails there late (a Qt window after minutes, with a
  // malformed reply) or not at all: the file is refused here instead, where it can be before the
  // highlight, since the reply holds the text, the text again in the plan's pieces, and a row
  // around each line of at least kLeastRowBytes.
  constexpr std::uint64_t kLeastRowBytes = 40;
  const std::uint64_t rows = zel::syntax::line_count(doc);
  const auto too_large = [&] {
    return file_error(path, "file too large (" + std::to_string(size) + " bytes: with their colours they take more than the " +
                                std::to_string(max_file_reply) + " bytes the window is sent at most)");
  };
  if (2 * doc.text.size() - (rows - 1) + rows * kLeastRowBytes > max_file_reply) return too_large();
  std::optional<zel::syntax::LineSpans> spans = zel::syntax::highlight_document(doc);
  std::string reply = wire::file_content_json(path, doc, zel::syntax::language_name(doc.language),
                                              spans ? &*spans : nullptr, replaced);
  if (reply.size() > max_file_reply) return too_large();
  return reply;
}

CommandResult cmd_write_file(const std::string& path, const std::string& text, const std::string& eol) {
  std::string bytes;
  if (is_crlf_name(eol)) {
    bytes.reserve(text.size() + text.size() / 16);
    for (char c : text) {
      if (c == '\n') bytes.push_back('\r');
      bytes.push_back(c);
    }
  }
  auto st = zel::fs::write_file_replacing(path, is_crlf_name(eol) ? std::string_view(bytes) : std::string_view(text));
  if (!st) return file_error(path, st.error());
  return std::string(wire::null_json());
}

CommandResult cmd_list_dir(const std::string& path) {
  if (auto ok = zel::fs::check_path(path); !ok) return file_error(path, ok.error());
  const Folder dir(::opendir(path.c_str()));
  if (!dir) return file_error(path, zel::fs::os_error_text(errno));
  struct Item {
    wire::DirEntry entry;
    std::string key;
  };
  std::vector<Item> items;
  const bool has_sep = !path.empty() && path.back() == '/';
  for (;;) {
    // Only errno tells a read error from the folder's end.
    errno = 0;
    const dirent* e = folder_read(dir.get());
    if (!e) {
      if (errno != 0) return file_error(path, zel::fs::os_error_text(errno));
      break;
    }
    const std::string raw = e->d_name;
    if (raw == "." || raw == "..") continue;
    std::string name = zel::utf8::decode_lossy(raw);
    if (!name.empty() && name[0] == '.') continue;
    bool is_dir = e->d_type == DT_DIR;
    if (e->d_type == DT_UNKNOWN) {
      // Some file systems do not type their entries; ask without following links.
      struct stat st;
      if (::fstatat(::dirfd(dir.get()), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
      is_dir = S_ISDIR(st.st_mode);
    }
    Item it;
    it.entry.path = zel::utf8::decode_lossy(has_sep ? path + raw : path + "/" + raw);
    it.key = zel::unicode::to_lower(name);
    it.entry.name = std::move(name);
    it.entry.is_dir = is_dir;
    it.entry.invalid_utf8 = !zel::utf8::is_valid(raw);
    items.push_back(std::move(it));
  }
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.entry.is_dir != b.entry.is_dir) return a.entry.is_dir;
    return a.key < b.key;
  });
  std::vector<wire::DirEntry> out;
  out.reserve(items.size());
  for (auto& it : items) out.push_back(std::move(it.entry));
  return wire::to_json(out);
}

}  // namespace zelvora
