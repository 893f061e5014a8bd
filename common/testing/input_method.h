#pragma once
// What a Japanese input method sends to the focused control while a child types,
// for window tests: the composition so far, which the box shows underlined but does
// not hold in its text yet, and the commit that hands it over.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QList>
#include <QString>
#include <QTextCharFormat>

namespace hororo::testing {

// The composition `preedit` (empty: the input method dropped it), with the cursor
// at its end and the underline an input method asks for.
inline void Compose(const QString& preedit) {
  QTextCharFormat underline;
  underline.setFontUnderline(true);
  const QList<QInputMethodEvent::Attribute> attributes = {
      {QInputMethodEvent::Cursor, static_cast<int>(preedit.size()), 1, {}},
      {QInputMethodEvent::TextFormat, 0, static_cast<int>(preedit.size()), underline}};
  QInputMethodEvent event(preedit, attributes);
  if (QObject* focus = QGuiApplication::focusObject()) QCoreApplication::sendEvent(focus, &event);
}

// The composition committed as `text`: it goes into the box, nothing is composed.
inline void Commit(const QString& text) {
  QInputMethodEvent event;
  event.setCommitString(text);
  if (QObject* focus = QGuiApplication::focusObject()) QCoreApplication::sendEvent(focus, &event);
}

}  // namespace hororo::testing
