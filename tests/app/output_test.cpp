// The formats' own work on hand-made decodings: which columns and lines they
// make from a loaded capture and the updates of a frame.

#include "app/decode/output_format.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <sstream>

#include "app/decode/csv_output.h"
#include "app/decode/jsonl_output.h"
#include "app/decode/label_bytes.h"
#include "tests/support/kiss_fixture.h"

namespace {

using decode_cli::FrameDecoding;
using telemetry::Label;

// The CSV header row; every CSV row ends in CRLF, and the row expectations below follow this
// column order.
constexpr const char* kHeader =
    "capture,frame,rx_time,satellite_time,message,battery_voltage_v,battery_current_ma,temperature_c,"
    "mode,boot_counter,rejected_commands,dest_ssid,src_ssid,ctl,pid,error\r\n";

// Fixture that writes beacon frames into one capture file in its own temporary directory, loads
// it, and prints it through a chosen output format.
class Formats : public ::testing::Test {
 protected:
  // Loads a capture of the given beacons, after the given time-stamp frames.
  decode_cli::LoadedCapture load(const std::vector<std::string>& frames, std::string bytes = {}) {
    for (const auto& frame : frames) bytes += fixture::data_frame(frame);
    // Every call writes pass.kss afresh, so each load reads only what this call passed in.
    const std::string path = dir_.filePath("pass.kss").toStdString();
    fixture::write_file(path, bytes);
    auto loaded = decode_cli::load_capture(path, path);
    // The path is replaced after loading so that the outputs must deal with a comma and double
    // quotes in it: CSV quotes the field and doubles the inner quotes, JSONL escapes them with
    // backslashes, and text prints the name as it stands.
    loaded.path = "pass, \"A\".kss";  // as if given so on the command line
    return loaded;
  }

  std::string print(decode_cli::Format format, const decode_cli::LoadedCapture& loaded,
                    const std::vector<FrameDecoding>& decodings) {
    // The inner scope ends the lifetimes of the output and its buffer before out.str() is read.
    std::ostringstream out;
    {
      decode_cli::OutputBuffer buffer(out);
      const auto output = decode_cli::make_output(format, buffer);
      output->begin();
      output->capture(loaded);
      // Frames are numbered from 1, and decodings[k - 1] goes with frame k of the loaded capture.
      for (std::size_t k = 1; k <= decodings.size(); ++k) {
        output->frame(loaded, static_cast<std::int32_t>(k), decodings[k - 1]);
      }
    }
    return out.str();
  }

  QTemporaryDir dir_;
};

TEST(CsvField, QuotesOnlyWhatRfc4180Needs) {
  const struct {
    const char* field;
    const char* written;
  } cases[] = {
      {"plain text", "plain text"},     {"", ""},
      {"a,b", "\"a,b\""},               {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\r\nlines", "\"two\r\nlines\""}, {"lf\nonly", "\"lf\nonly\""},
  };
  // A field is quoted only when it holds a comma, a double quote, CR or LF, and any inner quotes
  // are doubled; an empty field stays empty.
  for (const auto& c : cases) {
    std::string row;
    telemetry::append_csv_field(row, c.field);
    EXPECT_EQ(row, c.written);
  }
}

// The value columns come from the beacons' raw fields and not from the label texts: only frame 1
// has a label update, yet rows 1 to 3 all carry values.
TEST_F(Formats, CsvGivesExactValuesFromTheRawFields) {
  fixture::Beacon first;  // 3712 mV, 5 mA, 2345
  // The Latin-1 bytes come out as UTF-8 (E9 becomes C3 A9), and the comma forces the message field
  // into quotes.
  first.message = "Hi, \xE9t\xE9";  // Latin-1 é
  fixture::Beacon second;
  // Edge values: a current of 65535 is printed as is, -525 hundredths of a degree becomes -5.25,
  // mode 4 prints as the two hex digits 04, and a satellite time of 0 prints as
  // 1970-01-01T00:00:00Z.
  second.current_ma = 65535;
  second.temperature_centi = -525;
  second.mode = 4;
  second.satellite_time = 0;
  fixture::Beacon third;
  // -4 hundredths prints as -0.04, 12000 mV prints as 12.000 with three decimals, and mode 0
  // prints as GROUND.
  third.temperature_centi = -4;
  third.voltage_mv = 12000;
  third.mode = 0;
  // Only the first 50 bytes of a beacon: row 4 gets empty value columns but keeps its header
  // fields and the error text from its decoding.
  const std::string short_frame = fixture::beacon_bytes(fixture::Beacon{}).substr(0, 50);
  // Each frame's own stamp: numeric (milliseconds kept), text (as it stands), neither.
  const std::string stamps = fixture::time_stamp_frame(fixture::kReceived) +
                             fixture::kiss(0x09, "2021-03-16 05:09:52,5 \xB0 UTC and more") +
                             fixture::kiss(0x09, std::string(16, '\x01'));
  const auto loaded = load({fixture::beacon_bytes(first), fixture::beacon_bytes(second),
                            fixture::beacon_bytes(third), short_frame}, stamps);
  // The cut beacon still counts as a satellite frame, so all four frames get a row.
  ASSERT_EQ(loaded.lists.frame_count, 4);

  const std::vector<FrameDecoding> decodings = {
      {{{Label::Label20, "RX date: 3/16/21 5:09:52 am UTC", false}}, std::nullopt},
      {{}, std::nullopt},
      {{}, std::nullopt},
      {{}, "'$' is not a valid integer value"},
  };
  // The capture field as CSV writes it: quoted for its comma, with each inner quote doubled.
  const std::string p = "\"pass, \"\"A\"\".kss\"";
  // The text stamp of row 2 appears only up to "UTC", without " and more", and its B0 byte is
  // converted to UTF-8.
  EXPECT_EQ(print(decode_cli::Format::csv, loaded, decodings),
            kHeader +
                p + ",1,2021-03-16T05:09:52.999Z,2021-03-16T05:09:52Z,\"Hi, \xC3\xA9t\xC3\xA9\",3.712,5,23.45,NOMINAL,7,1,60,E1,03,F0,\r\n" +
                p + ",2,\"2021-03-16 05:09:52,5 \xC2\xB0 UTC\",1970-01-01T00:00:00Z,HELLO,3.712,65535,-5.25,04,7,1,60,E1,03,F0,\r\n" +
                p + ",3,,2021-03-16T05:09:52Z,HELLO,12.000,5,-0.04,GROUND,7,1,60,E1,03,F0,\r\n" +
                p + ",4,,,HELLO,,,,,,,60,E1,03,F0,'$' is not a valid integer value\r\n");
}

// The capture line writes its keys in a fixed order, with the error as null and the captions under
// Label5 and Label4.
TEST_F(Formats, JsonlCaptureObjectKeepsItsKeysInOrder) {
  const auto loaded = load({fixture::beacon_bytes(fixture::Beacon{})});
  EXPECT_EQ(print(decode_cli::Format::jsonl, loaded, {}),
            "{\"type\":\"capture\",\"capture\":\"pass, \\\"A\\\".kss\",\"frames\":1,\"satellite_frames\":1,"
            "\"time_stamp_frames\":0,\"error\":null,\"Label5\":\"from:  TAPIR1     to:  CQ    \","
            "\"Label4\":\" This file contains  1  frame\"}\n");
}

TEST_F(Formats, JsonlFrameObjectsEscapeEveryTextThroughQt) {
  const auto loaded = load({fixture::beacon_bytes(fixture::Beacon{})});
  // The updates hold quotes, a backslash, a control byte and a Latin-1 byte; an update with no
  // text is written as JSON null.
  const std::vector<FrameDecoding> decodings = {
      {{{Label::Label6, " Message: \"q\" \\ \x01 \xE9", true}, {Label::Label10, std::nullopt, true}}, std::nullopt},
      {{{Label::Label9, " Temperature: 23.5 \xB0" "C", true}}, "'$' is not a valid integer value"},
  };
  const std::string out = print(decode_cli::Format::jsonl, loaded, decodings);
  // Only the lines after the capture line are compared. Each update is a two-element array of the
  // label name and its text, and the frame's error is null or a string.
  EXPECT_EQ(out.substr(out.find('\n') + 1),
            "{\"type\":\"frame\",\"frame\":1,\"updates\":[[\"Label6\",\" Message: \\\"q\\\" \\\\ \\u0001 \xC3\xA9\"],"
            "[\"Label10\",null]],\"error\":null}\n"
            "{\"type\":\"frame\",\"frame\":2,\"updates\":[[\"Label9\",\" Temperature: 23.5 \xC2\xB0" "C\"]],"
            "\"error\":\"'$' is not a valid integer value\"}\n");

}

// The label texts are written without Qt, byte for byte as Qt writes them:
// every Latin-1 character inside a text, and at its ends for the trimming.
TEST(LabelBytes, AsQtWritesThem) {
  // Every nonzero Latin-1 code is placed at both ends and in the middle, next to a quote and a
  // backslash, so escaping and trimming both meet it in each position.
  for (int code = 1; code < 256; ++code) {
    const char c = static_cast<char>(code);
    const std::string text = std::string(1, c) + " x" + c + "\"\\" + c + std::string(1, c);
    const QString qt_text = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));

    // Qt writes JSON only as whole documents, so the text is wrapped in a one-element array and
    // the brackets are sliced off before comparing.
    const QByteArray wrapped = QJsonDocument(QJsonArray{qt_text}).toJson(QJsonDocument::Compact);
    std::string json;
    decode_cli::append_json_string(json, text);
    EXPECT_EQ(json, wrapped.sliced(1, wrapped.size() - 2).toStdString()) << code;

    std::string trimmed;
    decode_cli::append_trimmed_utf8(trimmed, text);
    // Trimming must drop exactly the characters QString::trimmed drops, and then give UTF-8.
    EXPECT_EQ(trimmed, qt_text.trimmed().toUtf8().toStdString()) << code;
  }
  std::string cut;
  decode_cli::append_json_string(cut, std::string("AB\0CD", 5));
  EXPECT_EQ(cut, "\"AB\"");  // a label shows no more than its first zero character
}

// The text format trims the label texts and prints them in UTF-8, names an unknown mode by its hex
// code, stops a text at its zero byte and ends the error with a period.
TEST_F(Formats, TextShowsTheLabelTextsInUtf8AndTheError) {
  fixture::Beacon unknown_mode;
  unknown_mode.mode = 0x2A;
  const auto loaded = load({fixture::beacon_bytes(unknown_mode)});
  std::vector<FrameDecoding> decodings = {
      {{{Label::Label9, " Temperature: 23.5 \xB0""C", true},
        {Label::Label10, std::nullopt, true},
        {Label::Label6, std::string(" Message: AB\0CD", 15), true}},
       "'$' is not a valid integer value"},
  };
  // The mode code shown comes from the beacon bytes set here, taken from the frame's unescaped
  // line in Memo3.
  decodings[0].beacon = telemetry::beacon_bytes(loaded.lists.Memo3.line(1));  // its unknown code
  // The trailing blanks of the Label5 caption are trimmed in this format.
  EXPECT_EQ(print(decode_cli::Format::text, loaded, decodings),
            "pass, \"A\".kss\n"
            "  frames read: 1, satellite frames: 1, time-stamp frames: 0\n"
            "  from:  TAPIR1     to:  CQ\n"
            "  This file contains  1  frame\n"
            "\n"
            "  frame 1 of 1\n"
            "    Temperature: 23.5 \xC2\xB0""C\n"
            "    Mode: unknown code 2A\n"
            "    Message: AB\n"
            "    error: '$' is not a valid integer value.\n");
}

}  // namespace
