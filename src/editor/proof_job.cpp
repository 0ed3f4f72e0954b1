/*
 * Hands the replays to a child process and turns what it prints into a ProofReport. Start packs
 * level and stroke into a share code and passes it as an argument; Poll is then called until it
 * returns true, and only from then on do report() and code() hold the result. A missing, cut or
 * malformed verdict ends as not proven with a refusal.
 */
#include "editor/proof_job.h"

#include <nlohmann/json.hpp>

#include <filesystem>

#include "editor/share_code.h"
#include "platform/assets.h"
#include "platform/json_text.h"

namespace game::editor {

namespace {
// The verdict is one short JSON line; anything longer is not one.
constexpr std::size_t kMaxVerdictBytes = 16 * 1024;
}  // namespace

std::unique_ptr<ProofJob> ProofJob::Start(const SharedLevel& level, const std::vector<ink::Vec2>& stroke,
                                          const std::string& gameBinary, std::string* why) {
    SharedLevel draft = level;
    draft.proof = stroke;
    std::string problem;
    const std::string code = EncodeShareCode(draft, &problem);
    if (code.empty()) {
        if (why) *why = problem;
        return nullptr;
    }
    // With an error code, read_symlink gives an empty path on failure instead of throwing.
    std::error_code ec;
    const std::string self =
        gameBinary.empty() ? std::filesystem::read_symlink("/proc/self/exe", ec).string() : gameBinary;
    auto child =
        ink::ChildProcess::Start({self, "--prove-code", code, "--assets", ink::Assets::Root()}, kMaxVerdictBytes, why);
    if (!child) return nullptr;
    std::unique_ptr<ProofJob> job(new ProofJob());
    job->child_ = std::move(child);
    return job;
}

bool ProofJob::Poll() {
    if (done_) return true;
    if (!child_->Poll()) return false;
    done_ = true;
    const std::string& out = child_->output();
    // Trailing newlines are skipped to find the last line with text, so earlier output of the
    // child does not disturb the verdict.
    const std::size_t end = out.find_last_not_of('\n');
    const std::size_t start = end == std::string::npos ? std::string::npos : out.rfind('\n', end);
    const std::string last =
        end == std::string::npos ? "" : out.substr(start == std::string::npos ? 0 : start + 1, end + 1);
    ink::JsonLimits limits;
    limits.maxBytes = kMaxVerdictBytes;
    limits.maxDepth = 4;
    const std::optional<ink::Json> verdict =
        child_->outputCut() ? std::nullopt : ink::ParseJsonText(last, nullptr, limits);
    // The null default makes a missing key fail the type test, so at("proven") below finds a
    // boolean. is_object() comes first because value() throws on anything else.
    if (!verdict || !verdict->is_object() || !verdict->value("proven", ink::Json()).is_boolean()) {
        report_.refusal = "the level could not be checked (the replays ended without a verdict)";
        return true;
    }
    auto number = [&](const char* key) {
        return verdict->value(key, ink::Json()).is_number_integer() ? verdict->at(key).get<int>() : 0;
    };
    report_.proven = verdict->at("proven").get<bool>();
    report_.wins = number("wins");
    report_.played = number("played");
    report_.points = number("points");
    report_.budget = number("budget");
    if (report_.proven && verdict->value("code", ink::Json()).is_string())
        code_ = verdict->at("code").get<std::string>();
    // A proven verdict stands only if its code also decodes here, which checks the rules again;
    // otherwise verdict and code are both withdrawn.
    if (report_.proven && (code_.empty() || !DecodeShareCode(code_, nullptr))) {
        report_.proven = false;
        code_.clear();
        report_.refusal = "the level could not be checked (the replays ended without a verdict)";
    } else if (!report_.proven) {
        report_.refusal = ProofRefusal(report_);
    }
    return true;
}

}  // namespace game::editor
