#pragma once
// The test's SiDS server (sids_server.py, Python 3's standard library only)
// as a process of its own on a free loopback port, with what it was posted.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QUrl>
#include <utility>
#include <vector>

#include "tests/link/event_loop.h"

namespace link_test {

struct PostedForm {
  QString path;
  QString content_type;
  QString user_agent;
  std::vector<std::pair<QString, QString>> fields;  // in the order they came
  QString answer;
};

class SidsServer {
 public:
  // `answers`: one per request, the last repeated ("201", "500:busy", "hang").
  explicit SidsServer(const QStringList& answers) {
    application();
    QObject::connect(&process_, &QProcess::readyReadStandardOutput, [this] { read_lines(); });
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral("python3"), QStringList{QStringLiteral(SIDS_SERVER)} + answers);
    started_ = process_.waitForStarted(10000) && wait_until([this] { return port_ != 0; });
  }
  ~SidsServer() {
    process_.kill();
    process_.waitForFinished(5000);
  }

  // False when Python 3 or the script could not be run.
  bool started() const { return started_; }
  QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/api/telemetry/").arg(port_)); }
  const std::vector<PostedForm>& posts() const { return posts_; }

 private:
  void read_lines() {
    while (process_.canReadLine()) {
      const QByteArray line = process_.readLine().trimmed();
      if (port_ == 0) {
        port_ = line.toUShort();
        continue;
      }
      const QJsonObject object = QJsonDocument::fromJson(line).object();
      PostedForm form;
      form.path = object.value(QStringLiteral("path")).toString();
      form.content_type = object.value(QStringLiteral("content_type")).toString();
      form.user_agent = object.value(QStringLiteral("user_agent")).toString();
      form.answer = object.value(QStringLiteral("answer")).toString();
      for (const auto pair : object.value(QStringLiteral("form")).toArray()) {
        form.fields.emplace_back(pair.toArray().at(0).toString(), pair.toArray().at(1).toString());
      }
      posts_.push_back(form);
    }
  }

  QProcess process_;
  quint16 port_ = 0;
  bool started_ = false;
  std::vector<PostedForm> posts_;
};

}  // namespace link_test
