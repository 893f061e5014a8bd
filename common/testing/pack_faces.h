#pragma once
// Every font a window and its controls ask for is drawn in the face the pack maps
// that family onto, at every size and weight the window uses: no family falls back
// to another face (whose digits or kana would look different).
#include <gtest/gtest.h>

#include <QFont>
#include <QFontInfo>
#include <QString>
#include <QWidget>
#include <map>
#include <set>
#include <tuple>

#include "common/forms/forms.h"
#include "common/testing/qt_print.h"

namespace hororo::testing {

// The face each family of the windows is drawn in.
inline QString PackFace(const QString& family) {
  static const std::map<QString, QString> faces{{fonts::kPGothic, QStringLiteral("IPAPGothic")},
                                                {fonts::kGothic, QStringLiteral("IPAPGothic")},
                                                {fonts::kMincho, QStringLiteral("IPAMincho")},
                                                {fonts::kTahoma, QStringLiteral("DejaVu Sans")}};
  const auto it = faces.find(family);
  return it == faces.end() ? QString() : it->second;
}

inline void ExpectPackFaces(const QWidget& window) {
  std::set<std::tuple<QString, int, bool>> seen;
  QList<const QWidget*> widgets{&window};
  for (const QWidget* child : window.findChildren<const QWidget*>()) widgets.append(child);
  for (const QWidget* widget : widgets) {
    const QFont& font = widget->font();
    if (!seen.insert({font.family(), font.pixelSize(), font.bold()}).second) continue;
    SCOPED_TRACE(widget->objectName().toStdString());
    const QString face = PackFace(font.family());
    EXPECT_FALSE(face.isEmpty()) << "a family the pack does not use: " << font.family().toStdString();
    EXPECT_EQ(QFontInfo(font).family(), face)
        << font.family().toStdString() << " " << font.pixelSize() << " px" << (font.bold() ? " bold" : "");
  }
}

}  // namespace hororo::testing
