// The per-language records the tables of texts.h point at, one file of lang/ per language.
#pragma once

#include "ui/texts/texts.h"

namespace ui::texts::lang {

#define UI_TEXTS_DECLARE_LANGUAGE(code)          \
  extern const UiTexts ui_##code;                \
  extern const ShellTexts shell_##code;          \
  extern const HomeTexts home_##code;            \
  extern const Texts texts_##code;               \
  extern const AiConnectTexts ai_connect_##code; \
  extern const ComponentTexts components_##code; \
  extern const DevelopTexts develop_##code;      \
  extern const SpotsCropTexts spots_crop_##code; \
  extern const SettingsPagesTexts settings_pages_##code

UI_TEXTS_DECLARE_LANGUAGE(en);
UI_TEXTS_DECLARE_LANGUAGE(de);
UI_TEXTS_DECLARE_LANGUAGE(fr);
UI_TEXTS_DECLARE_LANGUAGE(es);
UI_TEXTS_DECLARE_LANGUAGE(hu);
UI_TEXTS_DECLARE_LANGUAGE(sk);
UI_TEXTS_DECLARE_LANGUAGE(ro);

#undef UI_TEXTS_DECLARE_LANGUAGE

}  // namespace ui::texts::lang
