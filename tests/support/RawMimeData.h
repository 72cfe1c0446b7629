#pragma once
// Drag data as another program offers it: each format's bytes exactly as that program wrote
// them, as the window system hands them over at a drop. QMimeData::setData instead reads a
// "text/uri-list" itself and writes it back in its own form (mending a bad escape into
// another path, dropping comment lines), which no drop from a file manager goes through.
#include <QMimeData>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>

class RawMimeData : public QMimeData {
 public:
  RawMimeData(const QString& format, const QByteArray& bytes) { bytes_[format] = bytes; }
  QStringList formats() const override {
    QStringList out;
    for (const auto& [format, bytes] : bytes_) out << format;
    return out;
  }
  bool hasFormat(const QString& format) const override { return bytes_.count(format) > 0; }

 protected:
  QVariant retrieveData(const QString& format, QMetaType) const override {
    auto it = bytes_.find(format);
    return it == bytes_.end() ? QVariant() : QVariant(it->second);
  }

 private:
  std::map<QString, QByteArray> bytes_;
};
