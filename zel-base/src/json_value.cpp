/*
 * Keeps the members of a JSON object in insertion order and looks them up by key. Small objects
 * are scanned; from kIndexFrom members on, an index from key to position is used. Changing a
 * member list must keep that index in step or clear it.
 */
#include "zel/json.h"

namespace zel::json {

void Object::rebuild_index() {
  index_.clear();
  if (members_.size() < kIndexFrom) return;
  index_.reserve(members_.size());
  for (std::size_t k = 0; k < members_.size(); ++k) index_.emplace(members_[k].first, k);
}

const Value* Object::find(std::string_view key) const {
  if (index_valid()) {
    auto it = index_.find(std::string(key));
    return it == index_.end() ? nullptr : &members_[it->second].second;
  }
  // A const object cannot rebuild its index, so without a valid one it is scanned, whatever its
  // size.
  for (const auto& m : members_)
    if (m.first == key) return &m.second;
  return nullptr;
}

Value* Object::find(std::string_view key) {
  // Rebuilds an index that erase has cleared, so even a lookup may change a non-const object.
  if (members_.size() >= kIndexFrom && !index_valid()) rebuild_index();
  return const_cast<Value*>(static_cast<const Object*>(this)->find(key));
}

void Object::set(std::string key, Value value) {
  if (Value* v = find(key)) {
    *v = std::move(value);
    return;
  }
  members_.emplace_back(std::move(key), std::move(value));
  // Adds just the new key when the index covered all the earlier members; on reaching kIndexFrom
  // the whole index is built.
  if (index_.size() + 1 == members_.size() && members_.size() > kIndexFrom)
    index_.emplace(members_.back().first, members_.size() - 1);
  else if (members_.size() == kIndexFrom)
    rebuild_index();
}

bool Object::erase(std::string_view key) {
  for (auto it = members_.begin(); it != members_.end(); ++it) {
    if (it->first == key) {
      members_.erase(it);
      // The members behind the erased one moved down, so their stored positions are wrong.
      index_.clear();
      return true;
    }
  }
  return false;
}

// Order counts: {"a":1,"b":2} differs from {"b":2,"a":1}.
bool Object::operator==(const Object& o) const { return members_ == o.members_; }

const Value* Value::get(std::string_view key) const {
  if (!is_object()) return nullptr;
  return as_object().find(key);
}

std::string ParseError::text() const {
  return problem + " at line " + std::to_string(line) + " column " + std::to_string(column);
}

Result<Value> parse_text(std::string_view text) {
  auto r = parse(text);
  if (auto* e = std::get_if<ParseError>(&r)) return fail(e->text());
  return std::get<Value>(std::move(r));
}

}  // namespace zel::json
