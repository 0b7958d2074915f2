#pragma once
// What a save under way leaves in the program's own folder so that a save that is cut off can be
// told from the user's files: one record per file being saved, named after the file's device and
// inode, locked by the saving process while it runs, and beside it the copy of the file's old
// bytes while the file is rewritten in place. A record nobody locks was left by a save that did
// not finish; only what such a record lists is ever removed.
#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

#include "zel/result.h"

namespace zel::fs::records {

// The folder of the records, opened; created with its parents when `create` is set.
class Folder {
 public:
  static Result<Folder> open(bool create);
  Folder(Folder&& other) noexcept;
  Folder& operator=(Folder&&) = delete;
  ~Folder();
  int fd() const { return fd_; }
  const std::string& path() const { return path_; }

 private:
  Folder(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
  int fd_;
  std::string path_;
};

// The record's name for a file: its device and inode, or for a file not yet made its path.
std::string key_of(const struct stat* st, const std::string& target);

// The system's identity of a file.
struct FileId {
  dev_t dev = 0;
  ino_t ino = 0;
  bool operator==(const FileId&) const = default;
};

class Record {
 public:
  // Takes the record of `key`, made when missing, waiting while another save holds it.
  static Result<Record> take(const Folder& folder, const std::string& key);
  // Takes it only when no save holds it, and only when it is there.
  static std::optional<Record> take_if_free(const Folder& folder, const std::string& key);
  // Reads the record of `key` when it is there, once no save holds it.
  static std::optional<Record> look(const Folder& folder, const std::string& key);
  Record(Record&& other) noexcept;
  Record& operator=(Record&&) = delete;
  // Lets the record go as it stands.
  ~Record();

  // The copy of the file's old bytes that a save which did not finish left, while it is there.
  std::optional<std::string> unfinished_copy() const;
  // Removes what a save that did not finish made (its temporary file, a copy it had not finished)
  // and empties the record for this save; nothing while its copy is an unfinished one.
  void clear_gone_save();
  // Adds one fact of this save; `durable` when a crash must not lose it.
  Status note(std::string_view line, bool durable = false);
  // The fact lines, from the record's start.
  static std::string path_line(const std::string& target);
  static std::string temporary_line(const std::string& name);
  static std::string made_line(FileId id);
  static constexpr std::string_view kCopied = "copied";

  // Where this record keeps the copy of the file's old bytes.
  std::string copy_path() const;
  const std::string& copy_name() const { return copy_; }
  // The save is over: its copy and the record go.
  void finish();
  // Gone with nothing noted: the record goes; one that holds what an earlier save left stays.
  void drop_if_empty();

 private:
  Record(const Folder& folder, int fd, std::string name);
  struct Notes;
  Notes read() const;

  const Folder* folder_;
  int fd_;
  std::string name_, copy_;
};

// A new name for a temporary file beside the file being saved: ".zelvora-" and ten letters or
// digits, whatever the file's name, so that a name at the system's limit still has one.
std::string temporary_name();

// Removes what saves that did not finish left, except the copies of files that may be cut.
void sweep_gone_saves(const Folder& folder);

// "a save of this file did not finish, ..." naming the copy.
Error unfinished_error(const std::string& copy);

}  // namespace zel::fs::records
