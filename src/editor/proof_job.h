// The proof of a level, run in the background: the game starts a copy of
// itself that replays the stroke (inkshield --prove-code) and reads its
// verdict while the player goes on, frame after frame.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/proof.h"
#include "platform/child_process.h"

namespace game::editor {

class ProofJob {
  public:
    // Starts proving `level` with its creator's `stroke`. `gameBinary` is the
    // game to run ("" = this very program). Null (with `why`) when the level
    // cannot be written as a code or no process can be started.
    static std::unique_ptr<ProofJob> Start(const SharedLevel& level, const std::vector<ink::Vec2>& stroke,
                                           const std::string& gameBinary = "", std::string* why = nullptr);

    // Reads how far the replays got; true once the verdict is in. Never blocks.
    bool Poll();
    // The verdict (once Poll returned true), and the code of the proven level.
    const ProofReport& report() const { return report_; }
    const std::string& code() const { return code_; }

  private:
    std::unique_ptr<ink::ChildProcess> child_;
    ProofReport report_;
    std::string code_;
    bool done_ = false;
};

}  // namespace game::editor
