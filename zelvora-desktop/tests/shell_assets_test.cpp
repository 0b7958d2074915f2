// The embedded page table: lookup, expansion, the policy header and request addresses.
#include <brotli/encode.h>
#include <gtest/gtest.h>

#include "zelvora/shell/assets.h"
#include "zelvora/shell/context.h"
#ifdef ZEL_HAVE_PAGE_ASSETS
#include "page_assets.h"
#endif

namespace zelvora::shell {
namespace {

// Compresses text with Brotli for hand-made asset tables, which the tests then read back through
// the lookup. They follow a request from its address to a key, from the key to a table entry and
// from the entry to its expanded text, and check the script hashes that go into the policy header
// on the way. The last test, built when a generated table is present, puts the real page through
// the same lookup.
std::vector<std::uint8_t> compress(const std::string& s) {
  std::vector<std::uint8_t> out(BrotliEncoderMaxCompressedSize(s.size()) + 16);
  // The length goes in as the room in the buffer and comes back as the bytes written, hence the
  // resize before the vector is returned.
  std::size_t n = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, s.size(),
                                    reinterpret_cast<const std::uint8_t*>(s.data()), &n, out.data()));
  out.resize(n);
  return out;
}

TEST(ShellAssets, LooksUpAndExpandsEntries) {
  const std::string html = "<!doctype html><div id=\"root\"></div>";
  const std::string js(5000, 'x');
  // The entries hold bare pointers into these vectors, so both are filled before the table takes
  // their addresses and are not changed afterwards.
  static std::vector<std::uint8_t> a, b;
  a = compress(html), b = compress(js);
  static const std::uint8_t junk[] = {1, 2, 3, 4};
  static AssetEntry table[3];
  table[0] = {"/index.html", a.data(), a.size(), html.size()};
  table[1] = {"/assets/x.js", b.data(), b.size(), js.size()};
  // Four bytes that are no Brotli stream: the key is found, but its expansion fails. This sets a
  // corrupt entry apart from a missing one.
  table[2] = {"/broken.css", junk, sizeof junk, 10};
  PageAssets assets(table, {"'sha256-abc'"}, {{"/index.html", {}}});

  auto got = assets.get("/index.html");
  // The outer test says that the key is in the table, the inner one that its data expanded.
  ASSERT_TRUE(got && *got);
  EXPECT_EQ(got->value(), html);
  EXPECT_EQ(assets.get("/assets/x.js")->value(), js);
  EXPECT_FALSE(assets.get("/missing.js"));
  auto broken = assets.get("/broken.css");
  ASSERT_TRUE(broken);
  EXPECT_FALSE(*broken);
  EXPECT_NE(broken->error().find("corrupt"), std::string::npos);
  // The paths come in table order, unsorted, and the corrupt entry is listed like the others.
  EXPECT_EQ(assets.paths(), (std::vector<std::string>{"/index.html", "/assets/x.js", "/broken.css"}));
}

TEST(ShellAssets, ExpansionChecksTheRecordedSize) {
  const auto data = compress("hello");
  // The recorded size must match exactly: "hello" has 5 bytes, so 4 is refused as too small and 6
  // as too large.
  EXPECT_EQ(brotli_expand(data, 5).value(), "hello");
  EXPECT_FALSE(brotli_expand(data, 4));
  EXPECT_FALSE(brotli_expand(data, 6));
}

TEST(ShellAssets, PolicyHeaderKeepsThePagePolicyFirst) {
  // Without any hashes the policy gains no script-src part and stays as it was given.
  PageAssets none;
  EXPECT_EQ(policy_header(kPagePolicy, none, "/index.html"), "default-src 'self'; style-src 'self' 'unsafe-inline'");
  // The global hash goes to both documents, and the hash listed for /a.html follows it there
  // alone.
  PageAssets some({}, {"'sha256-g'"}, {{"/a.html", {"'sha256-d'"}}});
  EXPECT_EQ(policy_header(kPagePolicy, some, "/index.html"),
            "default-src 'self'; style-src 'self' 'unsafe-inline'; script-src 'self' 'sha256-g'");
  EXPECT_EQ(policy_header(kPagePolicy, some, "/a.html"),
            "default-src 'self'; style-src 'self' 'unsafe-inline'; script-src 'self' 'sha256-g' 'sha256-d'");
}

// The policy opens the head, ahead of every script and stylesheet, its quotes kept, its attribute
// text escaped; a <header> element is not the head.
TEST(ShellAssets, PolicyMetaOpensTheHead) {
  const std::string meta = "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'self'\">";
  struct Case {
    const char* html;
    std::string policy;
    std::string want;
  };
  // The meta goes right behind the head tag, whose attributes stay; with no head, or no text at
  // all, it goes to the very front. The ampersand in the third policy is escaped once, and those
  // of the other escapes are not escaped again.
  const Case cases[] = {
      {"<!doctype html><html><head><script src=\"/a.js\"></script></head></html>", "default-src 'self'",
       "<!doctype html><html><head>" + meta + "<script src=\"/a.js\"></script></head></html>"},
      {"<html lang=\"en\">\n  <head>\n    <meta charset=\"UTF-8\" />", "default-src 'self'",
       "<html lang=\"en\">\n  <head>" + meta + "\n    <meta charset=\"UTF-8\" />"},
      {"<head lang=\"x\"><title>t</title>", "a\"b<c>&d",
       "<head lang=\"x\"><meta http-equiv=\"Content-Security-Policy\" content=\"a&quot;b&lt;c&gt;&amp;d\"><title>t</title>"},
      {"<body><header>x</header></body>", "default-src 'self'", meta + "<body><header>x</header></body>"},
      {"", "default-src 'self'", meta},
  };
  for (const auto& c : cases) EXPECT_EQ(with_policy_meta(c.html, c.policy), c.want) << c.html;
}

TEST(ShellAssets, RequestAddressesMapToKeys) {
  const char* origin = "zelvora://localhost";
  struct Case {
    const char* uri;
    const char* key;  // null: not of the origin
  };
  // A prefix match is not enough: localhost.evil begins with the origin's text but is another
  // host. A query or fragment is cut off before the lookup, and a bare origin means the entry
  // document.
  const Case cases[] = {
      {"zelvora://localhost", "/index.html"},
      {"zelvora://localhost/", "/index.html"},
      {"zelvora://localhost/index.html", "/index.html"},
      {"zelvora://localhost/assets/a.js?v=1", "/assets/a.js"},
      {"zelvora://localhost/assets/a.css#x", "/assets/a.css"},
      {"zelvora://localhost.evil/index.html", nullptr},
      {"file:///etc/passwd", nullptr},
      {"https://localhost/index.html", nullptr},
  };
  for (const auto& c : cases) {
    auto k = asset_key(c.uri, origin);
    if (c.key) {
      ASSERT_TRUE(k) << c.uri;
      EXPECT_EQ(*k, c.key);
    } else {
      EXPECT_FALSE(k) << c.uri;
    }
  }
  EXPECT_EQ(mime_type("/index.html"), "text/html");
  EXPECT_EQ(mime_type("/assets/index-1.js"), "text/javascript");
  EXPECT_EQ(mime_type("/assets/index-1.css"), "text/css");
  // A name without an extension gets the general binary type.
  EXPECT_EQ(mime_type("/blob"), "application/octet-stream");
}

#ifdef ZEL_HAVE_PAGE_ASSETS
// The table generated from the page's build: the entry document, its script and stylesheet and the
// two shell modules, every one expanding, and no inline script in the entry document.
TEST(ShellAssets, GeneratedTableHoldsThePage) {
  const PageAssets assets = app::make_page_assets();
  const auto paths = assets.paths();
  // An empty suffix matches any path. The size is compared first because the unsigned subtraction
  // would wrap on a path shorter than the suffix, and substr would throw.
  auto count = [&](const std::string& prefix, const std::string& suffix) {
    return std::count_if(paths.begin(), paths.end(), [&](const std::string& p) {
      return p.rfind(prefix, 0) == 0 && p.size() >= suffix.size() && p.substr(p.size() - suffix.size()) == suffix;
    });
  };
  EXPECT_EQ(count("/index.html", ""), 1);
  EXPECT_EQ(count("/assets/index-", ".js"), 1);
  EXPECT_EQ(count("/assets/index-", ".css"), 1);
  EXPECT_EQ(count("/assets/window-", ".js"), 1);
  EXPECT_EQ(count("/assets/webview-", ".js"), 1);
  for (const auto& p : paths) {
    auto got = assets.get(p);
    ASSERT_TRUE(got && *got) << p;
  }
  const std::string index = assets.get("/index.html")->value();
  for (const auto& p : paths) {
    // The entry document must name its own script and stylesheet; the window and webview modules
    // are not looked for in it.
    if (p.rfind("/assets/index-", 0) == 0) {
      EXPECT_NE(index.find(p), std::string::npos) << p;
    }
  }
  EXPECT_NE(index.find("<div id=\"root\"></div>"), std::string::npos);
  EXPECT_NE(index.find("<title>Zelvora</title>"), std::string::npos);
  EXPECT_TRUE(assets.document_hashes("/index.html").empty());
  for (const auto& h : assets.global_hashes()) {
    // A SHA-256 hash is 32 bytes, which is 44 characters in base64. With the 8 of the opening
    // quote and "sha256-" and the closing quote that makes 53.
    EXPECT_EQ(h.size(), 53u) << h;
    EXPECT_EQ(h.rfind("'sha256-", 0), 0u) << h;
  }
}
#endif

}  // namespace
}  // namespace zelvora::shell
