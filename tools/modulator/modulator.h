#pragma once
// Audio of AX.25 frames as a radio would hear them, to feed a software TNC
// known frames: HDLC framing (flags, FCS, bit stuffing), NRZI, then either
// Bell 202 AFSK at 1200 bit/s or G3RUH scrambled baseband at 9600 bit/s.
// Samples are 16-bit signed, mono, 48000 per second.

#include <cstdint>
#include <span>
#include <vector>

namespace modulator {

inline constexpr int kSampleRate = 48000;

enum class Modem { afsk1200, g3ruh9600 };

// The frame check sequence of HDLC (CRC-16/X.25), as it is sent: low byte first.
std::uint16_t frame_check_sequence(std::span<const std::uint8_t> frame);

// The bits on the line for one frame, before NRZI: `preamble` flags, the
// frame and its FCS with a 0 stuffed after every five 1s, then two flags.
std::vector<std::uint8_t> hdlc_bits(std::span<const std::uint8_t> frame, int preamble);

// Turns frames into samples. Keeps the phase and the scrambler between frames,
// as one transmission after another on the same channel.
class Modulator {
 public:
  explicit Modulator(Modem modem) : modem_(modem) {}

  // Appends one frame's transmission to `samples`.
  void frame(std::span<const std::uint8_t> ax25, std::vector<std::int16_t>& samples);
  // Appends `ms` milliseconds of silence.
  static void silence(int ms, std::vector<std::int16_t>& samples);

 private:
  void bit(std::uint8_t level, std::vector<std::int16_t>& samples);

  Modem modem_;
  std::uint8_t nrzi_level_ = 0;
  std::uint32_t scrambler_ = 0;
  double phase_ = 0;  // AFSK oscillator, in turns
};

}  // namespace modulator
