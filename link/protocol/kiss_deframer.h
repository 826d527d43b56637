#pragma once
// Splits a KISS byte stream, as a TNC serves it over TCP, into AX.25 frames.
// Bytes arrive in pieces of any size: a frame may be split over many reads,
// a read may hold many frames, and the stream may start in the middle of a
// frame. The whole receive state is one small struct that is valid when
// zeroed, so a new connection simply starts from `KissDeframer{}`.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace live {

inline constexpr std::uint8_t kFend = 0xC0;
inline constexpr std::uint8_t kFesc = 0xDB;
inline constexpr std::uint8_t kTfend = 0xDC;
inline constexpr std::uint8_t kTfesc = 0xDD;

// The longest AX.25 frame kept; a longer one is dropped (and counted) and
// reading picks up again at the next FEND.
inline constexpr std::size_t kMaxFrameBytes = 4096;
// Two addresses and a control byte: anything shorter is no AX.25 frame but
// line noise that happened to sit between two FENDs.
inline constexpr std::size_t kMinFrameBytes = 15;

// What the deframer threw away, by reason. Counts only grow.
struct KissCounters {
  std::uint64_t frames = 0;          // data frames handed out
  std::uint64_t noise_bytes = 0;     // bytes outside any frame (before the first FEND)
  std::uint64_t oversized = 0;       // frames longer than kMaxFrameBytes
  std::uint64_t runts = 0;           // data frames shorter than kMinFrameBytes
  std::uint64_t other_commands = 0;  // KISS frames other than data (parameters, return)
  std::uint64_t bad_escapes = 0;     // FESC followed by neither TFEND nor TFESC
};

struct KissDeframer {
  enum class Phase : std::uint8_t {
    hunting,     // no FEND seen yet: every byte is noise
    in_frame,    // after a FEND: collecting the command byte and the data
    escaped,     // after a FESC inside a frame
    discarding,  // the frame grew past the cap: skipping to the next FEND
  };
  Phase phase = Phase::hunting;
  std::uint16_t length = 0;  // bytes in `buffer`: the command byte, then the unescaped data
  std::array<std::uint8_t, 1 + kMaxFrameBytes> buffer{};
  KissCounters counters;
};

// One data frame: the TNC's port (the high nibble of the command byte) and
// the AX.25 frame without its FCS.
struct KissFrame {
  std::uint8_t port = 0;
  std::span<const std::uint8_t> ax25;  // inside the deframer's buffer
};

// Consumes bytes from the front of `input` until a data frame is complete and
// returns it; `input` then starts right after the frame's closing FEND. The
// frame's bytes stay valid until the next call with the same state. Returns
// nothing once `input` is used up without completing a frame.
std::optional<KissFrame> next_kiss_frame(KissDeframer& state, std::span<const std::uint8_t>& input);

// Whether bytes of an unfinished frame are waiting for their closing FEND.
bool inside_frame(const KissDeframer& state) noexcept;

// Forgets any unfinished frame and starts over as on a new stream (hunting
// for the first FEND); the counters are kept.
void restart(KissDeframer& state) noexcept;

}  // namespace live
