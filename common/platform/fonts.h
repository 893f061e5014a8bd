#pragma once
// The faces the windows name ("ＭＳ Ｐゴシック", "ＭＳ ゴシック", "ＭＳ 明朝") where the
// machine lacks them. Linux has the IPA fonts installed with the pack (fontconfig finds
// them). On Windows and on the web (fonts_bundled.cpp) the faces are used where they
// exist (Japanese Windows); elsewhere (a Windows without Japanese fonts, Wine, every
// browser: a page sees no fonts of the machine) the IPA fonts in the programs' folder
// "fonts" are registered for this program alone, so no text is drawn as empty boxes;
// likewise DejaVu Sans, the launcher's Tahoma where that is missing too (the web).
// The substitutions that map the names onto the IPA faces are RegisterFontSubstitutes'
// (common/forms/program.h). Needs a QGuiApplication; idempotent.
namespace hororo::platform {

// Registers the fonts the machine lacks from the programs' own folder; returns how
// many font files were added.
int RegisterPackFonts();

}  // namespace hororo::platform
