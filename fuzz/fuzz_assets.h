// A private copy of the game's assets for a fuzz target: every folder is a
// link to the real one except the one whose file the target rewrites.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz {

class ScratchAssets {
  public:
    // `folder` (say "Levels") becomes a real folder with links to the files of
    // the shipped one, so that one file in it can be replaced.
    explicit ScratchAssets(const std::string& folder) {
        namespace fs = std::filesystem;
        const fs::path shipped = INK_SOURCE_ASSETS;
        root_ = fs::temp_directory_path() / ("inkshield-fuzz-" + folder + "-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
        for (const auto& entry : fs::directory_iterator(shipped)) {
            const fs::path name = entry.path().filename();
            if (name != folder) {
                fs::create_directory_symlink(entry.path(), root_ / name);
                continue;
            }
            fs::create_directories(root_ / name);
            for (const auto& file : fs::directory_iterator(entry.path()))
                fs::create_symlink(file.path(), root_ / name / file.path().filename());
        }
    }
    ~ScratchAssets() { std::filesystem::remove_all(root_); }

    // Replaces `file` (relative to the assets folder) with `bytes`.
    void Write(const std::string& file, const std::uint8_t* bytes, std::size_t size) const {
        const std::filesystem::path p = root_ / file;
        std::filesystem::remove(p);
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    }
    std::string root() const { return root_.string(); }

  private:
    std::filesystem::path root_;
};

}  // namespace fuzz
