#include "delta_batcher.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "../../zel-assist/tests/fake_chat_server.h"
#include "zel/json.h"

namespace zelvora {
namespace {

namespace json = zel::json;

// A page that takes its first message only once the test lets it.
class HeldChannel : public Channel {
 public:
  zel::testing::Gate first_sent, first_taken;
  bool send(const std::string& message) override {
    bool first;
    {
      std::lock_guard lk(mu_);
      first = messages_.empty();
      messages_.push_back(message);
    }
    if (first) {
      first_sent.open();
      first_taken.wait(1);
    }
    return false;
  }
  std::vector<std::string> texts() {
    std::lock_guard lk(mu_);
    std::vector<std::string> out;
    for (const auto& m : messages_) {
      const auto v = json::parse_text(m);
      EXPECT_TRUE(v.ok()) << m.substr(0, 80);
      if (v.ok()) out.push_back(v.value().get("text")->as_string());
    }
    return out;
  }

 private:
  std::mutex mu_;
  std::vector<std::string> messages_;
};

TEST(DeltaBatcher, WhatPiledUpWhileThePageWasHeldGoesOutInFullMessagesEndingOnCharacters) {
  // Characters of one, two, three and four bytes, so that a cut at the size could fall inside one.
  const std::string piece = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";
  HeldChannel channel;
  std::string whole = piece;
  {
    DeltaBatcher deltas(channel);
    deltas.add(piece);  // sent at once; the page holds it
    ASSERT_TRUE(channel.first_sent.wait(1));
    for (int i = 0; i < 70000; ++i) deltas.add(piece), whole += piece;
    channel.first_taken.open();
    deltas.finish();
  }
  const auto texts = channel.texts();
  ASSERT_GE(texts.size(), 4u);
  EXPECT_TRUE(texts.front() == piece) << texts.front().size() << " bytes";
  std::string joined;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    joined += texts[i];
    EXPECT_LE(texts[i].size(), DeltaBatcher::kMessage);
    // All but the last message of the pile are as full as a whole character allows.
    if (i > 0 && i + 1 < texts.size()) {
      EXPECT_GE(texts[i].size(), DeltaBatcher::kMessage - 3);
    }
  }
  EXPECT_TRUE(joined == whole) << joined.size() << " of " << whole.size() << " bytes";
}

}  // namespace
}  // namespace zelvora
