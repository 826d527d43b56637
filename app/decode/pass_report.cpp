/*
 * Reads a capture's frame index, splits it into passes, and prints one summary per pass as a text
 * line, a CSV row or a JSON line into the shared buffer. read_passes gathers the analysis, the
 * non-stamp frame count and each pass's frame count. PassReport::begin writes the CSV heading
 * once, before any capture, and PassReport::capture writes a text heading for the capture and then
 * its passes. The kPassColumns table gives CSV and JSON the same keys, order and units, each
 * column taking its value from a PassRow.
 */
#include "app/decode/pass_report.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <charconv>
#include <filesystem>

#include "platform/runtime/date_time.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/file_names.h"
#include "platform/toolkit/file_names.h"
#include "station/frames/capture_insight.h"
#include "telemetry/beacon_csv.h"

namespace decode_cli {

namespace {

// The longest int64, -9223372036854775808, takes 20 characters, so 24 is enough.
void append_number(std::string& out, std::int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// Milliseconds as seconds with three decimals: exact, as the frames' columns are.
void append_seconds(std::string& out, std::int64_t milliseconds) {
  // For example, 61234 gives "61" and then ".234", and 5 gives "0.005".
  append_number(out, milliseconds / 1000);
  const char decimals[4] = {'.', static_cast<char>('0' + milliseconds / 100 % 10),
                            static_cast<char>('0' + milliseconds / 10 % 10), static_cast<char>('0' + milliseconds % 10)};
  out.append(decimals, 4);
}

// `none` is written in place of a missing reception time.
void append_time(std::string& out, const std::optional<std::int64_t>& milliseconds, std::string_view none) {
  if (milliseconds) {
    platform::append_iso8601_utc_milliseconds(out, *milliseconds);
  } else {
    out += none;
  }
}

// One pass as the csv and jsonl columns read it.
struct PassRow {
  // The pass's number within its capture, counting from 1.
  std::int64_t number;
  const telemetry::PassSummary& pass;
  std::size_t frames;
  // The capture's beacon interval, which is the same for each of its passes.
  std::optional<std::int64_t> beacon_interval_s;
};

enum class Unit { count, milliseconds_as_seconds, utc_milliseconds };

struct PassColumn {
  std::string_view key;  // the csv heading and the JSON key
  Unit unit;
  // The lambdas capture nothing, so they convert to plain function pointers and the table can be
  // constexpr.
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
    {"frames", Unit::count, [](const PassRow& r) -> std::optional<std::int64_t> { return count(r.frames); }},
    {"beacons", Unit::count, [](const PassRow& r) -> std::optional<std::int64_t> { return count(r.pass.beacons); }},
    {"duplicates", Unit::count,
     [](const PassRow& r) -> std::optional<std::int64_t> { return count(r.pass.duplicates); }},
    {"missing_beacons", Unit::count,
     [](const PassRow& r) -> std::optional<std::int64_t> { return r.pass.missing_beacons; }},
    {"longest_silence_s", Unit::milliseconds_as_seconds,
     [](const PassRow& r) -> std::optional<std::int64_t> { return r.pass.longest_silence_ms; }},
    {"beacon_interval_s", Unit::count, [](const PassRow& r) { return r.beacon_interval_s; }},
};

// A missing value writes nothing, but the caller's comma still keeps the later cells in their
// columns.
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

// Counts become JSON integers, durations become seconds (1500 gives 1.5), and times become ISO
// 8601 strings. A missing value becomes null.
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

// "1 frame", "2 frames": a count and its noun, `after` between them.
void append_counted(std::string& out, std::int64_t value, std::string_view noun, std::string_view after = {}) {
  append_number(out, value);
  out += ' ';
  out += noun;
  // Every count except 1 takes the plural, so 0 reads "0 frames".
  if (value != 1) out += 's';
  out += after;
}

// Missing start or end times read "(no reception time)". Every other field is printed even then.
void append_text_line(std::string& out, const PassRow& row) {
  const telemetry::PassSummary& pass = row.pass;
  out += "  pass ";
  append_number(out, row.number);
  out += ": ";
  append_time(out, pass.start_ms, "(no reception time)");
  out += " to ";
  append_time(out, pass.end_ms, "(no reception time)");
  out += ", ";
  append_seconds(out, pass.duration_ms());
  out += " s, ";
  append_counted(out, count(row.frames), "frame", ", ");
  append_counted(out, count(pass.beacons), "beacon", ", ");
  append_counted(out, count(pass.duplicates), "duplicate", ", ");
  // The noun goes before `after`, so 3 reads "3 beacons missing, longest silence ".
  append_counted(out, pass.missing_beacons, "beacon", " missing, longest silence ");
  append_seconds(out, pass.longest_silence_ms);
  out += " s\n";
}

}  // namespace

// An empty regular file gives no passes and no error without being opened. Open and index errors
// return with only the error set.
CapturePasses read_passes(const std::string& path, const telemetry::PassOptions& options) {
  CapturePasses result;
  std::error_code ignored;
  if (std::filesystem::is_regular_file(path, ignored) && std::filesystem::file_size(path, ignored) == 0) {
    return result;  // an empty capture: read whole, no pass
  }
  std::optional<station::CaptureIndex> capture;
  try {
    // Opening a directory succeeds on POSIX; captures are files.
    if (std::filesystem::is_directory(path, ignored)) throw platform::IoError(platform::io_code::access_denied);
    capture.emplace(station::read_capture_index(path));
  } catch (const platform::IoError& error) {
    result.error = error.what();
    return result;
  } catch (const station::CaptureIndexError& error) {
    result.error = error.message;
    return result;
  }
  // A problem found after the complete frames is reported, yet the frames before it are still
  // analysed.
  if (capture->problem()) result.error = capture->problem()->message;  // after every complete frame
  // Only frames that are not time stamps are counted.
  for (std::size_t f = 0; f < capture->frame_count(); ++f) result.frames += capture->frame(f).is_time_stamp() ? 0 : 1;
  result.insight = station::analyse_capture(*capture, options);
  for (const telemetry::PassSummary& pass : result.insight.passes) {
    // pass_frames runs parallel to insight.passes, and capture() reads entry p with pass p.
    result.pass_frames.push_back(station::frames_in_pass(*capture, pass));
  }
  return result;
}

// Only CSV has a heading: "capture" followed by each column key.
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
  // Text and CSV use the escaped name, while JSON uses file_name_text.
  const std::string name = platform::escaped_file_name(path);
  if (format_ == Format::text) {
    out += name;
    out += ": ";
    append_number(out, count(insight.passes.size()));
    // One pass reads "pass", and any other count, 0 included, reads "passes".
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
  for (std::size_t p = 0; p < insight.passes.size(); ++p) {
    // The row refers to the pass and lives only for this iteration.
    const PassRow row{static_cast<std::int64_t>(p + 1), insight.passes[p], passes.pass_frames[p],
                      insight.beacon_interval_s};
    if (format_ == Format::text) {
      append_text_line(out, row);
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
      // Compact JSON keeps each pass on a single line.
      out += QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
      out += '\n';
    }
    // Appending after each pass lets the buffer flush partway through a capture with many passes.
    out_.appended();
  }
  // Also covers the text heading of a capture with no passes.
  out_.appended();
}

}  // namespace decode_cli
