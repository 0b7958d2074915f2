#pragma once
// What a file is besides its bytes (owner, group, extended attributes and so access lists,
// permission bits), handed from one file to the new one that replaces it.
#include <sys/stat.h>

#include <string>

namespace zel::fs::attributes {

// Gives the new file what the old one was: owner and group, attributes, then the permission bits
// (a change of owner may clear the set-user-ID bits and an access list sets the group bits).
// False where any of it does not hold afterwards: the rename would lose it.
bool carry_over(int fd, const std::string& target, const struct stat& old);

}  // namespace zel::fs::attributes
