// Start-up of the advert and remote-configuration services: the house
// advert platform with its content and this run's consent behaviour, the
// remote-configuration server, and the two controllers (when the first scene
// did not place them).
#pragma once

#include <optional>
#include <string>

namespace game {

struct ServiceOptions {
    std::string consent;                         // "", "allow", "deny" or "ask" (--consent)
    bool straightToScene = false;                // --level N or --scene S: nothing may cover it
    std::optional<std::string> remoteConfigUrl;  // --remote-config URL (else the deployment's)
};

void StartServices(const ServiceOptions& options);

}  // namespace game
