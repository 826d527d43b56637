// The three formats end to end on small captures built here, whole and cut
// short, and on the sample capture.

#include "app/decode/decode_command.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <sstream>

#include "tests/support/kiss_fixture.h"
#include "command_runner.h"

namespace {

using Result = fixture::CommandResult;

// Prepends the program name through run_command and runs the command in this process.
Result run(QStringList arguments) { return fixture::run_command(std::move(arguments)); }

// Splits at each `end` and expects the text to finish with one. "a\nb\n" gives {"a", "b"}, while
// "a\nb" fails the expectation and drops "b"; empty text gives no lines.
std::vector<std::string> lines_of(const std::string& text, const char* end = "\n") {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t at; (at = text.find(end, start)) != std::string::npos; start = at + std::strlen(end)) {
    lines.push_back(text.substr(start, at - start));
  }
  EXPECT_EQ(start, text.size()) << "the output ends inside a line";
  return lines;
}

// A pass of four beacons: a time-stamped one, one with an unknown mode and no
// time stamp of its own, one with the extreme measures, and one cut at 56 bytes.
std::string pass_bytes() {
  // Satellite time 0 prints as 1/1/70 and 1970-01-01T00:00:00Z. The current is the largest value a
  // 16-bit field holds, and -525 centidegrees shows as -5.3 in text and -5.25 in CSV. Mode 4
  // leaves Label10 null, prints as "unknown code 04" and appears as 04 in CSV.
  fixture::Beacon second;
  second.satellite_time = 0;
  second.current_ma = 65535;
  second.temperature_centi = -525;
  second.mode = 4;
  // 12000 mV gives 12.000, and -4 centidegrees shows as -0.0 in text and -0.04 in CSV. The
  // message's comma and quotes exercise CSV quoting and JSON escaping.
  fixture::Beacon third;
  third.voltage_mv = 12000;
  third.temperature_centi = -4;
  third.mode = 1;
  third.message = "A,\"B\"";
  // Six frames: the time stamp, a beacon, a frame from another station, the two beacons above and
  // the cut beacon. The summary counts these as 6 frames, 4 of the satellite and 1 time stamp.
  // Only the first beacon follows the time stamp, so only it gets an RX date.
  return fixture::time_stamp_frame(fixture::kReceived) + fixture::data_frame(fixture::beacon_bytes({})) +
         fixture::data_frame(fixture::address("CQ") + "\x60" + fixture::address("OTHER1") + "\x61\x03\xF0") +
         fixture::data_frame(fixture::beacon_bytes(second)) + fixture::data_frame(fixture::beacon_bytes(third)) +
         fixture::data_frame(fixture::beacon_bytes({}).substr(0, 56));
}

// The capture up to 18 data bytes into its last frame.
std::string cut_in_last_frame(const std::string& bytes) {
  // rfind finds the start byte and command byte of the last frame, and the 20 bytes kept are those
  // two plus 18 of data.
  return bytes.substr(0, bytes.rfind(std::string("\xC0\x00", 2)) + 20);
}

// Ends the updates of every complete frame; frame 4, cut at 56 bytes, stops after Label7 with its
// error and gets none of these.
const std::string kHeaderUpdates =
    "[\"Label15\",\"dest_ssid: 60\"],[\"Label16\",\"src_ssid: E1\"],[\"Label17\",\"ctl: 03\"],[\"Label18\",\"pid: F0\"]";

// The expected JSON line of each satellite frame of pass_bytes, in order. The cut capture lists
// only the first three.
const std::vector<std::string> kPassFrames = {
    "{\"type\":\"frame\",\"frame\":1,\"updates\":[[\"Label20\",\"RX date: 3/16/21 5:09:52 am UTC\"],"
    "[\"Label3\",\" TimeStamp : 3/16/21 5:09:52 am\"],[\"Label6\",\" Message: HELLO\"],"
    "[\"Label7\",\" Battery voltage:  3.712 V\"],[\"Label8\",\" Battery current:  5.0 mA\"],"
    "[\"Label9\",\" Temperature: 23.5 \xC2\xB0" "C\"],[\"Label10\",\" Mode: NOMINAL \"],"
    "[\"Label11\",\" Boot counter: 7\"],[\"Label12\",\" Rejected commands: 1\"]," + kHeaderUpdates + "],\"error\":null}",
    "{\"type\":\"frame\",\"frame\":2,\"updates\":[[\"Label3\",\" TimeStamp : 1/1/70\"],[\"Label6\",\" Message: HELLO\"],"
    "[\"Label7\",\" Battery voltage:  3.712 V\"],[\"Label8\",\" Battery current: 65535.0 mA\"],"
    "[\"Label9\",\" Temperature: -5.3 \xC2\xB0" "C\"],[\"Label10\",null],"
    "[\"Label11\",\" Boot counter: 7\"],[\"Label12\",\" Rejected commands: 1\"]," + kHeaderUpdates + "],\"error\":null}",
    "{\"type\":\"frame\",\"frame\":3,\"updates\":[[\"Label3\",\" TimeStamp : 3/16/21 5:09:52 am\"],"
    "[\"Label6\",\" Message: A,\\\"B\\\"\"],[\"Label7\",\" Battery voltage: 12.000 V\"],"
    "[\"Label8\",\" Battery current:  5.0 mA\"],[\"Label9\",\" Temperature: -0.0 \xC2\xB0" "C\"],"
    "[\"Label10\",\" Mode: SAFE \"],[\"Label11\",\" Boot counter: 7\"],[\"Label12\",\" Rejected commands: 1\"]," +
        kHeaderUpdates + "],\"error\":null}",
    "{\"type\":\"frame\",\"frame\":4,\"updates\":[[\"Label3\",\" TimeStamp : 3/16/21 5:09:52 am\"],"
    "[\"Label6\",\" Message: HELLO\"],[\"Label7\",\" Battery voltage:  3.712 V\"]],"
    "\"error\":\"'$' is not a valid integer value\"}",
};

// The CSV header and one row per satellite frame; rows_for puts the capture path in place of each
// row's leading '@'. Only the first row has an rx_time, and the cut frame has empty measure
// columns and its error last.
const std::vector<std::string> kPassRows = {
    "capture,frame,rx_time,satellite_time,message,battery_voltage_v,battery_current_ma,temperature_c,"
    "mode,boot_counter,rejected_commands,dest_ssid,src_ssid,ctl,pid,error",
    "@,1,2021-03-16T05:09:52.999Z,2021-03-16T05:09:52Z,HELLO,3.712,5,23.45,NOMINAL,7,1,60,E1,03,F0,",
    "@,2,,1970-01-01T00:00:00Z,HELLO,3.712,65535,-5.25,04,7,1,60,E1,03,F0,",
    "@,3,,2021-03-16T05:09:52Z,\"A,\"\"B\"\"\",12.000,5,-0.04,SAFE,7,1,60,E1,03,F0,",
    "@,4,,2021-03-16T05:09:52Z,HELLO,3.712,,,,,,60,E1,03,F0,'$' is not a valid integer value",
};

class Decode : public ::testing::Test {
 protected:
  // Writes `bytes` as the file `name` in this test's own temporary folder and gives its path.
  QString capture(const char* name, std::string_view bytes) {
    const QString path = dir_.filePath(name);
    fixture::write_file(path.toStdString(), bytes);
    return path;
  }
  // Builds the expected summary line of a capture. A null pointer gives JSON null and any other
  // text is quoted without escaping, so the texts passed in must need none.
  static std::string capture_line(const QString& path, int frames, int satellite, int stamps, const char* error,
                                  const char* label5, const char* label4) {
    auto text = [](const char* value) { return value ? "\"" + std::string(value) + "\"" : std::string("null"); };
    return "{\"type\":\"capture\",\"capture\":\"" + path.toStdString() + "\",\"frames\":" + std::to_string(frames) +
           ",\"satellite_frames\":" + std::to_string(satellite) + ",\"time_stamp_frames\":" + std::to_string(stamps) +
           ",\"error\":" + text(error) + ",\"Label5\":" + text(label5) + ",\"Label4\":" + text(label4) + "}";
  }
  static std::vector<std::string> rows_for(const QString& path, std::size_t count) {
    std::vector<std::string> rows = {kPassRows[0]};
    // substr(1) drops the row's first character, so the path takes its place.
    for (std::size_t k = 1; k <= count; ++k) rows.push_back(path.toStdString() + kPassRows[k].substr(1));
    return rows;
  }
  QTemporaryDir dir_;
};

TEST_F(Decode, JsonLinesOfAWholeAndACutCapture) {
  const std::string bytes = pass_bytes();
  const QString whole = capture("whole.kss", bytes);
  // Cut inside the fifth frame: frames 1 to 3 of the satellite are complete.
  const QString cut = capture("cut.kss", cut_in_last_frame(bytes));

  Result result = run({"--format", "jsonl", whole});
  EXPECT_EQ(result.status, 0) << result.err;
  // The whole capture: 6 frames, 4 of the satellite, 1 time stamp and no error, followed by the
  // four frame lines.
  std::vector<std::string> expected = {
      capture_line(whole, 6, 4, 1, nullptr, "from:  TAPIR1     to:  CQ    ", " This file contains  4  frames")};
  expected.insert(expected.end(), kPassFrames.begin(), kPassFrames.end());
  EXPECT_EQ(lines_of(result.out), expected);
  EXPECT_EQ(result.err, "");

  result = run({"--format", "jsonl", cut});
  EXPECT_EQ(result.status, 1);
  // The cut capture counts 5 frames and 3 of the satellite. It reports the error, with no Label5
  // and a Label4 of 3, and lists only the three complete frames.
  expected = {capture_line(cut, 5, 3, 1, "Read beyond end of file", nullptr, "3")};
  expected.insert(expected.end(), kPassFrames.begin(), kPassFrames.begin() + 3);
  EXPECT_EQ(lines_of(result.out), expected);
  EXPECT_EQ(result.err, "tapir1-decode: " + cut.toStdString() + ": Read beyond end of file.\n");
}

TEST_F(Decode, CsvOfAWholeAndACutCapture) {
  const std::string bytes = pass_bytes();
  const QString whole = capture("whole.kss", bytes);
  const QString cut = capture("cut.kss", cut_in_last_frame(bytes));

  // Both captures in one call: the status is 1 because of the cut capture, and the CSV rows end in
  // CR LF.
  Result result = run({"--format", "csv", whole, cut});
  EXPECT_EQ(result.status, 1);
  auto expected = rows_for(whole, 4);
  const auto cut_rows = rows_for(cut, 3);
  expected.insert(expected.end(), cut_rows.begin() + 1, cut_rows.end());  // one header for all captures
  EXPECT_EQ(lines_of(result.out, "\r\n"), expected);
  EXPECT_EQ(result.err, "tapir1-decode: " + cut.toStdString() + ": Read beyond end of file.\n");
}

TEST_F(Decode, TextOfAWholeAndACutCapture) {
  const std::string bytes = pass_bytes();
  const QString whole = capture("whole.kss", bytes);
  const QString cut = capture("cut.kss", cut_in_last_frame(bytes));

  const Result result = run({whole, cut});
  EXPECT_EQ(result.status, 1);
  // The four header updates print after each complete frame's measures.
  const std::string header = "    dest_ssid: 60\n    src_ssid: E1\n    ctl: 03\n    pid: F0\n";
  const std::string frames_1_to_3 =
      "\n  frame 1 of N\n"
      "    RX date: 3/16/21 5:09:52 am UTC\n    TimeStamp : 3/16/21 5:09:52 am\n    Message: HELLO\n"
      "    Battery voltage:  3.712 V\n    Battery current:  5.0 mA\n    Temperature: 23.5 \xC2\xB0" "C\n"
      "    Mode: NOMINAL\n    Boot counter: 7\n    Rejected commands: 1\n" + header +
      "\n  frame 2 of N\n"
      "    TimeStamp : 1/1/70\n    Message: HELLO\n    Battery voltage:  3.712 V\n"
      "    Battery current: 65535.0 mA\n    Temperature: -5.3 \xC2\xB0" "C\n    Mode: unknown code 04\n"
      "    Boot counter: 7\n    Rejected commands: 1\n" + header +
      "\n  frame 3 of N\n"
      "    TimeStamp : 3/16/21 5:09:52 am\n    Message: A,\"B\"\n    Battery voltage: 12.000 V\n"
      "    Battery current:  5.0 mA\n    Temperature: -0.0 \xC2\xB0" "C\n    Mode: SAFE\n"
      "    Boot counter: 7\n    Rejected commands: 1\n" + header;
  // Puts `count` in place of the N of every " of N", four characters after the match. Being a
  // single character, it works only for counts up to 9.
  auto with_count = [](std::string text, char count) {
    for (std::size_t at; (at = text.find(" of N")) != std::string::npos;) text.replace(at + 4, 1, 1, count);
    return text;
  };
  // The whole capture's block, a blank line, then the cut capture's block, with its error before
  // its three frames.
  EXPECT_EQ(result.out,
            whole.toStdString() + "\n  frames read: 6, satellite frames: 4, time-stamp frames: 1\n"
            "  from:  TAPIR1     to:  CQ\n  This file contains  4  frames\n" + with_count(frames_1_to_3, '4') +
            "\n  frame 4 of 4\n    TimeStamp : 3/16/21 5:09:52 am\n    Message: HELLO\n"
            "    Battery voltage:  3.712 V\n    error: '$' is not a valid integer value.\n"
            "\n" + cut.toStdString() + "\n  frames read: 5, satellite frames: 3, time-stamp frames: 1\n"
            "  error: Read beyond end of file.\n" + with_count(frames_1_to_3, '3'));
}

TEST_F(Decode, HexFileOfTheCapture) {
  const std::string bytes = pass_bytes();
  const QString whole = capture("whole.kss", bytes);
  const QString hex = dir_.filePath("out.HEX");
  // --hex writes the satellite frames to a file as hex text, one line per frame.
  const Result result = run({"--format", "csv", "--hex", hex, whole});
  EXPECT_EQ(result.status, 0) << result.err;
  QFile file(hex);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = file.readAll().split('\n');
  // Split on LF, four lines ending in CR LF give five pieces, the last one empty.
  ASSERT_EQ(lines.size(), 5);  // four lines ended by CR LF
  EXPECT_TRUE(lines[0].startsWith("86 A2 40 40 40 40 60 A8 82 A0 92 A4 62 E1 03 F0 "));
  EXPECT_TRUE(lines[0].endsWith(" \r"));
  // The cut frame's 56 bytes take three characters each, two digits and a space, plus the CR: 169
  // in all.
  EXPECT_EQ(lines[3].size(), 56 * 3 + 1);

  // A directory in the way of the .HEX file is an error of its own.
  const Result blocked = run({"--hex", dir_.path(), whole});
  EXPECT_EQ(blocked.status, 1);
  EXPECT_NE(blocked.err.find("tapir1-decode: " + dir_.path().toStdString() + ": "), std::string::npos) << blocked.err;
}

// The sample capture in every format: one line or row per frame of the
// satellite, and the exact CSV columns agree with the label texts.
TEST_F(Decode, SampleCaptureInEveryFormat) {
  // Built from the TAPIR_SOURCE_DIR environment variable; the test is skipped when the file is not
  // there.
  const QString sample = QString::fromLocal8Bit(qgetenv("TAPIR_SOURCE_DIR")) + "/samples/demo.kss";
  if (!QFile::exists(sample)) GTEST_SKIP() << "no sample capture";

  const Result jsonl = run({"--format", "jsonl", sample});
  const Result csv = run({"--format", "csv", sample});
  const Result text = run({sample});
  ASSERT_EQ(jsonl.status, 0) << jsonl.err;
  ASSERT_EQ(csv.status, 0);
  ASSERT_EQ(text.status, 0);

  const auto json_lines = lines_of(jsonl.out);
  const auto rows = lines_of(csv.out, "\r\n");
  ASSERT_FALSE(json_lines.empty());
  const QJsonObject summary = QJsonDocument::fromJson(QByteArray::fromStdString(json_lines[0])).object();
  const int frame_count = summary["satellite_frames"].toInt();
  ASSERT_GT(frame_count, 0);
  // One summary line plus one line per satellite frame in JSON lines, and a header plus one row
  // per frame in CSV.
  ASSERT_EQ(json_lines.size(), static_cast<std::size_t>(frame_count) + 1);
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(frame_count) + 1);
  EXPECT_NE(text.out.find("frame " + std::to_string(frame_count) + " of " + std::to_string(frame_count) + "\n"),
            std::string::npos);

  for (int k = 1; k <= frame_count; ++k) {
    SCOPED_TRACE(k);
    const QJsonObject frame = QJsonDocument::fromJson(QByteArray::fromStdString(json_lines[k])).object();
    EXPECT_EQ(frame["frame"].toInt(), k);
    QString voltage, current;
    for (const QJsonValue update : frame["updates"].toArray()) {
      const QJsonArray pair = update.toArray();
      // section takes the second-last space-separated word: " Battery voltage:  3.712 V" gives
      // "3.712".
      if (pair[0] == "Label7") voltage = pair[1].toString().section(' ', -2, -2);
      if (pair[0] == "Label8") current = pair[1].toString().section(' ', -2, -2);
    }
    const QStringList columns = QString::fromStdString(rows[k]).split(',');
    if (columns.size() != 16) continue;  // a message with a comma
    EXPECT_EQ(columns[5], voltage);
    // CSV writes the current without decimals, 5 against the label's 5.0, hence the appended ".0".
    EXPECT_EQ(columns[6] + ".0", current);
  }
}

// gr-satellites writes its time stamps KISS-escaped, and in this capture of
// its own every one holds a 0xC0 (2026-03-06 01:55:03.044 UTC).
TEST_F(Decode, GrSatellitesCaptureShowsItsReceptionDates) {
  // This test does not skip: a missing file fails the status check.
  const QString path =
      QString::fromLocal8Bit(qgetenv("TAPIR_SOURCE_DIR")) + "/tests/data/gr-satellites-3-beacons.kss";
  const Result result = run({path});
  ASSERT_EQ(result.status, 0) << result.err;
  // Six frames: three beacons, each with its own time-stamp frame.
  EXPECT_NE(result.out.find("frames read: 6, satellite frames: 3, time-stamp frames: 3\n"), std::string::npos);
  std::size_t dates = 0;
  // Stepping one past each match counts every RX date line once, and each line must equal the full
  // 31-character expected line.
  for (std::size_t at = 0; (at = result.out.find("RX date: ", at)) != std::string::npos; ++at) {
    EXPECT_EQ(result.out.substr(at, 31), "RX date: 3/6/26 1:55:03 am UTC\n") << result.out;
    ++dates;
  }
  EXPECT_EQ(dates, 3u);
}

}  // namespace
