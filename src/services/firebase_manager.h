// FirebaseManager: the general service wrapper. No remote service is
// connected to it in this game: its map of remote values stays empty and its
// typed reads answer with the caller's fallback. It is also one of the
// analytics back-ends the events facade hands events to.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "core/singleton.h"

namespace game {

class FirebaseManager : public SingletonMono<FirebaseManager> {
  public:
    static constexpr const char* kClassName = "FirebaseManager";
    const char* TypeName() const override { return kClassName; }

    // Remote values by key; created empty and never filled.
    std::map<std::string, nlohmann::json> RemoteConfigs;

    long long GetLongValueRemote(const std::string& key, long long fallback) const;
    bool GetBooleanValueRemote(const std::string& key, bool fallback) const;
    double GetDoubleValueRemote(const std::string& key, double fallback) const;
    std::string GetStringValueRemote(const std::string& key) const;
};

}  // namespace game
