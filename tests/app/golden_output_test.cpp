// The batch decoder's three outputs, byte for byte, pinned in files under
// tests/app/golden/: the sample capture, frames of every short length, a
// sweep of field values (escapes, extremes, odd messages, unknown modes),
// a capture cut inside a frame, and captures without a usable beacon.
// After a deliberate change of an output, rewrite the files with
//   TAPIR_UPDATE_GOLDEN=1 build/tests/app/decode_cli_test --gtest_filter='GoldenOutput.*'
// and review the difference.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "command_runner.h"
#include "tests/support/kiss_fixture.h"

namespace {

std::string source_dir() {
  const char* dir = std::getenv("TAPIR_SOURCE_DIR");
  return dir ? dir : ".";
}

std::string golden_path(const std::string& name) { return source_dir() + "/tests/app/golden/" + name; }

std::string read_bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Deterministic values for the sweep, the same on every machine.
class Values {
 public:
  std::uint32_t next() {
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(state_ >> 32);
  }

 private:
  std::uint64_t state_ = 0x7A9171;
};

// Time stamps of every form first (fewer than the frames that follow), then
// the satellite's frames of 12 to 70 bytes, each from a beacon of its own.
std::string short_frames() {
  std::string bytes = fixture::time_stamp_frame(fixture::kReceived);
  bytes += fixture::kiss(0x09, "2021-03-16 05:09:52.999 UTC");
  bytes += fixture::kiss(0x09, "2021-03-16 05:09:52.999 utc");
  // A zero byte in a time-stamp frame starts an eight-byte block: here the last eight.
  bytes += fixture::kiss(0x09, std::string("2021-03-16 05:09:52\0" "999 UTC", 27));
  bytes += fixture::time_stamp_frame(0x00FF0178C0DB00E7);  // FEND and FESC inside the eight bytes
  bytes += fixture::kiss(0x09, std::string(16, '\x01'));  // 48 characters: neither form
  for (std::size_t length = 12; length <= 70; ++length) {
    fixture::Beacon beacon;
    beacon.satellite_time = 0x60503DA0 + static_cast<std::uint32_t>(length) * 0x01010101;
    beacon.voltage_mv = static_cast<std::uint16_t>(0x0E80 + length * 0x0101);
    beacon.current_ma = static_cast<std::uint16_t>(0x8005 + length * 0x0102);
    beacon.temperature_centi = static_cast<std::int16_t>(-0x2F00 - static_cast<int>(length) * 0x0103);
    beacon.mode = static_cast<std::uint8_t>(length % 5);
    beacon.boot_counter = static_cast<std::uint16_t>(length * 0x0105);
    beacon.rejected_commands = static_cast<std::uint16_t>(length * 0x0201);
    std::string frame = fixture::beacon_bytes(beacon) + "\x11\x22\x33\x44\x55";
    bytes += fixture::data_frame(frame.substr(0, length));
  }
  return bytes;
}

// Whole beacons with values drawn across their ranges, messages full of
// bytes that need care (quotes, commas, line ends, zero, Latin-1, FEND, FESC),
// and header bytes of every kind.
std::string value_sweep() {
  Values values;
  std::string bytes;
  const std::string specials[] = {"", "HELLO", "A,\"B\"", "two\r\nlines", std::string("AB\0CD", 5),
                                  "caf\xE9 \xB0 \xFF", "\xC0\xDB\xC0\xDB", "abcdefghijklmnopqrstuvwxyz0123",
                                  "tab\there", "x\x01\x7F"};
  const std::uint16_t extremes[] = {0, 1, 4, 5, 9, 10, 99, 100, 999, 1000, 32767, 32768, 65531, 65535};
  for (int i = 0; i < 160; ++i) {
    fixture::Beacon beacon;
    beacon.message = specials[i % std::size(specials)];
    if (i % 7 == 3) beacon.message = "long message that does not fit in thirty bytes";
    const bool extreme = i < static_cast<int>(std::size(extremes));
    beacon.voltage_mv = extreme ? extremes[i] : static_cast<std::uint16_t>(values.next());
    beacon.current_ma = extreme ? extremes[std::size(extremes) - 1 - i] : static_cast<std::uint16_t>(values.next());
    beacon.temperature_centi = static_cast<std::int16_t>(extreme ? extremes[i] : values.next());
    const std::uint32_t times[] = {0, 0xFFFFFFFF, 0x60503DA0, 951782400 /* 2000-02-29 */, values.next()};
    beacon.satellite_time = times[i % std::size(times)];
    const std::uint8_t modes[] = {0, 1, 2, 3, 4, 0x30, 0xC0, 0xDB, 0xFF};
    beacon.mode = modes[i % std::size(modes)];
    beacon.boot_counter = static_cast<std::uint16_t>(values.next());
    beacon.rejected_commands = static_cast<std::uint16_t>(i * 0x0301);
    std::string frame = fixture::beacon_bytes(beacon);
    frame[6] = static_cast<char>(values.next());             // destination SSID
    frame[13] = static_cast<char>(0xE0 | (i & 0x1F));        // source SSID
    frame[14] = static_cast<char>(i % 3 == 0 ? 0xC0 : 0x03);  // control
    frame[15] = static_cast<char>(i % 4 == 0 ? 0xDB : 0xF0);  // PID
    if (i % 11 == 0) frame += "tail bytes";
    if (i % 2 == 0) bytes += fixture::time_stamp_frame(fixture::kReceived + static_cast<std::uint64_t>(i) * 86'399'999);
    bytes += fixture::data_frame(frame);
  }
  return bytes;
}

// Read until 30 bytes into its last frame, which has no closing FEND.
std::string cut_capture() {
  std::string bytes = fixture::time_stamp_frame(fixture::kReceived) + fixture::data_frame(fixture::beacon_bytes({}));
  bytes += fixture::data_frame(fixture::beacon_bytes({}).substr(0, 60));
  return bytes + fixture::data_frame(fixture::beacon_bytes({})).substr(0, 32);
}

// Escapes that the unescaping drops take the first frame below six bytes.
std::string caption_failed() {
  return std::string("\xC0\x00", 2) + std::string(7, '\xDB') + fixture::address("TAPIR1").substr(0, 5) + "\xC0";
}

std::string not_from_satellite() {
  return fixture::data_frame(fixture::address("CQ") + "\x60" + fixture::address("OTHER1") + "\x61\x03\xF0") +
         fixture::time_stamp_frame(fixture::kReceived);
}

class GoldenOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    const auto write = [&](const char* name, const std::string& bytes) {
      fixture::write_file(dir_.filePath(name).toStdString(), bytes);
      captures_ << name;
    };
    write("demo.kss", read_bytes(source_dir() + "/samples/demo.kss"));
    write("short_frames.kss", short_frames());
    write("value_sweep.kss", value_sweep());
    write("cut.kss", cut_capture());
    write("caption_failed.kss", caption_failed());
    write("not_from_satellite.kss", not_from_satellite());
    ASSERT_GT(QFile(dir_.filePath("demo.kss")).size(), 0);
    previous_dir_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());  // the outputs name the captures as given: relative
  }
  void TearDown() override { QDir::setCurrent(previous_dir_); }

  void expect_golden(const char* format, const std::string& golden_name) {
    const fixture::CommandResult result = fixture::run_command(QStringList{"--format", format} + captures_);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "tapir1-decode: cut.kss: Read beyond end of file.\n"
              "tapir1-decode: caption_failed.kss: '$' is not a valid integer value.\n");
    const std::string path = golden_path(golden_name);
    if (std::getenv("TAPIR_UPDATE_GOLDEN")) {
      std::ofstream(path, std::ios::binary) << result.out;
      GTEST_SKIP() << "rewrote " << path;
    }
    const std::string golden = read_bytes(path);
    ASSERT_FALSE(golden.empty()) << path;
    // Not EXPECT_EQ: the outputs would be printed whole.
    EXPECT_TRUE(result.out == golden) << format << " output differs from " << path << " at byte "
                                      << std::mismatch(result.out.begin(), result.out.end(), golden.begin(),
                                                       golden.end()).first - result.out.begin();
  }

  QTemporaryDir dir_;
  QString previous_dir_;
  QStringList captures_;
};

// Every format reads the capture's frames as bytes (csv as they stream by,
// text and JSONL kept as beacons), unless the frame lists are loaded anyway
// (--hex): both give the same output, also where the time-stamp frames come
// after their frames, or a frame is both.
TEST_F(GoldenOutput, FramesReadAsBytesGiveWhatTheLoadedListsGive) {
  std::string late_stamps;
  for (int i = 0; i < 3; ++i) late_stamps += fixture::data_frame(fixture::beacon_bytes({}));
  late_stamps += fixture::kiss(0x09, fixture::beacon_bytes({}));  // the satellite's, and a stamp
  for (int i = 0; i < 5; ++i) late_stamps += fixture::time_stamp_frame(fixture::kReceived + 1000 * i);
  late_stamps += fixture::data_frame(fixture::beacon_bytes({}));
  // Then frames that stay ahead of their stamps for good: the waiting frames never run out.
  late_stamps += fixture::data_frame(fixture::beacon_bytes({})) + fixture::data_frame(fixture::beacon_bytes({}));
  for (int i = 0; i < 3000; ++i) {
    fixture::Beacon beacon;
    beacon.boot_counter = static_cast<std::uint16_t>(i);
    late_stamps += fixture::data_frame(fixture::beacon_bytes(beacon).substr(0, 12 + i % 60));
    late_stamps += fixture::time_stamp_frame(fixture::kReceived + 1000 * static_cast<std::uint64_t>(i));
  }
  fixture::write_file(dir_.filePath("late_stamps.kss").toStdString(), late_stamps);
  for (const QString format : {"csv", "text", "jsonl"}) {
    for (const QString& capture : captures_ + QStringList{"late_stamps.kss", "missing.kss"}) {
      const fixture::CommandResult bytes = fixture::run_command({"--format", format, capture});
      const fixture::CommandResult lists = fixture::run_command({"--format", format, "--hex", "out.HEX", capture});
      EXPECT_TRUE(bytes.out == lists.out) << format.toStdString() << " " << capture.toStdString();
      EXPECT_EQ(bytes.err, lists.err) << capture.toStdString();
      EXPECT_EQ(bytes.status, lists.status) << capture.toStdString();
    }
  }
  const fixture::CommandResult late = fixture::run_command({"--format", "csv", "late_stamps.kss"});
  EXPECT_NE(late.out.find("late_stamps.kss,5,2021-03-16T05:09:55.999Z,"), std::string::npos) << late.out;
}

TEST_F(GoldenOutput, Csv) { expect_golden("csv", "decode.csv"); }
TEST_F(GoldenOutput, Jsonl) { expect_golden("jsonl", "decode.jsonl"); }
TEST_F(GoldenOutput, Text) { expect_golden("text", "decode.txt"); }

}  // namespace
