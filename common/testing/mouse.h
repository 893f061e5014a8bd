#pragma once
// Mouse input as a real desktop delivers it, for window tests.
#include <QTest>
#include <QWidget>

namespace hororo::testing {

// A double-click with the left button: press, release, double-click, release.
// (QTest::mouseDClick sends the double-click event alone.)
inline void DoubleClick(QWidget* widget, QPoint pos = {}) {
  if (pos.isNull()) pos = widget->rect().center();
  QTest::mousePress(widget, Qt::LeftButton, {}, pos);
  QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
  QTest::mouseDClick(widget, Qt::LeftButton, {}, pos);
  QTest::mouseRelease(widget, Qt::LeftButton, {}, pos);
}

// A click at a point of a window, delivered to whichever child lies on top there.
inline void ClickAt(QWidget* window, QPoint pos, Qt::MouseButton button = Qt::LeftButton) {
  QWidget* target = window->childAt(pos);
  if (!target) target = window;
  const QPoint local = target->mapFrom(window, pos);
  QTest::mouseClick(target, button, {}, local);
}

}  // namespace hororo::testing
