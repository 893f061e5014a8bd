// Qt's own texts: Japanese under a Japanese locale, untouched under any other.
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTranslator>
#include <memory>

#include "common/forms/translations.h"

namespace hororo {
namespace {

// The texts of a text box's standard context menu, without separators and shortcuts.
QStringList ContextMenuTexts() {
  QLineEdit edit;
  std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
  QStringList texts;
  for (QAction* action : menu->actions())
    if (!action->isSeparator()) texts.append(action->text().section(u'\t', 0, 0));
  return texts;
}

// Qt's own texts, whatever the machine's language: the application object installed the
// translations of the user's locale at start (Japanese in a Japanese Windows or under
// LANG=ja_JP.UTF-8); they are its children.
void RemoveStartupTranslations() {
  for (QTranslator* translator : QCoreApplication::instance()->findChildren<QTranslator*>()) {
    QCoreApplication::removeTranslator(translator);
    delete translator;
  }
}

// Removes what a test installed, so that the next test starts from Qt's own texts.
struct Installed {
  QTranslator* translator;
  ~Installed() {
    if (!translator) return;
    QCoreApplication::removeTranslator(translator);
    delete translator;
  }
};

TEST(QtTranslations, OtherLocalesKeepQtsTexts) {
  RemoveStartupTranslations();
  const QStringList english = ContextMenuTexts();
  ASSERT_TRUE(english.contains(QStringLiteral("&Undo"))) << english.join(u'|').toStdString();
  for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German),
                                QLocale(QLocale::Chinese, QLocale::China), QLocale::c()}) {
    Installed installed{InstallQtTranslations(locale)};
    EXPECT_EQ(installed.translator, nullptr) << locale.name().toStdString();
    EXPECT_EQ(ContextMenuTexts(), english) << locale.name().toStdString();
  }
}

TEST(QtTranslations, JapaneseLocaleTurnsTheTextBoxMenuAndButtonsJapanese) {
  RemoveStartupTranslations();
  const QStringList english = ContextMenuTexts();
  Installed installed{InstallQtTranslations(QLocale(QLocale::Japanese, QLocale::Japan))};
  ASSERT_NE(installed.translator, nullptr) << "Qt's Japanese translations (qt6-translations-l10n) are missing";
  const QStringList japanese = ContextMenuTexts();
  ASSERT_EQ(japanese.size(), english.size());
  for (int i = 0; i < japanese.size(); ++i) EXPECT_NE(japanese[i], english[i]) << english[i].toStdString();
  EXPECT_TRUE(japanese.contains(QStringLiteral("元に戻す(&U)"))) << japanese.join(u'|').toStdString();
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("キャンセル"));
}

}  // namespace
}  // namespace hororo
