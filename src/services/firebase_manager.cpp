/*
 * Answers each typed read without a lookup: those with a fallback return it unchanged whatever the
 * key, and the text read, which takes none, returns an empty string.
 */
#include "services/firebase_manager.h"

#include "platform/assets.h"

namespace game {

INK_COMPONENT(FirebaseManager, "FirebaseManager") {}

long long FirebaseManager::GetLongValueRemote(const std::string&, long long fallback) const { return fallback; }

bool FirebaseManager::GetBooleanValueRemote(const std::string&, bool fallback) const { return fallback; }

double FirebaseManager::GetDoubleValueRemote(const std::string&, double fallback) const { return fallback; }

std::string FirebaseManager::GetStringValueRemote(const std::string&) const { return ""; }

}  // namespace game
