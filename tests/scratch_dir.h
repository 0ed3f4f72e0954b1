// A folder of a test's own in the system's temporary folder, made new when the
// object is made and removed with everything in it when the object goes: at
// the end of a passing test, on a failed ASSERT that leaves the test early and
// on an exception alike. Every test that writes files writes them in one.
#pragma once

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace testing_game {

class ScratchDir {
  public:
    // `tag` names the folder ("inkshield-test-<tag>-XXXXXX") so that one a
    // crashed test left behind says whose it was.
    explicit ScratchDir(const std::string& tag = "scratch") {
        std::string pattern = (std::filesystem::temp_directory_path() / ("inkshield-test-" + tag + "-XXXXXX")).string();
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!::mkdtemp(name.data()))
            throw std::runtime_error("cannot make a scratch folder from '" + pattern + "': " + std::strerror(errno));
        path_ = name.data();
    }
    ~ScratchDir() {
        std::error_code ec;  // a destructor throws nothing
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    // A helper that makes a folder hands it to its caller, which then removes it.
    ScratchDir(ScratchDir&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    ScratchDir& operator=(ScratchDir&&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(const std::filesystem::path& rest) const { return path_ / rest; }

  private:
    std::filesystem::path path_;
};

}  // namespace testing_game
