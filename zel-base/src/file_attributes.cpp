/*
 * Makes an open new file match an old one in owner, group, extended attributes and permission
 * bits, then reads everything back to prove it. The attribute reader serves both sides, by path
 * for the old file and by descriptor for the new one, and returns sorted lists so that they
 * compare directly.
 */
#include "file_attributes.h"

#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

namespace zel::fs::attributes {

namespace {

// Extended attributes (user attributes, access control lists, security labels) by name.
using Attributes = std::vector<std::pair<std::string, std::string>>;

// Reads by path when one is given, without following a symbolic link, else from fd. No value means
// the attributes could not be read; an empty list means there are none or the file system has no
// support for them.
std::optional<Attributes> attributes_of(const std::string* path, int fd) {
  Attributes out;
  // Size and content are fetched by separate calls, so a list or value that grows in between
  // starts the whole reading again.
  for (int tries = 0; tries < 4; ++tries) {
    ssize_t n = path ? ::llistxattr(path->c_str(), nullptr, 0) : ::flistxattr(fd, nullptr, 0);
    if (n < 0) {
      if (errno == ENOTSUP) return out;
      return std::nullopt;
    }
    std::string names(static_cast<std::size_t>(n), '\0');
    n = path ? ::llistxattr(path->c_str(), names.data(), names.size()) : ::flistxattr(fd, names.data(), names.size());
    if (n < 0) {
      if (errno == ERANGE) continue;  // grew in between
      return std::nullopt;
    }
    names.resize(static_cast<std::size_t>(n));
    out.clear();
    bool again = false;
    for (std::size_t at = 0; at < names.size() && !again;) {
      const std::string name(names.c_str() + at);
      // Names are NUL-terminated: in "user.a\0user.b\0" the first has 6 bytes, so the next starts
      // at 7.
      at += name.size() + 1;
      if (name.empty()) continue;
      ssize_t m = path ? ::lgetxattr(path->c_str(), name.c_str(), nullptr, 0) : ::fgetxattr(fd, name.c_str(), nullptr, 0);
      if (m < 0) {
        if (errno == ENODATA) continue;
        return std::nullopt;
      }
      std::string value(static_cast<std::size_t>(m), '\0');
      m = path ? ::lgetxattr(path->c_str(), name.c_str(), value.data(), value.size())
               : ::fgetxattr(fd, name.c_str(), value.data(), value.size());
      if (m < 0) {
        if (errno == ERANGE) {
          again = true;
          break;
        }
        if (errno == ENODATA) continue;
        return std::nullopt;
      }
      value.resize(static_cast<std::size_t>(m));
      out.emplace_back(name, std::move(value));
    }
    if (again) continue;
    std::sort(out.begin(), out.end());
    return out;
  }
  return std::nullopt;
}

}  // namespace

bool carry_over(int fd, const std::string& target, const struct stat& old) {
  if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) && ::fchown(fd, old.st_uid, old.st_gid) != 0) return false;
  const auto want = attributes_of(&target, -1);
  if (!want) return false;
  const auto had = attributes_of(nullptr, fd);
  if (!had) return false;
  // A new file can start with attributes of its own, such as an access list inherited from its
  // folder; those the old file lacks must go.
  for (const auto& attr : *had) {
    const std::string& name = attr.first;
    const bool kept = std::any_of(want->begin(), want->end(), [&](const auto& a) { return a.first == name; });
    if (!kept && ::fremovexattr(fd, name.c_str()) != 0) return false;
  }
  for (const auto& [name, value] : *want) {
    if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0) return false;
  }
  if (::fchmod(fd, old.st_mode & 07777) != 0) return false;
  struct stat now;
  if (::fstat(fd, &now) != 0) return false;
  // A call can succeed and still not give all that was asked: chmod may silently drop the
  // set-group-ID bit, turning 02755 into 0755.
  if (now.st_uid != old.st_uid || now.st_gid != old.st_gid || (now.st_mode & 07777) != (old.st_mode & 07777)) return false;
  const auto got = attributes_of(nullptr, fd);
  return got && *got == *want;
}

}  // namespace zel::fs::attributes
