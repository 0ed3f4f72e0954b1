/*
 * Turns a level into a short text code and back. Encoding checks the rules, rounds the numbers to
 * integers of one or two bytes, deflates them, puts a version byte in front and writes it all as
 * base64; decoding undoes these steps in reverse order and stops with a reason at the first one
 * that fails. The bytes carry no field names, so WritePiece and ReadPiece, and likewise LevelBytes
 * and DecodeShareCode, must handle the same fields in the same order and width. A change to that
 * layout makes existing codes unreadable unless the version changes with it.
 */
#include "editor/share_code.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace game::editor {

namespace {

// What a code says when it is refused: one line, starting the same way.
std::string Refused(const std::string& why) { return "the level code is refused: " + why; }

// ---- URL-safe base64 without padding ---------------------------------------

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Three bytes become four letters; one left-over byte becomes two letters and two become three,
// with the absent bytes taken as zero. Four bytes thus give 6 letters, which is also what the
// reserve works out: (16 + 2) / 3.
std::string ToBase64Url(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    out.reserve((bytes.size() * 4 + 2) / 3);
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::uint32_t b0 = bytes[i];
        const std::uint32_t b1 = i + 1 < bytes.size() ? bytes[i + 1] : 0;
        const std::uint32_t b2 = i + 2 < bytes.size() ? bytes[i + 2] : 0;
        const std::uint32_t v = (b0 << 16) | (b1 << 8) | b2;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        if (i + 1 < bytes.size()) out += kAlphabet[(v >> 6) & 63];
        if (i + 2 < bytes.size()) out += kAlphabet[v & 63];
    }
    return out;
}

// The inverse of kAlphabet, so the two must change together; -1 marks a character outside it.
int Sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

// ---- the binary form -------------------------------------------------------

class Writer {
  public:
    // Keeps the low eight bits only, so the caller has to bring the value into range first.
    void U8(int v) { bytes.push_back(static_cast<std::uint8_t>(v)); }
    // Low byte first, as Reader::U16 expects.
    void U16(long v) {
        U8(static_cast<int>(v & 0xFF));
        U8(static_cast<int>((v >> 8) & 0xFF));
    }
    // Masking gives the two's complement form: -2 becomes 0xFFFE, and Reader::I16 turns 65534 back
    // into -2.
    void I16(long v) { U16(v & 0xFFFF); }
    std::vector<std::uint8_t> bytes;
};

// Reads within the bytes it has; a read past the end marks it short and
// gives zeros, so that one check at the end (and at every count) suffices.
class Reader {
  public:
    explicit Reader(const std::vector<std::uint8_t>& b) : bytes_(b) {}
    int U8() {
        if (at_ >= bytes_.size()) {
            short_ = true;
            return 0;
        }
        return bytes_[at_++];
    }
    int U16() {
        // The low byte is read in a statement of its own because C++ does not fix the order in
        // which the operands of | are evaluated.
        const int lo = U8();
        return lo | (U8() << 8);
    }
    int I16() {
        const int v = U16();
        return v >= 0x8000 ? v - 0x10000 : v;
    }
    bool isShort() const { return short_; }
    bool atEnd() const { return at_ == bytes_.size(); }
    // Lets a count be compared with the bytes that remain before a loop trusts it.
    std::size_t left() const { return at_ < bytes_.size() ? bytes_.size() - at_ : 0; }

  private:
    // A reference, not a copy: the vector must outlive the Reader.
    const std::vector<std::uint8_t>& bytes_;
    std::size_t at_ = 0;
    bool short_ = false;
};

// Thousandths of a world unit; hundredths of a degree; hundredths of a second.
constexpr double kUnit = 1000.0;
// At this scale half a turn is 18000, which fits a signed 16-bit field; a full turn of 36000 would
// not, hence NormalisedAngle.
constexpr double kAngle = 100.0;
constexpr double kSeconds = 100.0;

// Rounds to the nearest step and clamps to what the field can hold: at kUnit, 1.25 becomes 1250,
// while 40 would be 40000 and is held at 32767.
long Quantise(float v, double scale, long lo, long hi) {
    const double q = std::round(static_cast<double>(v) * scale);
    return static_cast<long>(std::clamp(q, static_cast<double>(lo), static_cast<double>(hi)));
}
float Unquantise(int q, double scale) { return static_cast<float>(q / scale); }

// Brings an angle into the range above -180 up to and including 180: 270 becomes -90, and -180
// becomes 180, so equal directions get equal bytes.
float NormalisedAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a > 180.0f) a -= 360.0f;
    if (a <= -180.0f) a += 360.0f;
    return a;
}

// The kind goes first because it tells ReadPiece which fields follow. Position and rotation are
// common to all kinds; size and the fields of the switch depend on the kind.
void WritePiece(Writer& w, const Piece& p) {
    w.U8(static_cast<int>(p.kind));
    w.I16(Quantise(p.position.x, kUnit, -32767, 32767));
    w.I16(Quantise(p.position.y, kUnit, -32767, 32767));
    w.I16(Quantise(NormalisedAngle(p.rotation), kAngle, -18000, 18000));
    if (PieceHasSize(p.kind)) {
        w.U16(Quantise(p.size.x, kUnit, 0, 65535));
        // Spikes store their width only; ReadPiece fills in a fixed height.
        if (p.kind != PieceKind::Spikes) w.U16(Quantise(p.size.y, kUnit, 0, 65535));
    }
    switch (p.kind) {
        case PieceKind::Spikes:
        case PieceKind::EdgeWall:
        case PieceKind::Rope:
            w.U8(p.flag & 0xFF);
            break;
        case PieceKind::Slope:
            // The corner count has one byte, so LevelBytes relies on its caller having checked the
            // level.
            w.U8(static_cast<int>(p.points.size()));
            for (ink::Vec2 c : p.points) {
                w.I16(Quantise(c.x, kUnit, -32767, 32767));
                w.I16(Quantise(c.y, kUnit, -32767, 32767));
            }
            break;
        case PieceKind::Bomb:
            w.U16(Quantise(p.param, kSeconds, 0, 65535));
            break;
        case PieceKind::Spider:
            w.I16(Quantise(p.param, kUnit, -32767, 32767));
            w.U16(Quantise(p.param2, kUnit, 0, 65535));
            break;
        case PieceKind::Balloon:
            // 0xFF stands for "no link", so a link of 255 could not be told from none.
            w.U8(p.link < 0 ? 0xFF : p.link);
            break;
        case PieceKind::Glass:
            w.U16(Quantise(p.param, kUnit, 0, 65535));
            break;
        default:
            break;
    }
}

// One piece, or "" with a reason.
std::string ReadPiece(Reader& r, Piece& p) {
    const int kind = r.U8();
    // An empty reason does not mean success here: the caller has to ask isShort() after each
    // piece.
    if (r.isShort()) return "";
    if (kind < 1 || kind > kLastPieceKind)
        return "it holds a piece this game does not know (kind " + std::to_string(kind) + ")";
    p.kind = static_cast<PieceKind>(kind);
    // Braces guarantee evaluation from left to right, so x is read before y; the arguments of an
    // ordinary function call would not.
    p.position = {Unquantise(r.I16(), kUnit), Unquantise(r.I16(), kUnit)};
    p.rotation = Unquantise(r.I16(), kAngle);
    if (PieceHasSize(p.kind)) {
        p.size.x = Unquantise(r.U16(), kUnit);
        p.size.y = p.kind == PieceKind::Spikes ? 0.36f : Unquantise(r.U16(), kUnit);
    }
    switch (p.kind) {
        case PieceKind::Spikes:
        case PieceKind::EdgeWall:
        case PieceKind::Rope:
            p.flag = r.U8();
            break;
        case PieceKind::Slope: {
            const int n = r.U8();
            // A corner takes two 16-bit numbers, so 5 corners need 20 bytes still unread. The test
            // comes before the loop, so a false count reads no corners at all.
            if (n > rules::kMaxSlopeCorners || static_cast<std::size_t>(n) * 4 > r.left()) {
                p.points.assign(static_cast<std::size_t>(std::min(n, rules::kMaxSlopeCorners + 1)), {});
                return "";  // the rules say what is wrong with it
            }
            for (int i = 0; i < n; ++i) p.points.push_back({Unquantise(r.I16(), kUnit), Unquantise(r.I16(), kUnit)});
            break;
        }
        case PieceKind::Bomb:
            p.param = Unquantise(r.U16(), kSeconds);
            break;
        case PieceKind::Spider:
            p.param = Unquantise(r.I16(), kUnit);
            p.param2 = Unquantise(r.U16(), kUnit);
            break;
        case PieceKind::Balloon: {
            const int link = r.U8();
            p.link = link == 0xFF ? -1 : link;
            break;
        }
        case PieceKind::Glass:
            p.param = Unquantise(r.U16(), kUnit);
            break;
        default:
            break;
    }
    return "";
}

}  // namespace

// The header takes six bytes: world 1, budget 2, clock 2, piece count 1. The pieces follow, then
// the stroke's point count and its steps. Nothing is checked here, and values too big for their
// field are cut or clamped.
std::vector<std::uint8_t> LevelBytes(const SharedLevel& level) {
    Writer w;
    w.U8(level.world);
    w.U16(level.budget);
    w.U16(Quantise(level.clockSeconds, kSeconds, 0, 65535));
    w.U8(static_cast<int>(level.pieces.size()));
    for (const Piece& p : level.pieces) WritePiece(w, p);
    w.U16(static_cast<long>(level.proof.size()));
    // The stroke as steps from the point before: small numbers, which
    // compress far better than the points themselves.
    long px = 0, py = 0;
    for (ink::Vec2 v : level.proof) {
        // Each point is rounded before the difference is taken, so rounding errors do not add up
        // along the stroke: x values of 1.0 and 1.25 are stored as 1000 and then 250. The first
        // step counts from the origin.
        const long x = Quantise(v.x, kUnit, -32767, 32767), y = Quantise(v.y, kUnit, -32767, 32767);
        w.I16(x - px);
        w.I16(y - py);
        px = x;
        py = y;
    }
    return w.bytes;
}

// The version byte stays outside the compressed data, so a decoder can turn down a foreign version
// before it unpacks anything. An empty string means that compression failed.
std::string PackCode(int version, const std::vector<std::uint8_t>& payload) {
    uLongf packedSize = compressBound(static_cast<uLong>(payload.size()));
    std::vector<std::uint8_t> bytes(1 + packedSize);
    bytes[0] = static_cast<std::uint8_t>(version);
    // compressBound gave the worst case; this call overwrites packedSize with the size really
    // used, which the resize below cuts to.
    if (compress2(bytes.data() + 1, &packedSize, payload.data(), static_cast<uLong>(payload.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        return "";
    bytes.resize(1 + packedSize);
    return ToBase64Url(bytes);
}

std::string EncodeShareCode(const SharedLevel& level, std::string* why) {
    auto fail = [&](const std::string& reason) {
        if (why) *why = reason;
        return std::string();
    };
    // The rules come first, so that their reason is the one reported and the counts are checked
    // before LevelBytes writes them.
    if (std::string broken = CheckRules(level); !broken.empty()) return fail(broken);
    if (level.proof.size() < 2) return fail("the level has no winning stroke to prove it");
    if (level.world < 0 || level.world > 255) return fail("the level's world is not one of the game's");
    const std::string code = PackCode(kShareCodeVersion, LevelBytes(level));
    if (code.empty()) return fail("the level could not be packed");
    // DecodeShareCode applies the same limit, so a code it would refuse for its length is not
    // handed out.
    if (code.size() > kMaxCodeChars)
        return fail("the level is too big to share (its code would be " + std::to_string(code.size()) +
                    " characters; at most " + std::to_string(kMaxCodeChars) + ")");
    return code;
}

// Each size or count is checked before memory or a loop depends on it. `refusal` is written only
// on failure and may be null.
std::optional<SharedLevel> DecodeShareCode(std::string_view code, std::string* refusal) {
    auto refuse = [&](const std::string& why) -> std::optional<SharedLevel> {
        if (refusal) *refusal = Refused(why);
        return std::nullopt;
    };
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!code.empty() && space(code.front())) code.remove_prefix(1);
    while (!code.empty() && space(code.back())) code.remove_suffix(1);
    if (code.empty()) return refuse("it is empty");
    if (code.size() > kMaxCodeChars)
        return refuse("it is too long (" + std::to_string(code.size()) + " characters; a level code has at most " +
                      std::to_string(kMaxCodeChars) + ")");
    // Base64 letters, four for every three bytes; a lone last letter holds
    // no whole byte.
    std::vector<std::uint8_t> bytes;
    bytes.reserve(code.size() * 3 / 4);
    std::uint32_t acc = 0;
    int bits = 0;
    for (std::size_t i = 0; i < code.size(); ++i) {
        const int s = Sextet(code[i]);
        if (s < 0)
            return refuse("it is not a level code (character " + std::to_string(i + 1) +
                          " is none of the letters, digits, '-' and '_' that level codes are written in)");
        // Old bits may fall off the top of acc, since only the lowest `bits` of it still count.
        // For "QQ", 16 and 16 give 1040 with 12 bits; shifting by 4 yields the byte 65 and leaves
        // 4 bits waiting.
        acc = (acc << 6) | static_cast<std::uint32_t>(s);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
        }
    }
    if (code.size() % 4 == 1) return refuse("it is damaged or cut short");
    if (bytes.empty()) return refuse("it is damaged or cut short");
    if (bytes[0] != kShareCodeVersion)
        return refuse("it was made by another version of the game (code version " + std::to_string(bytes[0]) +
                      "; this game reads version " + std::to_string(kShareCodeVersion) + ")");

    // Inflate into a buffer of the most a level may take, and no further.
    std::vector<std::uint8_t> payload(kMaxPayloadBytes);
    // Zeroed fields make zlib use its own allocator, and inflateInit reads them.
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return refuse("it could not be unpacked");
    z.next_in = bytes.data() + 1;
    z.avail_in = static_cast<uInt>(bytes.size() - 1);
    z.next_out = payload.data();
    z.avail_out = static_cast<uInt>(payload.size());
    // Z_FINISH asks for the whole stream in one call, so the fixed buffer is the upper limit on
    // what a small code can expand to.
    const int status = inflate(&z, Z_FINISH);
    const std::size_t produced = payload.size() - z.avail_out;
    const uInt unread = z.avail_in;
    inflateEnd(&z);
    // A full buffer means too much content. The same status with room left means the input ended
    // early, which the next test catches along with bytes after the end of the stream.
    if (status == Z_BUF_ERROR && z.avail_out == 0)
        return refuse("it holds more than a level can (over " + std::to_string(kMaxPayloadBytes / 1024) +
                      " KB of pieces)");
    if (status != Z_STREAM_END || unread != 0) return refuse("it is damaged or cut short");
    payload.resize(produced);

    Reader r(payload);
    SharedLevel level;
    level.world = r.U8();
    level.budget = r.U16();
    level.clockSeconds = Unquantise(r.U16(), kSeconds);
    const int pieces = r.U8();
    if (r.isShort()) return refuse("it is damaged or cut short");
    if (pieces > rules::kMaxPieces)
        return refuse("the level has " + std::to_string(pieces) + " pieces; a level holds at most " +
                      std::to_string(rules::kMaxPieces));
    level.pieces.resize(static_cast<std::size_t>(pieces));
    for (Piece& p : level.pieces) {
        // The reason is tested first and shortness second, because ReadPiece returns an empty
        // reason when the bytes run out.
        if (std::string bad = ReadPiece(r, p); !bad.empty()) return refuse(bad);
        if (r.isShort()) return refuse("it is damaged or cut short");
    }
    const int strokePoints = r.U16();
    if (r.isShort()) return refuse("it is damaged or cut short");
    if (strokePoints > rules::kMaxProofPoints)
        return refuse("the proof stroke has " + std::to_string(strokePoints) + " points; a stroke has at most " +
                      std::to_string(rules::kMaxProofPoints));
    long px = 0, py = 0;
    for (int i = 0; i < strokePoints; ++i) {
        // The sums run on unclamped and only the stored point is clamped. Past the end each step
        // reads as zero, so the loop still finishes and the check after it refuses the code.
        px += r.I16();
        py += r.I16();
        level.proof.push_back({Unquantise(static_cast<int>(std::clamp(px, -32767L, 32767L)), kUnit),
                               Unquantise(static_cast<int>(std::clamp(py, -32767L, 32767L)), kUnit)});
    }
    if (r.isShort()) return refuse("it is damaged or cut short");
    // The payload must be used up exactly, so left-over bytes are refused instead of ignored.
    if (!r.atEnd()) return refuse("it is damaged (it goes on past the level's end)");
    if (level.proof.size() < 2) return refuse("it has no winning stroke to prove the level");
    // The rules are applied again to the decoded values, because a code can come from anywhere and
    // its numbers have been rounded.
    if (std::string broken = CheckRules(level); !broken.empty()) return refuse(broken);
    return level;
}

}  // namespace game::editor
