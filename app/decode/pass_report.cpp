#include "app/decode/pass_report.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <charconv>
#include <filesystem>
#include <vector>

#include "capture/capture_reader.h"
#include "capture/kiss_frame_reader.h"
#include "capture/unescape.h"
#include "platform/runtime/capture_file.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/file_names.h"
#include "platform/toolkit/file_names.h"
#include "telemetry/beacon_csv.h"
#include "telemetry/beacon_values.h"
#include "telemetry/reception_stamp.h"

namespace decode_cli {

namespace {

constexpr auto kSatelliteTime = telemetry::beacon_field_index("satellite_time");

// Every data frame's unescaped bytes in one block, and what the analysis reads of each.
struct FrameStore {
  std::vector<std::uint8_t> bytes;
  std::vector<std::size_t> ends;
  std::vector<telemetry::ReceivedFrame> frames;  // spans filled in once `bytes` stops moving
  std::vector<std::size_t> satellite;            // indices of the satellite's frames

  void add(std::span<const std::uint8_t> unescaped, bool beacon) {
    bytes.insert(bytes.end(), unescaped.begin(), unescaped.end());
    ends.push_back(bytes.size());
    telemetry::ReceivedFrame frame;
    frame.beacon = beacon;
    if (beacon) {
      satellite.push_back(frames.size());
      const telemetry::FieldValue clock = telemetry::decode_beacon(unescaped)[kSatelliteTime];
      if (clock.bytes.size() == telemetry::kBeaconFields[kSatelliteTime].bytes.size()) frame.satellite_time_s = clock.raw;
    }
    frames.push_back(frame);
  }
  void settle() {
    std::size_t start = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      frames[i].bytes = std::span<const std::uint8_t>(bytes.data() + start, ends[i] - start);
      start = ends[i];
    }
  }
};

void read_frames(const std::string& path, FrameStore& store, std::vector<telemetry::ReceptionStamp>& stamps) {
  std::error_code ignored;
  // Opening a directory succeeds on POSIX; captures are files.
  if (std::filesystem::is_directory(path, ignored)) throw platform::IoError(platform::io_code::access_denied);
  platform::CaptureFile file(path);
  struct Closer {
    platform::CaptureFile& file;
    ~Closer() { file.close(); }
  } closer{file};
  if (file.size() == 0) return;
  capture::KissFrameReader reader(file);
  capture::KissFrame frame;
  while (reader.next(frame)) {
    if (frame.is_time_stamp()) {
      stamps.push_back(telemetry::reception_stamp(frame.bytes));
      continue;
    }
    const bool beacon = capture::is_satellite_frame(frame.bytes);
    std::span<const std::uint8_t> unescaped = frame.bytes;
    if (frame.has_fesc) unescaped = frame.bytes.first(capture::unescape_bytes(frame.bytes, frame.bytes.data()));
    store.add(unescaped, beacon);
  }
}

void append_number(std::string& out, std::int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// Milliseconds as seconds with three decimals: exact, as the frames' columns are.
void append_seconds(std::string& out, std::int64_t milliseconds) {
  append_number(out, milliseconds / 1000);
  char decimals[4] = {'.', static_cast<char>('0' + milliseconds / 100 % 10),
                      static_cast<char>('0' + milliseconds / 10 % 10), static_cast<char>('0' + milliseconds % 10)};
  out.append(decimals, 4);
}

void append_time(std::string& out, const std::optional<std::int64_t>& milliseconds, std::string_view none) {
  if (milliseconds) {
    platform::append_iso8601_utc_milliseconds(out, *milliseconds);
  } else {
    out += none;
  }
}

QJsonValue time_or_null(const std::optional<std::int64_t>& milliseconds) {
  if (!milliseconds) return QJsonValue(QJsonValue::Null);
  std::string text;
  platform::append_iso8601_utc_milliseconds(text, *milliseconds);
  return QString::fromStdString(text);
}

QJsonValue seconds_value(std::int64_t milliseconds) { return static_cast<double>(milliseconds) / 1000.0; }

}  // namespace

CapturePasses read_passes(const std::string& path, const telemetry::PassOptions& options) {
  CapturePasses result;
  FrameStore store;
  std::vector<telemetry::ReceptionStamp> stamps;
  try {
    read_frames(path, store, stamps);
  } catch (const platform::IoError& error) {
    result.error = error.what();  // the frames read before it still count
  }
  store.settle();
  for (std::size_t k = 0; k < store.satellite.size() && k < stamps.size(); ++k) {
    store.frames[store.satellite[k]].received_ms = telemetry::reception_milliseconds(stamps[k]);
  }
  result.frames = store.frames.size();
  result.insight = telemetry::analyse_passes(store.frames, options);
  return result;
}

void PassReport::begin() {
  if (format_ != Format::csv) return;
  out_.text() +=
      "capture,pass,start,end,duration_s,frames,beacons,duplicates,missing_beacons,longest_silence_s,"
      "beacon_interval_s\r\n";
  out_.appended();
}

void PassReport::capture(const std::string& path, const CapturePasses& passes) {
  const telemetry::CaptureInsight& insight = passes.insight;
  std::string& out = out_.text();
  const std::string name = platform::escaped_file_name(path);
  if (format_ == Format::text) {
    out += name;
    out += ": ";
    append_number(out, static_cast<std::int64_t>(insight.passes.size()));
    out += insight.passes.size() == 1 ? " pass, " : " passes, ";
    append_number(out, static_cast<std::int64_t>(passes.frames));
    out += " frames, beacon interval ";
    if (insight.beacon_interval_s) {
      append_number(out, *insight.beacon_interval_s);
      out += " s\n";
    } else {
      out += "unknown\n";
    }
  }
  std::int64_t number = 0;
  for (const telemetry::PassSummary& pass : insight.passes) {
    ++number;
    switch (format_) {
      case Format::text:
        out += "  pass ";
        append_number(out, number);
        out += ": ";
        append_time(out, pass.start_ms, "(no reception time)");
        out += " to ";
        append_time(out, pass.end_ms, "(no reception time)");
        out += ", ";
        append_seconds(out, pass.duration_ms());
        out += " s, ";
        append_number(out, static_cast<std::int64_t>(pass.frames));
        out += " frames, ";
        append_number(out, static_cast<std::int64_t>(pass.beacons));
        out += " beacons, ";
        append_number(out, static_cast<std::int64_t>(pass.duplicates));
        out += " duplicates, ";
        append_number(out, pass.missing_beacons);
        out += " beacons missing, longest silence ";
        append_seconds(out, pass.longest_silence_ms);
        out += " s\n";
        break;
      case Format::csv:
        telemetry::append_csv_field(out, name);
        out += ',';
        append_number(out, number);
        out += ',';
        append_time(out, pass.start_ms, "");
        out += ',';
        append_time(out, pass.end_ms, "");
        out += ',';
        append_seconds(out, pass.duration_ms());
        out += ',';
        append_number(out, static_cast<std::int64_t>(pass.frames));
        out += ',';
        append_number(out, static_cast<std::int64_t>(pass.beacons));
        out += ',';
        append_number(out, static_cast<std::int64_t>(pass.duplicates));
        out += ',';
        append_number(out, pass.missing_beacons);
        out += ',';
        append_seconds(out, pass.longest_silence_ms);
        out += ',';
        if (insight.beacon_interval_s) append_number(out, *insight.beacon_interval_s);
        out += "\r\n";
        break;
      case Format::jsonl: {
        const QJsonObject object{
            {"type", "pass"},
            {"capture", platform::file_name_text(path)},
            {"pass", static_cast<qint64>(number)},
            {"start", time_or_null(pass.start_ms)},
            {"end", time_or_null(pass.end_ms)},
            {"duration_s", seconds_value(pass.duration_ms())},
            {"frames", static_cast<qint64>(pass.frames)},
            {"beacons", static_cast<qint64>(pass.beacons)},
            {"duplicates", static_cast<qint64>(pass.duplicates)},
            {"missing_beacons", static_cast<qint64>(pass.missing_beacons)},
            {"longest_silence_s", seconds_value(pass.longest_silence_ms)},
            {"beacon_interval_s", insight.beacon_interval_s ? QJsonValue(static_cast<qint64>(*insight.beacon_interval_s))
                                                            : QJsonValue(QJsonValue::Null)},
        };
        out += QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
        out += '\n';
        break;
      }
    }
    out_.appended();
  }
  out_.appended();
}

}  // namespace decode_cli
