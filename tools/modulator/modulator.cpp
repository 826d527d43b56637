/*
 * Turns one frame's bytes into audio samples in three stages: hdlc_bits adds the flags, the FCS
 * from frame_check_sequence and the stuffed zeros; Modulator::frame applies NRZI to each of those
 * bits; Modulator::bit renders each level as either an AFSK tone or a scrambled baseband level.
 * nrzi_level_, phase_ and scrambler_ carry over from one frame call to the next, so consecutive
 * frames continue one signal.
 */
#include "tools/modulator/modulator.h"

#include <cmath>
#include <numbers>

namespace modulator {
namespace {

constexpr std::uint8_t kFlag = 0x7E;
constexpr double kAmplitude = 0.5 * 32767;

void put_byte_bits(std::uint8_t byte, std::vector<std::uint8_t>& bits) {
  for (int i = 0; i < 8; ++i) bits.push_back((byte >> i) & 1);  // least significant bit first
}

}  // namespace

std::uint16_t frame_check_sequence(std::span<const std::uint8_t> frame) {
  std::uint16_t crc = 0xFFFF;
  for (const std::uint8_t byte : frame) {
    crc ^= byte;
    // Reflected CRC: 0x8408 is the X.25 polynomial with its bits reversed, so bits are taken least
    // significant first, the same order they go on the line.
    for (int i = 0; i < 8; ++i) crc = (crc & 1) ? (crc >> 1) ^ 0x8408 : crc >> 1;
  }
  return static_cast<std::uint16_t>(~crc);
}

std::vector<std::uint8_t> hdlc_bits(std::span<const std::uint8_t> frame, int preamble) {
  std::vector<std::uint8_t> bits;
  for (int i = 0; i < preamble; ++i) put_byte_bits(kFlag, bits);
  std::vector<std::uint8_t> content(frame.begin(), frame.end());
  const std::uint16_t fcs = frame_check_sequence(frame);
  // Low FCS byte first; each byte is then sent least significant bit first, like the data.
  content.push_back(static_cast<std::uint8_t>(fcs & 0xFF));
  content.push_back(static_cast<std::uint8_t>(fcs >> 8));
  // Only the content and FCS are stuffed, never the flags, so a flag's six 1s stay unique. The
  // counter restarts after a stuffed 0, so 0xFF gives 1 1 1 1 1 0 1 1 1, with three 1s carried
  // into the next byte.
  int ones = 0;
  for (const std::uint8_t byte : content) {
    for (int i = 0; i < 8; ++i) {
      const std::uint8_t b = (byte >> i) & 1;
      bits.push_back(b);
      ones = b ? ones + 1 : 0;
      if (ones == 5) {
        bits.push_back(0);
        ones = 0;
      }
    }
  }
  for (int i = 0; i < 2; ++i) put_byte_bits(kFlag, bits);
  return bits;
}

void Modulator::frame(std::span<const std::uint8_t> ax25, std::vector<std::int16_t>& samples) {
  // About 200 ms of flags at 1200 bit/s for the receiver to lock on; as many
  // bytes' worth at 9600.
  const int preamble = modem_ == Modem::afsk1200 ? 30 : 64;
  for (const std::uint8_t b : hdlc_bits(ax25, preamble)) {
    if (b == 0) nrzi_level_ ^= 1;  // NRZI: a 0 is a change, a 1 is none
    bit(nrzi_level_, samples);
  }
}

void Modulator::bit(std::uint8_t level, std::vector<std::int16_t>& samples) {
  if (modem_ == Modem::afsk1200) {
    // 48000 / 1200 = 40 samples per bit. At 1200 Hz the phase advances 1/40 turn per sample, one
    // cycle per bit; at 2200 Hz it advances about 0.046 turn, 1.83 cycles per bit. The phase
    // carries on across bits, so there is no jump at a tone change.
    constexpr int kSamplesPerBit = kSampleRate / 1200;
    const double step = (level ? 1200.0 : 2200.0) / kSampleRate;
    for (int i = 0; i < kSamplesPerBit; ++i) {
      samples.push_back(static_cast<std::int16_t>(std::lround(kAmplitude * std::sin(2 * std::numbers::pi * phase_))));
      phase_ += step;
      // Keeps the phase in [0, 1) so it never grows and loses precision over a long capture.
      if (phase_ >= 1) phase_ -= 1;
    }
    return;
  }
  // G3RUH: the self-synchronising scrambler 1 + x^12 + x^17 over the NRZI
  // levels, sent as two baseband levels.
  constexpr int kSamplesPerBit = kSampleRate / 9600;
  // After each shift, bit 0 holds the last output, so bits 11 and 16 are the outputs 12 and 17
  // bits back, the x^12 and x^17 taps. Each level lasts 48000 / 9600 = 5 samples.
  const std::uint8_t out = (level ^ (scrambler_ >> 16) ^ (scrambler_ >> 11)) & 1;
  scrambler_ = (scrambler_ << 1) | out;
  const auto value = static_cast<std::int16_t>(out ? kAmplitude : -kAmplitude);
  samples.insert(samples.end(), kSamplesPerBit, value);
}

void Modulator::silence(int ms, std::vector<std::int16_t>& samples) {
  // 48 samples per millisecond, so the default 100 ms gap is 4800 zero samples.
  samples.insert(samples.end(), static_cast<std::size_t>(kSampleRate / 1000 * ms), 0);
}

}  // namespace modulator
