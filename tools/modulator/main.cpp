// tapir-modulate: the AX.25 frames of a KISS capture as the audio a radio
// would give a software TNC, raw 16-bit little-endian mono samples at 48 kHz.
//
//   tapir-modulate [--9600] [--gap MS] CAPTURE.kss > audio.raw
//   tapir-modulate samples/demo.kss | direwolf -c direwolf.conf -t 0 -q hd -
//
// (direwolf.conf: ADEVICE stdin null, ARATE 48000, ACHANNELS 1, MODEM 1200.)

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "link/protocol/kiss_deframer.h"
#include "tools/modulator/modulator.h"

namespace {

int usage() {
  std::cerr << "usage: tapir-modulate [--9600] [--gap MS] CAPTURE.kss > audio.raw\n";
  return 2;
}

bool write_samples(const std::vector<std::int16_t>& samples) {
  std::string bytes;
  bytes.reserve(2 * samples.size());
  for (const std::int16_t sample : samples) {
    const auto value = static_cast<std::uint16_t>(sample);
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>(value >> 8);
  }
  return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
}

}  // namespace

int main(int argc, char* argv[]) {
  modulator::Modem modem = modulator::Modem::afsk1200;
  int gap_ms = 100;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--9600") {
      modem = modulator::Modem::g3ruh9600;
    } else if (arg == "--gap" && i + 1 < argc) {
      gap_ms = std::atoi(argv[++i]);
      if (gap_ms < 0) return usage();
    } else if (path.empty() && !arg.starts_with("--")) {
      path = arg;
    } else {
      return usage();
    }
  }
  if (path.empty()) return usage();
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "tapir-modulate: cannot open " << path << '\n';
    return 1;
  }
  const std::vector<std::uint8_t> capture{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};

  live::KissDeframer deframer;
  std::span<const std::uint8_t> input(capture);
  modulator::Modulator modulator(modem);
  std::vector<std::int16_t> samples;
  modulator::Modulator::silence(gap_ms, samples);
  int frames = 0;
  while (const auto frame = live::next_kiss_frame(deframer, input)) {
    modulator.frame(frame->ax25, samples);
    modulator::Modulator::silence(gap_ms, samples);
    ++frames;
    if (!write_samples(samples)) return 1;
    samples.clear();
  }
  std::cerr << "tapir-modulate: " << frames << " frames\n";
  return std::fflush(stdout) == 0 ? 0 : 1;
}
