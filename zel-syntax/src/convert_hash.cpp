// Digests of the text's bytes as lower-case hex.
#include <openssl/evp.h>

#include "convert_ops.h"

namespace zel::syntax {

std::string hash_hex(HashKind kind, std::string_view text) {
  // Any kind other than Md5 and Sha1 falls to SHA-256, so a new HashKind needs its own branch
  // here.
  const EVP_MD* md = kind == HashKind::Md5 ? EVP_md5() : kind == HashKind::Sha1 ? EVP_sha1() : EVP_sha256();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(text.data(), text.size(), digest, &len, md, nullptr);
  static const char hex[] = "0123456789abcdef";
  std::string out;
  // len is the real digest size, not the buffer's: 16, 20 or 32 bytes, giving 32, 40 or 64 hex
  // digits.
  for (unsigned int k = 0; k < len; ++k) {
    out.push_back(hex[digest[k] >> 4]);
    out.push_back(hex[digest[k] & 15]);
  }
  return out;
}

}  // namespace zel::syntax
