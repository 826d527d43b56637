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
  const char decimals[4] = {'.', static_cast<char>('0' + milliseconds / 100 % 10),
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

// One pass as the csv and jsonl columns read it.
struct PassRow {
  std::int64_t number;
  const telemetry::PassSummary& pass;
  std::optional<std::int64_t> beacon_interval_s;
};

enum class Unit { count, milliseconds_as_seconds, utc_milliseconds };

struct PassColumn {
  std::string_view key;  // the csv heading and the JSON key
  Unit unit;
  std::optional<std::int64_t> (*value)(const PassRow&);  // none: an empty cell, null
};

std::int64_t count(std::size_t value) { return static_cast<std::int64_t>(value); }

// The columns after the capture's, in their order.
constexpr PassColumn kPassColumns[] = {
    {"pass", Unit::count, [](const PassRow& r) -> std::optional<std::int64_t> { return r.number; }},
    {"start", Unit::utc_milliseconds, [](const PassRow& r) { return r.pass.start_ms; }},
    {"end", Unit::utc_milliseconds, [](const PassRow& r) { return r.pass.end_ms; }},
    {"duration_s", Unit::milliseconds_as_seconds,
     [](const PassRow& r) -> std::optional<std::int64_t> { return r.pass.duration_ms(); }},
    {"frames", Unit::count, [](const PassRow& r) -> std::optional<std::int64_t> { return count(r.pass.frames); }},
    {"beacons", Unit::count, [](const PassRow& r) -> std::optional<std::int64_t> { return count(r.pass.beacons); }},
    {"duplicates", Unit::count,
     [](const PassRow& r) -> std::optional<std::int64_t> { return count(r.pass.duplicates); }},
    {"missing_beacons", Unit::count,
     [](const PassRow& r) -> std::optional<std::int64_t> { return r.pass.missing_beacons; }},
    {"longest_silence_s", Unit::milliseconds_as_seconds,
     [](const PassRow& r) -> std::optional<std::int64_t> { return r.pass.longest_silence_ms; }},
    {"beacon_interval_s", Unit::count, [](const PassRow& r) { return r.beacon_interval_s; }},
};

void append_csv_cell(std::string& out, const PassColumn& column, std::optional<std::int64_t> value) {
  if (!value) return;
  switch (column.unit) {
    case Unit::count:
      return append_number(out, *value);
    case Unit::milliseconds_as_seconds:
      return append_seconds(out, *value);
    case Unit::utc_milliseconds:
      return platform::append_iso8601_utc_milliseconds(out, *value);
  }
}

QJsonValue json_value(const PassColumn& column, std::optional<std::int64_t> value) {
  if (!value) return QJsonValue(QJsonValue::Null);
  switch (column.unit) {
    case Unit::count:
      return static_cast<qint64>(*value);
    case Unit::milliseconds_as_seconds:
      return static_cast<double>(*value) / 1000.0;
    case Unit::utc_milliseconds:
      break;
  }
  std::string text;
  platform::append_iso8601_utc_milliseconds(text, *value);
  return QString::fromStdString(text);
}

void append_text_line(std::string& out, std::int64_t number, const telemetry::PassSummary& pass) {
  out += "  pass ";
  append_number(out, number);
  out += ": ";
  append_time(out, pass.start_ms, "(no reception time)");
  out += " to ";
  append_time(out, pass.end_ms, "(no reception time)");
  out += ", ";
  append_seconds(out, pass.duration_ms());
  out += " s, ";
  append_number(out, count(pass.frames));
  out += " frames, ";
  append_number(out, count(pass.beacons));
  out += " beacons, ";
  append_number(out, count(pass.duplicates));
  out += " duplicates, ";
  append_number(out, pass.missing_beacons);
  out += " beacons missing, longest silence ";
  append_seconds(out, pass.longest_silence_ms);
  out += " s\n";
}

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
  std::string& out = out_.text();
  out += "capture";
  for (const PassColumn& column : kPassColumns) {
    out += ',';
    out += column.key;
  }
  out += "\r\n";
  out_.appended();
}

void PassReport::capture(const std::string& path, const CapturePasses& passes) {
  const telemetry::CaptureInsight& insight = passes.insight;
  std::string& out = out_.text();
  const std::string name = platform::escaped_file_name(path);
  if (format_ == Format::text) {
    out += name;
    out += ": ";
    append_number(out, count(insight.passes.size()));
    out += insight.passes.size() == 1 ? " pass, " : " passes, ";
    append_number(out, count(passes.frames));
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
    const PassRow row{++number, pass, insight.beacon_interval_s};
    if (format_ == Format::text) {
      append_text_line(out, number, pass);
    } else if (format_ == Format::csv) {
      telemetry::append_csv_field(out, name);
      for (const PassColumn& column : kPassColumns) {
        out += ',';
        append_csv_cell(out, column, column.value(row));
      }
      out += "\r\n";
    } else {
      QJsonObject object{{"type", "pass"}, {"capture", platform::file_name_text(path)}};
      for (const PassColumn& column : kPassColumns) {
        object.insert(QLatin1String(column.key.data(), static_cast<qsizetype>(column.key.size())),
                      json_value(column, column.value(row)));
      }
      out += QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
      out += '\n';
    }
    out_.appended();
  }
  out_.appended();
}

}  // namespace decode_cli
