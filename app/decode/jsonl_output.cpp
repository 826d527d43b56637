#include "app/decode/jsonl_output.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <array>
#include <charconv>

#include "app/decode/label_bytes.h"
#include "platform/toolkit/file_names.h"
#include "telemetry/label_update.h"

namespace decode_cli {

namespace {

// One value as Qt writes it in a compact document.
QByteArray json_value(const QJsonValue& value) {
  const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  return wrapped.sliced(1, wrapped.size() - 2);  // drop the brackets
}

// QJsonObject keeps its keys sorted, so the objects are put together here in
// their fixed order. Qt writes (and escapes) every text and array; numbers and
// null need no escaping.
class JsonLine {
 public:
  JsonLine() { line_.reserve(1024); }  // a frame's line, whole
  JsonLine& add(const char* key, const QJsonValue& value) {
    return add_json(key, value.isNull() ? QByteArray("null") : json_value(value));
  }
  JsonLine& add(const char* key, qint64 number) { return add_json(key, QByteArray::number(number)); }
  // A value already written as JSON.
  JsonLine& add_json(const char* key, QByteArrayView json) {
    line_ += line_.isEmpty() ? "{\"" : ",\"";
    line_ += key;
    line_ += "\":";
    line_ += json;
    return *this;
  }
  void write(OutputBuffer& out) {
    line_ += "}\n";
    out.text().append(line_.constData(), static_cast<std::size_t>(line_.size()));
    out.appended();
  }

 private:
  QByteArray line_;
};

QJsonValue optional_text(const std::optional<std::string>& bytes, QString (*convert)(std::string_view)) {
  return bytes ? QJsonValue(convert(*bytes)) : QJsonValue(QJsonValue::Null);
}

QJsonValue message_or_null(const std::optional<std::string>& message) {
  return message ? QJsonValue(QString::fromStdString(*message)) : QJsonValue(QJsonValue::Null);
}

// Labels are numbered from 0 in their enumeration, the last one Label18.
constexpr std::size_t kLabelCount = static_cast<std::size_t>(telemetry::Label::Label18) + 1;

}  // namespace

void JsonlOutput::capture(const LoadedCapture& loaded) {
  JsonLine()
      .add_json("type", "\"capture\"")
      .add("capture", platform::file_name_text(loaded.path))
      .add("frames", static_cast<qint64>(loaded.frames_read))
      .add("satellite_frames", loaded.frame_count)
      .add("time_stamp_frames", static_cast<qint64>(loaded.time_stamp_frames))
      .add("error", message_or_null(loaded.error))
      .add("Label5", optional_text(loaded.label5, caption_text))
      .add("Label4", optional_text(loaded.label4, caption_text))
      .write(out_);
}

void JsonlOutput::frame(const LoadedCapture& loaded, std::int32_t k, const FrameDecoding& decoding) {
  // {"type":"frame","frame":K,"updates":[["LABEL",TEXT],...],"error":...}, in
  // few pieces: each update's opening, name and comma is one text.
  static const std::array<std::string, kLabelCount> kOpenings = [] {
    std::array<std::string, kLabelCount> openings;
    for (std::size_t label = 0; label < kLabelCount; ++label) {
      openings[label] = "[\"" + std::string(telemetry::label_name(static_cast<telemetry::Label>(label))) + "\",";
    }
    return openings;
  }();
  std::string& out = out_.text();
  out += "{\"type\":\"frame\",\"frame\":";
  char digits[16];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, loaded.frames_before + k).ptr);
  out += ",\"updates\":[";
  bool first = true;
  for (const telemetry::LabelUpdate& update : decoding.updates) {
    if (!first) out.push_back(',');
    first = false;
    out += kOpenings[static_cast<std::size_t>(update.label)];  // a plain name: nothing to escape
    if (update.text) {
      append_json_string(out, *update.text);
    } else {
      out += "null";
    }
    out.push_back(']');
  }
  out += "],\"error\":";
  if (decoding.error) {
    const QByteArray error = json_value(QString::fromStdString(*decoding.error));
    out.append(error.constData(), static_cast<std::size_t>(error.size()));
  } else {
    out += "null";
  }
  out += "}\n";
  out_.appended();
}

}  // namespace decode_cli
