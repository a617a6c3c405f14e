/*
 * Supplies the program's texts by id, either from a language file in the program folder or from a
 * built-in Swedish table. MakeTextState fixes the file's path and records once whether it exists.
 * GetText then reads that file anew on every call when it existed, and otherwise answers from the
 * built-in table. PlanLanguage reads the file once for a whole window and turns each control's Tag
 * or menu name into a list of text changes, stopping at the first RunError and leaving
 * ReportLanguagePlan to show it. ReplacedCharsNote and ReplacedCharsLine build and parse a line
 * that reports a count of replaced characters.
 */
#include "services/texts.h"

#include <charconv>
#include <cstring>

#include "platform/files.h"
#include "platform/ini.h"
#include "platform/numtext.h"
#include "platform/textcodec.h"
#include "services/helpers.h"

namespace {

// The language file's buffer: 255 characters, so 254 come back.
constexpr std::size_t kLangBufferChars = 255;

// The built-in Swedish texts, used when there is no language file.
constexpr BuiltInTextEntry kBuiltInTexts[] = {
    {"1040", ""},
    {"1050", "Avsluta"},
    {"1051", "Avsluta Quendal32 ?"},
    {"1052", "Spara ändringarna innan du avslutar ?"},
    {"1054", "Öppna"},
    {"1055", "Ny"},
    {"1056", "Spara ändringarna innan du avslutar ?"},
    {"1057", "Är du säker på att du vill radera ritningen?"},
    {"1060", "Ogiltlig storlek/koordinater på cirkeln"},
    {"1061", "Filen"},
    {"1062", "finns inte. Var god kontrollera filnamnet och försök igen"},
    {"1063", "Felaktig cirkelrörelse."},
    {"1065", "Fel vid öppning"},
    {"1066", "Fel"},
    {"1070", "Öppna ritning"},
    {"1071", "Totalt: "},
    {"1072", "Vinkel   : "},
    {"1073", "Inkrement: "},
    {"1074", "Start pkt: "},
    {"1075", "Slut pkt : "},
    {"1076", "Avstånd  : "},
    {"1077", "Spara ritning"},
    {"1080", "Vinkel = "},
    {"1081", "Längd = "},
    {"1082", "Avstånd = "},
    {"1083", "Antal = "},
    {"1084", "Startv. = "},
    {"1085", "Inkr. = "},
    {"1086", "Bredd = "},
    {"1087", "Höjd = "},
    {"1090", " - LINJE -"},
    {"1091", " - CIRKEL -"},
    {"1092", " - PUNKTINFO -"},
    {"1093", "Origo  : "},
    {"1094", "Start  : "},
    {"1095", "Slut   : "},
    {"1096", "Vinkel : "},
    {"1097", "Punkt  : "},
    {"1098", "Radie  : "},
    {"2000", " CIRKEL MED ORIGO OCH RADIE"},
    {"2001", " CIRKEL MED 3 PUNKTER"},
    {"2002", " CIRKEL GENOM 2 PUNKTER UTAN RADIE"},
    {"2003", " CIRKEL GENOM 2 PUNKTER MED RADIE"},
    {"2004", " CIRKEL MED ORIGO OCH PUNKT PÅ CIRKELN"},
    {"2005", " CIRKEL TANGERAR CIRKEL GENOM PUNKT"},
    {"2006", " CIRKEL TANGERAR LINJE GENOM PUNKT"},
    {"2007", " CIRKEL INFO"},
    {"2008", " CIRKEL TANGERAR 2 CIRKLAR"},
    {"2009", " CIRKEL TANGERAR LINJE OCH CIRKEL"},
    {"2010", " CIRKEL TANGERAR 2 LINJER"},
    {"2020", " PUNKT MED KOORDINATER"},
    {"2021", " PUNKT INFO"},
    {"2022", " SKISSA PUNKT"},
    {"2023", " PUNKT CIRKEL VID VINKEL"},
    {"2024", " PUNKT PÅ LINJE MED AVSTÅND"},
    {"2025", " PUNKT(er) PÅ CIRKEL MED STARTVINKEL ,INKREMENT OCH ANTAL"},
    {"2026", " PUNKT(er) MED VINKEL, AVSTÅND OCH ANTAL"},
    {"2040", " LINJE INFO"},
    {"2041", " REKTANGEL MED 2 HÖRN"},
    {"2042", " LINJE TANGENT TILL CIRKEL VID VINKEL"},
    {"2043", " LINJE MED VINKEL OCH LÄNGD"},
    {"2044", " LINJE MED ÄNDPUNKTER"},
    {"2045", " LINJE PARALLELL MED AVSTÅND OCH RIKTING"},
    {"2046", " LINJE TANGERAR 2 CIRKLAR"},
    {"2047", " LINJE TANGERAR CIRKEL GENOM PUNKT"},
    {"2048", " LINJE BREDD, HÖJD OCH/ELLER VINKEL"},
    {"2060", " RADERA PUNKT"},
    {"2061", " RADERA LINJE"},
    {"2062", " RADERA CIRKEL"},
    {"2063", " FLYTTA NOLLPUNKT"},
    {"2064", " RADERA FÖNSTER"},
    {"2065", " FLYTTA PUNKT"},
    {"2069", " ÅNGRA RADERA"},
    {"2070", " FÖNSTER ZOOM"},
    {"2071", " PANORERA"},
    {"2080", " AVSTÅNDS INFO"},
    {"2081", " LINJÄR FÖRFLYTTNING, SNABBMATNING (G0)"},
    {"2082", " LINJÄR FÖRFLYTTNING, ARBETSMATNING(G1)"},
    {"2083", " CIRKULÄR FÖRFLYTTNING, MOTURS (G3)"},
    {"2084", " CIRKULÄR FÖRFLYTTNING,(G2/G3)"},
    {"2085", " SKAPA NC-PUNKT"},
    {"2086", " MANUELL INMATNING"},
    {"2099", " - Ange PUNKTEN ( Markera eller mata in värden )"},
    {"2100", " - Ange ORIGO ( Markera eller mata in värden )"},
    {"2101", " - Mata in RADIEN"},
    {"2102", " - Ange FÖRSTA punkten ( Markera eller mata in värden )"},
    {"2103", " - Ange ANDRA punkten ( Markera eller mata in värden )"},
    {"2104", " - Ange TREDJE punkten ( Markera eller mata in värden )"},
    {"2105", " - Ange PUNKTEN på cirkeln ( Markera eller mata in värden )"},
    {"2106", " - Ange ORIGO ( Markera eller mata in värden )"},
    {"2107", " - Markera PUNKTEN"},
    {"2108", " - Markera CIRKELN"},
    {"2109", " - Markera LINJEN"},
    {"2110", " - Markera CIRKEL(AR) som skall sparas"},
    {"2111", " - Markera LINJE(ER) som skall sparas"},
    {"2112", " - Markera PUNKT(ER)som skall sparas"},
    {"2113", " - Markera FÖRSTA cirkeln"},
    {"2114", " - Markera ANDRA cirkeln"},
    {"2115", " - Markera TREDJE cirkeln"},
    {"2116", " - Markera FÖRSTA linjen"},
    {"2117", " - Markera ANDRA linjen"},
    {"2118", " - Markera TREDJE linjen"},
    {"2119", " - Mata in VINKEL och LÄNGD"},
    {"2120", " - Mata in VINKEL"},
    {"2121", " - Mata in LÄNGD"},
    {"2122", " - Mata in AVSTÅND"},
    {"2123", " - Mata in AVSTÅND och ANTAL"},
    {"2124", " - Mata in STARTVINKEL, INKREMENT samt ANTAL"},
    {"2125", " - Markera med musen (skissa)"},
    {"2126", " - Mata in VINKEL, AVSTÅND samt ANTAL"},
    {"2127", " - Markera önskad riktning (Skissa med musen)"},
    {"2128", " - Markera FÖSTA hörnet"},
    {"2129", " - Markera ANDRA hörnet"},
    {"2130", " - Håll ner musknappen och dra ritningen"},
    {"2131", " - Ange NY PUNKT"},
    {"2132", " - Mata in värden för punkten"},
    {"2133", " - Markera FÖRSTA punkten"},
    {"2134", " - Markera ANDRA punkten"},
    {"2135", " - Mata in BREDD, HÖJD OCH/ELLER VINKEL"},
    {"2145", " - Markera G0 PUNKTEN"},
    {"2146", " - Markera G1 PUNKTEN"},
    {"2147", " - Markera G2/G3 SLUTPUNKT"},
    {"2148", " - Markera önskad BÅGE"},
    {"2149", " - Markera NC-PUNKTEN"},
    {"2150", " - Markera PUNKT"},
    {"2151", " - Markera LINJE"},
    {"2152", " - Markera CIRKEL"},
    {"2155", " - Mata in manuell NC-data"},
    {"2156", " - Cirkulär Helt varv. Välj riktning"},
    {"2300", "Okänd filtyp. Kontrollera att filen du försöker öppna är en fil som Quendal32 stödjer."},
};

// Maps a menu control's name to the id of its caption in the language file; GetMenuID searches it
// front to back, and a name absent here is used as its own key.
constexpr MenuTextId kMenuIds[] = {
    {"mnuFile", "300"},
    {"mnuNy", "301"},
    {"mnuOppna", "302"},
    {"mnuSpara", "303"},
    {"mnuSparasom", "304"},
    {"mnuSparaNCkod", "306"},
    {"mnuSkirvNCkod", "308"},
    {"mnuPrint", "309"},
    {"mnuSettings", "311"},
    {"mnuQuit", "313"},
    {"mnuCirkel", "314"},
    {"mnuCirkeloor", "315"},
    {"mnuCirkecoppc", "316"},
    {"mnuCirkelg2pur", "317"},
    {"mnuCirkelg2pmr", "318"},
    {"mnuCirkelg3p", "319"},
    {"mnuCirkelt2l", "320"},
    {"mnuCirkelttloc", "321"},
    {"mnuCirkelt2c", "322"},
    {"mnuArcttlogp", "323"},
    {"mnuArcttcogp", "324"},
    {"mnuCirkelInfo", "326"},
    {"mnuRaderaCirkel", "328"},
    {"mnuLinje", "329"},
    {"mnuLinegpmvol", "330"},
    {"mnuLinjelm2a", "331"},
    {"mnuLinjettcvv", "332"},
    {"mnuTangenttcgp", "333"},
    {"mnuLinjet2c", "334"},
    {"mnuLinjepmaoa", "335"},
    {"mnuLinjeR2pt", "336"},
    {"mnuLinjeInfo", "338"},
    {"mnuRaderaLinje", "340"},
    {"mnuPunkt", "341"},
    {"mnuPointP", "342"},
    {"mnuPunktppcvv", "343"},
    {"mnuPunktpplma", "344"},
    {"mnuPunktvaa", "345"},
    {"mnuPunktsia", "346"},
    {"mnuPunktmm", "348"},
    {"mnuPunktInfo", "350"},
    {"mnuRaderaPunkt", "352"},
    {"mnuShowEndpoints", "354"},
    {"mnuShowCenterPoints", "355"},
    {"mnuShowIntersection", "356"},
    {"mnuIntersectionLL", "357"},
    {"mnuIntersectionLC", "358"},
    {"mnuIntersectionCC", "359"},
    {"mnuIntersecMore", "360"},
    {"mnuShowMiddlepoints", "361"},
    {"mnuShowQuadrantPoints", "362"},
    {"mnuModifiera", "363"},
    {"mnuRaderaL", "364"},
    {"mnuRaderaC", "365"},
    {"mnuRaderaP", "366"},
    {"mnuUndo", "368"},
    {"mnuNCData", "369"},
    {"mnuNCGPunkt", "370"},
    {"mnuNCG0", "371"},
    {"mnuNCg1", "372"},
    {"mnuNCG2", "373"},
    {"mnuNCG3", "374"},
    {"mnuNCKonturL", "376"},
    {"mnuNCDistance", "377"},
    {"mnuNCmanuell", "379"},
    {"mnuNCVisaNC", "380"},
    {"mnuNCundolast", "382"},
    {"mnuZoom", "383"},
    {"mnuPanorera", "384"},
    {"mnuZoomin", "385"},
    {"mnuZoomut", "386"},
    {"mnuZoomScreen", "387"},
    {"mnuZoomFonster", "388"},
    {"mnuHelp", "389"},
    {"mnuHelpIndex", "390"},
    {"mnuHelpInternet", "391"},
    {"mnuHelpAbout", "392"},
    {"mnuGeoMoveOrigo", "393"},
    {"mnuGeoMoveEndpoint", "394"},
    {"mnuRaderaWin", "395"},
    {"mnuNCIncAbs", "396"},
    {"mnuNCMachine", "457"},
};

constexpr const char* kTypeMismatch = "Type mismatch";

// Reads one id from a loaded language file as GetLangString does.
std::string LangLookup(const platform::IniDoc& doc, const std::string& Id) {
  // An id missing from section LANGUAGE yields the id followed by "str", so "1050" becomes
  // "1050str" rather than an empty text.
  if (auto v = doc.Get("LANGUAGE", Id, kLangBufferChars)) return *v;
  return Id + "str";
}

// A Tag read as a whole number the way the window code does: a number
// ('.' or ',' as decimal mark) rounded half to even into the 16-bit range.
int32_t TagAsInteger(const std::string& tag) {
  // For example, "12,5" parses as 12.5 and rounds half to even to 12, while "496" stays 496.
  const auto v = platform::ParseDouble(tag, platform::NumberSyntax{.allowComma = true});
  if (!v) throw RunError(ErrTypeMismatch, kTypeMismatch);
  const auto n = platform::RoundToInt32(*v);
  // No rounded result, or a value outside -32768..32767 such as "40000", raises ErrOverflow, which
  // PlanLanguage catches.
  if (!n || *n < -32768 || *n > 32767) throw RunError(ErrOverflow);
  return *n;
}

// A Tag used in arithmetic (the tab ids): any number.
double TagAsNumber(const std::string& tag) {
  // No rounding or range limit here, because the tab ids are added to and then formatted by
  // NumberText.
  const auto v = platform::ParseDouble(tag, platform::NumberSyntax{.allowComma = true});
  if (!v) throw RunError(ErrTypeMismatch, kTypeMismatch);
  return *v;
}

std::string NumberText(double v) {
  // Values that are whole and fit in 32 bits print without a decimal part, so 500.0 + 2 gives
  // "502" and matches an integer key; anything else goes through FormatShortest.
  if (const auto n = platform::RoundToInt32(v); n && static_cast<double>(*n) == v) return std::to_string(*n);
  return platform::FormatShortest(v);
}

}  // namespace

TextState MakeTextState(const std::string& appPath) {
  TextState ts;
  ts.LanguageFile = appPath;
  // Adds '/' only when the path does not already end in a separator: "/opt/q" gives
  // "/opt/q/Quendal32.LNG", and an empty appPath gives just the file name.
  if (!ts.LanguageFile.empty() && ts.LanguageFile.back() != '/' && ts.LanguageFile.back() != '\\')
    ts.LanguageFile += '/';
  ts.LanguageFile += "Quendal32.LNG";
  // Existence is tested once here; a file created or removed later does not change which source
  // GetText and PlanLanguage use.
  ts.LanguageFileExists = platform::PathExists(ts.LanguageFile);
  return ts;
}

std::optional<std::string> BuiltInText(const std::string& Id) {
  // Linear search that compares ids as text, so "01050" does not match "1050".
  for (const auto& e : kBuiltInTexts) {
    if (Id == e.Id) return std::string(e.Text);
  }
  return std::nullopt;
}

std::string TextOrBuiltIn(std::string text, int Id) {
  // A non-empty text wins; an empty one is replaced by the built-in text of Id, or stays empty
  // when the table has no such id. For example, ("", 1050) gives "Avsluta".
  if (!text.empty()) return text;
  return BuiltInText(std::to_string(Id)).value_or(std::string());
}

std::span<const BuiltInTextEntry> BuiltInTexts() { return kBuiltInTexts; }

std::string ReplacedCharsNote(std::size_t count) {
  // Writes the count directly before kReplacedCharsText, the form ReplacedCharsLine expects after
  // kEngineLinePrefix.
  return std::to_string(count) + std::string(kReplacedCharsText);
}

std::optional<std::size_t> ReplacedCharsLine(std::string_view line) {
  // One trailing carriage return is tolerated, so a line read from CRLF text still matches.
  if (line.ends_with('\r')) line.remove_suffix(1);
  if (!line.starts_with(kEngineLinePrefix) || !line.ends_with(kReplacedCharsText)) return std::nullopt;
  line.remove_prefix(kEngineLinePrefix.size());
  line.remove_suffix(kReplacedCharsText.size());
  std::size_t count = 0;
  const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), count);
  // Only a non-empty run of decimal digits between prefix and suffix counts: a sign, a blank,
  // other text or a number too large for size_t gives nullopt. Prefix, "3" and the suffix give 3.
  if (ec != std::errc() || end != line.data() + line.size() || line.empty()) return std::nullopt;
  return count;
}

std::string GetLangString(const TextState& ts, const std::string& Id, const std::string& LangFile) {
  // A LangFile shorter than two UTF-8 characters, including an empty one, selects the default
  // file.
  const std::string& file = platform::Utf8Length(LangFile) < 2 ? ts.LanguageFile : LangFile;
  platform::IniDoc doc;
  // The whole file is loaded on every call, so each lookup reads it again; PlanLanguage avoids
  // this by loading once per window.
  platform::IniLoadFile(file, doc);
  return LangLookup(doc, Id);
}

std::string GetText(const TextState& ts, const std::string& Id, const std::string& LangFile) {
  // When the language file existed at start, only the file is consulted, so a missing id yields
  // the id plus "str", not the built-in text.
  if (ts.LanguageFileExists) return GetLangString(ts, Id, LangFile);
  return BuiltInText(Id).value_or(std::string());
}

// The number is turned into its decimal text, so GetText(ts, 2000) reads the same key as
// GetText(ts, "2000").
std::string GetText(const TextState& ts, int Id) { return GetText(ts, std::to_string(Id)); }

std::span<const MenuTextId> MenuTextIds() { return kMenuIds; }

std::string GetMenuID(const std::string& MenuName) {
  std::string key = MenuName;
  for (const auto& e : kMenuIds) {
    // The first exact match is taken; an unlisted name is returned unchanged as its own key.
    if (MenuName == e.Name) {
      key = e.Id;
      break;
    }
  }
  // Checked after the table and overriding it: every name beginning with mnuBreak, such as
  // mnuBreak3, maps to "307".
  if (MenuName.compare(0, 8, "mnuBreak") == 0) key = "307";
  return key;
}

LangPlan PlanLanguage(const TextState& ts, const LangWindow& window) {
  LangPlan plan;
  // Without a language file the plan is empty and not failed, so the window keeps its built-in
  // captions.
  if (!ts.LanguageFileExists) return plan;
  // One read of the file for the whole window.
  platform::IniDoc doc;
  platform::IniLoadFile(ts.LanguageFile, doc);
  auto text = [&](const std::string& id) { return LangLookup(doc, id); };
  auto add = [&](LangTarget target, int control, int item, std::string newText) {
    plan.Changes.push_back(LangChange{target, control, item, std::move(newText)});
  };
  try {
    // The window caption comes first, under control index -1, from the window's Tag read as an
    // integer and upper-cased; a Tag that fails TagAsInteger ends the plan before any control is
    // looked at.
    add(LangTarget::WindowCaption, -1, 0, platform::Utf8ToUpper(text(std::to_string(TagAsInteger(window.Tag)))));
    for (std::size_t i = 0; i < window.Controls.size(); ++i) {
      const LangControl& c = window.Controls[i];
      const int idx = static_cast<int>(i);
      switch (c.Kind) {
        // Menu items are looked up by control name through GetMenuID, not by Tag.
        case LangControlKind::MenuItem: add(LangTarget::Caption, idx, 0, text(GetMenuID(c.Name))); break;
        case LangControlKind::Frame:
        case LangControlKind::Label:
        case LangControlKind::CommandButton:
        case LangControlKind::CheckBox:
        case LangControlKind::OptionButton:
          // A control with an empty Tag gets no change.
          if (!c.Tag.empty()) add(LangTarget::Caption, idx, 0, text(c.Tag));
          break;
        case LangControlKind::TextBox:
          if (!c.Tag.empty()) add(LangTarget::Text, idx, 0, text(c.Tag));
          break;
        case LangControlKind::Toolbar:
          // One tooltip per button, with the button's index as the item.
          for (std::size_t b = 0; b < c.ButtonTags.size(); ++b)
            add(LangTarget::ButtonToolTip, idx, static_cast<int>(b), text(c.ButtonTags[b]));
          break;
        case LangControlKind::TabControl:
          // Tab t reads the id Tag plus t, so Tag "500" with three tabs reads "500", "501" and
          // "502"; the Tag is parsed again for each tab.
          for (int t = 0; t < c.TabCount; ++t)
            add(LangTarget::TabCaption, idx, t, text(NumberText(TagAsNumber(c.Tag) + t)));
          break;
        case LangControlKind::Other: break;
      }
    }
  } catch (const RunError& e) {
    // Only RunError is caught; the changes added before the error stay in the plan, and any other
    // exception leaves this function.
    plan.Failed = true;
    plan.ErrNumber = e.Number;
    plan.ErrDescription = e.what();
  }
  return plan;
}

void ReportLanguagePlan(CallTraceState& ct, const LangPlan& plan) {
  // A plan that did not fail reports nothing; otherwise the error is recorded in ct before
  // ShowError displays it.
  if (!plan.Failed) return;
  SetError(ct, plan.ErrNumber, plan.ErrDescription);
  ShowError(ct);
}
