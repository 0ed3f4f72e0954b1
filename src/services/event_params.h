// EventParams: the parameters of one analytics event, in the order they were
// added. Values are whole numbers or texts. A key may be added only once: a
// second Add of the same key is refused with a reason, as the events facade
// reports it.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace game {

using EventValue = std::variant<int, std::string>;

class EventParams {
  public:
    using Entry = std::pair<std::string, EventValue>;

    EventParams() = default;
    // Adds the entries in order. A key listed twice keeps its first value and
    // leaves the refusal in buildError().
    EventParams(std::initializer_list<Entry> entries) {
        for (const Entry& e : entries) {
            std::string err;
            if (!Add(e.first, e.second, &err) && buildError_.empty()) buildError_ = err;
        }
    }

    // Appends key = value; false (and the reason in *error) when the key is
    // already present, leaving the map unchanged.
    bool Add(const std::string& key, EventValue value, std::string* error = nullptr) {
        if (Find(key)) {
            if (error) *error = "An item with the same key has already been added. Key: " + key;
            return false;
        }
        entries_.emplace_back(key, std::move(value));
        return true;
    }

    const EventValue* Find(const std::string& key) const {
        for (const Entry& e : entries_)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    bool Contains(const std::string& key) const { return Find(key) != nullptr; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    const std::vector<Entry>& entries() const { return entries_; }
    std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries_.end(); }

    // The first refusal met while building from a list, or "".
    const std::string& buildError() const { return buildError_; }

  private:
    std::vector<Entry> entries_;
    std::string buildError_;
};

}  // namespace game
