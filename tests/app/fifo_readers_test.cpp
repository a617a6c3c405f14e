// Every reader of the editor meets a FIFO (a file that would block a plain
// open for ever) with a refusal or its defaults at once, and a refused
// drawing or import leaves the current drawing as it was.
#include <gtest/gtest.h>

#include "app/files/drawingfile.h"
#include "app/files/dxf.h"
#include "app/files/oldgeo.h"
#include "app/files/rit.h"
#include "drawing_env.h"
#include "geometry/store.h"
#include "services/helpers.h"
#include "services/settings.h"
#include "services/texts.h"
#include "support/fifo.h"

namespace {

// A drawing with one line and a file name is set up for each reader. The reader is then pointed at
// a FIFO named like its file. It must refuse at once, leave the drawing and its name as they were,
// and show exactly one message that names the file.
TEST(FifoReaders, DrawingReadersRefuseAndKeepTheDrawing) {
  struct Reader {
    const char* name;
    // The two drawing loaders count as having taken the file for any GeoLoad other than Refused;
    // the DXF and rit readers return that answer themselves.
    bool (*load)(DrawingEnv& env, std::string path);  // true: taken
  };
  const Reader readers[] = {
      {"drawing.wge",
       [](DrawingEnv& env, std::string p) { return LoadGEO(env.k, env.doc, p) != GeoLoad::Refused; }},
      {"old.geo",
       [](DrawingEnv& env, std::string p) { return LoadOldGEO(env.k, env.doc, p, 50) != GeoLoad::Refused; }},
      {"import.dxf", [](DrawingEnv& env, std::string p) { return LoadDXF(env.k, p); }},
      {"import.rit", [](DrawingEnv& env, std::string p) { return ReadRit(env.k, p); }},
  };
  for (const Reader& r : readers) {
    SCOPED_TRACE(r.name);
    // A new environment per reader keeps one reader's message or store changes out of the next
    // row.
    DrawingEnv env;
    env.doc.Box = &env.box;
    // The single line makes RitObjCount 1, the count checked after the refusal.
    AddLine(env.k, 0, 0, 10, 5, false, true);
    env.doc.HasFileName = true;
    env.doc.GeoFileName = "kept.wge";
    const testutil::Fifo fifo(env.dir.Path(r.name));
    ASSERT_TRUE(fifo.Made);
    // The flag starts true, so a load that never ran also fails the check below.
    bool taken = true;
    // The fifo is handed to FinishesWithoutWaiting along with the load; the row stops if the load
    // does not finish without waiting.
    ASSERT_TRUE(testutil::FinishesWithoutWaiting([&] { taken = r.load(env, fifo.Path); }, fifo));
    EXPECT_FALSE(taken);
    EXPECT_EQ(env.k.RitObjCount, 1);
    EXPECT_EQ(env.doc.GeoFileName, "kept.wge");
    ASSERT_EQ(env.box.Calls.size(), 1u);
    EXPECT_NE(env.box.Calls[0].Text.find(r.name), std::string::npos) << env.box.Calls[0].Text;
  }
}

// Four FIFOs sit where the settings file, the language file, the NC program and a machine file are
// looked for. Each reader must come back with its defaults, an empty text, or a report naming the
// bad file.
TEST(FifoReaders, SettingsTextsAndProgramTextReadAsMissingOrRefused) {
  DrawingEnv env;
  const std::string app = env.dir.Folder() + "/";
  const testutil::Fifo ini(app + "quendal32.ini"), lng(app + "Quendal32.LNG"), nc(app + "pp.nc"),
      qdp(app + "machine.qdp");
  ASSERT_TRUE(ini.Made && lng.Made && nc.Made && qdp.Made);
  ProgramSettings s;
  InputValues iv;
  std::vector<std::string> bad;
  // program and name start non-empty, so the empty results below come from the readers themselves.
  std::string program = "x", name = "x", text;
  ASSERT_TRUE(testutil::FinishesWithoutWaiting(
      [&] {
        bad = LoadSettings(env.ct, s, iv, app);
        text = GetLangString(MakeTextState(app), "1", "");
        program = ReadTextFile(env.ct, app + "pp.nc", TextCoding::Cp1252);
        name = INIReadString(env.ct, qdp.Path, "MACHINE", "Namn", "");
      },
      ini, lng, nc, qdp));
  ASSERT_FALSE(bad.empty());
  EXPECT_NE(bad[0].find("quendal32.ini"), std::string::npos);
  // The settings keep the defaults made for this folder.
  EXPECT_EQ(s.DefaultMachine, DefaultSettings(app).DefaultMachine);
  EXPECT_EQ(text, "1str");  // as an unreadable language file
  EXPECT_EQ(program, "");
  EXPECT_EQ(name, "");
}

}  // namespace
