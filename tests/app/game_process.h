// Runs the game binary headless as a player would and reads its JSON line.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "scratch_dir.h"

namespace testing_game {

struct GameRun {
    int exitCode = -1;
    std::string out;
    std::string err;                     // standard error
    std::optional<nlohmann::json> json;  // the last line of standard output, parsed
};

// `args` is appended to the game's command line as given (no shell quoting
// needed for the simple arguments tests pass).
// `env` is put in front of the command (e.g. "INK_LOG_ECHO=1").
inline GameRun RunGame(const std::string& args, const std::string& env = "") {
    GameRun r;
    const ScratchDir scratch("stderr");
    const std::string errFile = (scratch / "stderr.txt").string();
    std::string cmd = env + " " + std::string(INK_GAME_BINARY) + " --headless " + args + " 2>" + errFile;
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), static_cast<int>(buf.size()), p)) r.out += buf.data();
    int status = ::pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (FILE* e = std::fopen(errFile.c_str(), "r")) {
        while (std::fgets(buf.data(), static_cast<int>(buf.size()), e)) r.err += buf.data();
        std::fclose(e);
    }
    auto end = r.out.find_last_not_of('\n');
    if (end != std::string::npos) {
        auto start = r.out.rfind('\n', end);
        std::string last = r.out.substr(start == std::string::npos ? 0 : start + 1, end + 1);
        auto j = nlohmann::json::parse(last, nullptr, false);
        if (!j.is_discarded()) r.json = j;
    }
    return r;
}

}  // namespace testing_game
