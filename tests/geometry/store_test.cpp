/*
 * Checks the drawing store through its free functions on the fixture's kernel: appending points,
 * lines, arcs, ellipses and toolpath entries, the undo stack, removing marked objects and clearing
 * marks. Objects live in k.RitObj from index 1 with slot 0 unused, so after an append the vector
 * is one longer than RitObjCount. Refused drawing input shows one report in the fixture's box,
 * counted by ReportsShown, while AddVV throws RunError to its caller instead. Each test inspects
 * the store, the call trace in ct and the box calls after its operations, so the order of calls
 * within a test matters.
 */
#include "geometry/store.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/geom.h"
#include "support/kernel_fixture.h"

namespace {

using Store = KernelFixture;

// True when none of the four marks is set, as the tests expect of a plain append or an undone
// object.
bool AllClear(const RitObjekt& o) { return !o.Temp && !o.Deleted && !o.Selected && !o.Highlight; }

// Each append writes only its kind's fields: a point keeps X1 and Y1, a line its four ends, an arc
// centre, radius and angles; the sums check that every other field stays 0.
TEST_F(Store, AppendsFillTheirKindAndNothingElse) {
  AddRitPoint(k, 1, 2);
  // The three flags set Temp and Deleted but not Selected; the ends sum to 3 + 4 + 5 + 6 = 18.
  AddLine(k, 3, 4, 5, 6, true, true, true);
  AddArc(k, 7, 8, 0.5, 1.5, 9.0);
  ASSERT_EQ(k.RitObjCount, 3);
  // Four slots for three objects, slot 0 unused.
  ASSERT_EQ(k.RitObj.size(), 4u);
  const RitObjekt& p = k.RitObj[1];
  EXPECT_EQ(p.Typ, 3);
  EXPECT_EQ(p.X1, 1);
  EXPECT_EQ(p.Y1, 2);
  EXPECT_EQ(p.X2 + p.Y2 + p.CX + p.CY + p.R + p.V + p.V1 + p.V2, 0);
  EXPECT_TRUE(AllClear(p));
  const RitObjekt& l = k.RitObj[2];
  EXPECT_EQ(l.Typ, 1);
  EXPECT_EQ(l.X1 + l.Y1 + l.X2 + l.Y2, 18);
  EXPECT_EQ(l.CX + l.CY + l.R + l.V1 + l.V2, 0);
  EXPECT_TRUE(l.Temp);
  EXPECT_TRUE(l.Deleted);
  EXPECT_FALSE(l.Selected);
  const RitObjekt& a = k.RitObj[3];
  EXPECT_EQ(a.Typ, 2);
  EXPECT_EQ(a.CX, 7);
  EXPECT_EQ(a.CY, 8);
  EXPECT_EQ(a.V1, 0.5);
  EXPECT_EQ(a.V2, 1.5);
  EXPECT_EQ(a.R, 9);
  EXPECT_EQ(a.X1 + a.Y1 + a.X2 + a.Y2, 0);
  EXPECT_TRUE(k.Modified);
  // A zero-length line is stored.
  AddLine(k, 1, 1, 1, 1);
  EXPECT_EQ(k.RitObjCount, 4);
}

// The trace is newest first: the last traced call, AddUndo, is entry 1 and the first, AddRitPoint,
// entry 5; AddVV, ClearMarks and ClearHover add no entry, and expected[0] only pads the 1-based
// index.
TEST_F(Store, CallTraceNames) {
  // NoUpdate keeps the snap rebuild's own entries out of the trace.
  double r = 1, rot = -90;
  AddRitPoint(k, 0, 0, false, true);
  AddLine(k, 0, 0, 1, 1, false, true);
  AddArc(k, 0, 0, 0, 0, r, false, true);
  AddEllipse(k, 0, 0, 1, 1, rot, false, true);
  AddUndo(k, UndoPoint, 1);
  AddVV(k, 1, 0, 0);
  ClearMarks(k);
  ClearHover(k);
  const char* expected[] = {"", "AddUndo()", "AddEllipse()", "AddArc()", "AddLine()", "AddRitPoint()"};
  ASSERT_EQ(ct.CallTraceCount, 5);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(ct.CallTrace[i].Name, expected[i]);
}

// AddArc takes the radius by reference and writes back its magnitude, so -5 is stored and returned
// as 5; a zero radius is accepted without a message.
TEST_F(Store, AddArcRadiusWriteBackAndZero) {
  double r = -5;
  AddArc(k, 0, 0, 0, 0, r);
  EXPECT_EQ(r, 5);
  EXPECT_EQ(k.RitObj[1].R, 5);
  AddArc(k, 0, 0, 0, 0, 0.0);
  ASSERT_EQ(k.RitObjCount, 2);
  EXPECT_EQ(k.RitObj[2].R, 0);
  EXPECT_TRUE(box.Calls.empty());
}

// The bound 1e8 is inclusive for cx, cy and the radius's magnitude, and NaN or infinity are
// refused; a refusal shows one OK message with the exclamation icon and leaves no objects.
TEST_F(Store, AddArcRangeBoundsAndRefusal) {
  struct C {
    const char* name;
    double cx, cy, r;
    bool accepted;
  } cases[] = {
      {"cx at the bound", 1e8, 0, 1, true},
      {"cy at minus the bound", 0, -1e8, 1, true},
      {"r at the bound", 0, 0, 1e8, true},
      {"cx past the bound", 1e8 + 1, 0, 1, false},
      {"cy past the bound", 0, -1e8 - 1, 1, false},
      {"r past the bound", 0, 0, -1e8 - 1, false},
      {"r not a number", 0, 0, std::nan(""), false},
      {"cx infinite", std::numeric_limits<double>::infinity(), 0, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EmptyStore(k);
    box.Calls.clear();
    // A pending candidate: the command reset of a refusal removes it.
    AddLine(k, 0, 0, 1, 1, true, false, true);
    AddArc(k, c.cx, c.cy, 0, 0, c.r);
    if (c.accepted) {
      EXPECT_EQ(k.RitObjCount, 2);
      EXPECT_TRUE(box.Calls.empty());
    } else {
      EXPECT_EQ(k.RitObjCount, 0);
      ASSERT_EQ(box.Calls.size(), 1u);
      EXPECT_EQ(box.Calls[0].Text, "Ogiltlig storlek/koordinater på cirkeln");
      EXPECT_EQ(box.Calls[0].Title, "Fel");
      EXPECT_EQ(box.Calls[0].Buttons, platform::MsgButtons::OK);
      EXPECT_EQ(box.Calls[0].Icon, platform::MsgIcon::Exclamation);
    }
  }
  // MinRadius is honoured; the texts come from the texts module when wired.
  EmptyStore(k);
  box.Calls.clear();
  // MinRadius 2 refuses the radius 1.5; with GetText set, text and title come from ids 1060 and
  // 1066 instead of the fixed strings.
  k.MinRadius = 2;
  k.GetText = [](int id) { return "text " + std::to_string(id); };
  AddArc(k, 0, 0, 0, 0, 1.5);
  EXPECT_EQ(k.RitObjCount, 0);
  ASSERT_EQ(box.Calls.size(), 1u);
  EXPECT_EQ(box.Calls[0].Text, "text 1060");
  EXPECT_EQ(box.Calls[0].Title, "text 1066");
}

// Each of the three calls is refused with its own report, and with nothing stored Modified stays
// false.
TEST_F(Store, NonFiniteCoordinatesAreReportedNotStored) {
  const double inf = std::numeric_limits<double>::infinity();
  AddLine(k, 0, 0, inf, 1);
  AddRitPoint(k, std::nan(""), 0);
  double rot = 0;
  AddEllipse(k, 0, 0, inf, 1, rot);
  EXPECT_EQ(k.RitObjCount, 0);
  EXPECT_EQ(ReportsShown(), 3);
  EXPECT_FALSE(k.Modified);
}

// At MaxStoreCount the append is refused without growing the vector; the report carries error
// number 6 with the description Overflow, the error log names the failing function, and the error
// number in ct is cleared afterwards.
TEST_F(Store, The32768thObjectIsRefusedWithTheReport) {
  k.RitObj.resize(MaxStoreCount + 1);
  k.RitObjCount = MaxStoreCount;
  AddRitPoint(k, 1, 1);
  EXPECT_EQ(k.RitObjCount, MaxStoreCount);
  EXPECT_EQ(k.RitObj.size(), size_t(MaxStoreCount) + 1);
  ASSERT_EQ(ReportsShown(), 1);
  EXPECT_NE(box.Calls[0].Text.find("Beskrivning: Overflow\r\nFelnummer: 6\r\n"), std::string::npos);
  EXPECT_NE(ErrorLog().find("AddRitPoint()"), std::string::npos);
  EXPECT_EQ(ct.Err.Number, 0);
}

TEST_F(Store, AddEllipseUnturned) {
  double rot = -90;
  AddEllipse(k, 0, 0, 10, 5, rot);
  EXPECT_EQ(rot, 0);
  ASSERT_EQ(k.RitObjCount, 36);
  const RitObjekt& first = k.RitObj[1];
  EXPECT_EQ(first.Typ, 1);
  EXPECT_NEAR(first.X1, 0, 1e-12);
  EXPECT_NEAR(first.Y1, 5, 1e-12);
  EXPECT_NEAR(first.X2, 10 * std::sin(10 * Pi / 180), 1e-12);
  EXPECT_NEAR(first.Y2, 5 * std::cos(10 * Pi / 180), 1e-12);
  // P(9) = (cx + r1, cy): end of line 9; the chain closes at the top.
  EXPECT_NEAR(k.RitObj[9].X2, 10, 1e-12);
  EXPECT_NEAR(k.RitObj[9].Y2, 0, 1e-12);
  EXPECT_NEAR(k.RitObj[36].X2, 0, 1e-9);
  EXPECT_NEAR(k.RitObj[36].Y2, 5, 1e-12);
  // Each line starts exactly where the previous one ends, so the chain has no gaps.
  for (int i = 2; i <= 36; ++i) {
    EXPECT_EQ(k.RitObj[i].X1, k.RitObj[i - 1].X2);
    EXPECT_EQ(k.RitObj[i].Y1, k.RitObj[i - 1].Y2);
  }
  EXPECT_TRUE(k.Modified);
}

// The written rotation is the given one minus 90: 0 becomes -90 and 90 becomes -180; at 0 the
// first point is (5, 0), so r2 lies along x and the walk runs clockwise from there.
TEST_F(Store, AddEllipseTurned) {
  double rot = 0;
  AddEllipse(k, 0, 0, 10, 5, rot);
  EXPECT_EQ(rot, -90);
  ASSERT_EQ(k.RitObjCount, 36);
  const RitObjekt& first = k.RitObj[1];
  EXPECT_NEAR(first.X1, 5, 1e-9);
  EXPECT_NEAR(first.Y1, 0, 1e-9);
  EXPECT_NEAR(first.X2, 5 * std::cos(10 * Pi / 180), 1e-9);    // 4.924...
  EXPECT_NEAR(first.Y2, -10 * std::sin(10 * Pi / 180), 1e-9);  // -1.736...
  // About a centre off the origin the turn keeps the centre.
  EmptyStore(k);
  double rot2 = 90;  // turned by 180 degrees
  AddEllipse(k, 3, 4, 10, 5, rot2, false, true);
  EXPECT_EQ(rot2, -180);
  // Turned by 180 degrees about (3, 4), the top point (3, 9) lands on (3, -1).
  EXPECT_NEAR(k.RitObj[1].X1, 3, 1e-9);
  EXPECT_NEAR(k.RitObj[1].Y1, 4 - 5, 1e-9);
}

TEST_F(Store, AddVVTypesNamesAndRefusals) {
  // AddVV fills the toolpath list, 1-based like the drawing store, and names each element P plus
  // its index; type 0 with the last flag set is stored as 6.
  AddVV(k, 0, 10, 20, 0, 0, 0, 0, 0, true);
  ASSERT_EQ(k.VVCount, 1);
  EXPECT_EQ(k.VVList[1].Typ, 6);
  EXPECT_EQ(k.VVList[1].Name, "P1");
  EXPECT_EQ(k.VVList[1].X1, 10);
  EXPECT_EQ(k.VVList[1].Y1, 20);
  AddVV(k, 2, 1, 2, 3, 4, 5, 6, 7);
  ASSERT_EQ(k.VVCount, 2);
  const VVElement& e = k.VVList[2];
  EXPECT_EQ(e.Typ, 2);
  EXPECT_EQ(e.Name, "P2");
  // The five coordinates 3 + 4 + 5 + 6 + 7 sum to 25.
  EXPECT_EQ(e.X2 + e.Y2 + e.CX + e.CY + e.R, 25);
  EXPECT_EQ(e.Reserved1 + e.Reserved2, 0);
  EXPECT_TRUE(e.Text.empty());
  // Types -1, 3, 5, 9 and 255 are accepted without the flag, bringing the count to 7.
  for (int t : {-1, 3, 5, 9, 255}) AddVV(k, t, 0, 0);
  EXPECT_EQ(k.VVCount, 7);
  EXPECT_EQ(k.VVList[3].Typ, -1);
  EXPECT_EQ(k.VVList[7].Typ, 255);
  EXPECT_EQ(k.VVList[7].Name, "P7");
  struct Bad {
    int typ;
    bool inc;
  } bad[] = {{4, false}, {10, false}, {-2, false}, {254, false}, {256, false}, {255, true}, {5, true}, {4, true}};
  // Each refused type throws RunError and stores nothing; with the flag set, 255, 5 and 4 are
  // refused too.
  for (const auto& b : bad) {
    SCOPED_TRACE(b.typ);
    EXPECT_THROW(AddVV(k, b.typ, 0, 0, 0, 0, 0, 0, 0, b.inc), RunError);
  }
  // A NaN coordinate throws as well.
  EXPECT_THROW(AddVV(k, 1, std::nan(""), 0), RunError);
  EXPECT_EQ(k.VVCount, 7);
  EXPECT_EQ(k.VVList.size(), 8u);
  // No Modified, no snap rebuild, no trace entry.
  EXPECT_FALSE(k.Modified);
  EXPECT_EQ(ct.CallTraceCount, 0);
  EXPECT_TRUE(box.Calls.empty());
  // A full toolpath: the caller gets the overflow.
  k.VVList.resize(MaxStoreCount + 1);
  k.VVCount = MaxStoreCount;
  try {
    AddVV(k, 1, 0, 0);
    ADD_FAILURE();
  } catch (const RunError& e) {
    EXPECT_EQ(e.Number, ErrOverflow);
  }
  EXPECT_EQ(k.VVCount, MaxStoreCount);
}

TEST_F(Store, UndoEmptyStackDisables) {
  k.UndoEnabled = true;
  // With nothing to undo the command only turns UndoEnabled off, still leaving its own trace
  // entry.
  mnuUndo_Click(k);
  EXPECT_FALSE(k.UndoEnabled);
  EXPECT_EQ(k.RitObjCount, 0);
  EXPECT_EQ(ct.CallTrace[1].Name, "mnuUndo_Click()");
}

TEST_F(Store, UndoBringsBackACircleExactly) {
  AddLine(k, 0, 0, 1, 1);
  AddArc(k, 1.25, -2.5, 0.1, 3.2, 7.75);
  k.RitObj[2].Selected = true;
  // AddUndo stores a copy of the object as it is when pushed, marks included; the undo re-adds it
  // with every mark cleared, sets Modified and empties and disables the stack.
  AddUndo(k, UndoArc, 2);
  EXPECT_TRUE(k.UndoEnabled);
  ASSERT_EQ(k.UndoCount, 1);
  EXPECT_TRUE(k.UndoList[1].Obj.Selected);  // a copy as it was
  k.RitObj[2].Deleted = true;
  CleanDeletedObjects(k);
  ASSERT_EQ(k.RitObjCount, 1);
  k.Modified = false;
  mnuUndo_Click(k);
  ASSERT_EQ(k.RitObjCount, 2);
  const RitObjekt& a = k.RitObj[2];
  EXPECT_EQ(a.Typ, 2);
  EXPECT_EQ(a.CX, 1.25);
  EXPECT_EQ(a.CY, -2.5);
  EXPECT_EQ(a.R, 7.75);
  EXPECT_EQ(a.V1, 0.1);
  EXPECT_EQ(a.V2, 3.2);
  EXPECT_TRUE(AllClear(a));
  EXPECT_TRUE(k.Modified);
  EXPECT_EQ(k.UndoCount, 0);
  EXPECT_FALSE(k.UndoEnabled);
}

TEST_F(Store, UndoOrderFollowsTheDeletePushOrder) {
  AddRitPoint(k, 1, 0);
  AddLine(k, 2, 0, 2, 1);
  AddRitPoint(k, 3, 0);
  // The window delete pushes from the highest index down.
  const int kinds[] = {0, UndoPoint, UndoLine, UndoPoint};
  // The stack gives back the last push first; pushing from index 3 down to 1 means undo restores
  // 1, 2, 3, each appended at the end, rebuilding the original order while the list shrinks back
  // to its unused slot.
  for (int i = 3; i >= 1; --i) {
    AddUndo(k, kinds[i], i);
    k.RitObj[i].Deleted = true;
  }
  CleanDeletedObjects(k);
  ASSERT_EQ(k.RitObjCount, 0);
  for (double x : {1, 2, 3}) {
    mnuUndo_Click(k);
    EXPECT_EQ(k.RitObj[k.RitObjCount].X1, x);
  }
  EXPECT_EQ(k.RitObj[2].Typ, 1);
  EXPECT_EQ(k.RitObj[2].Y2, 1);
  EXPECT_EQ(k.UndoCount, 0);
  EXPECT_EQ(k.UndoList.size(), 1u);
}

TEST_F(Store, UndoKeepsAnEntryWhoseObjectIsRefused) {
  // A circle beyond the bounds reached the drawing by another way.
  k.RitObj.resize(2);
  k.RitObjCount = 1;
  k.RitObj[1].Typ = 2;
  // CX 5e8 lies past the 1e8 bound, so the undo's re-add is refused; the entry stays on the stack
  // and undo stays enabled, so raising MaxValue to 1e9 lets the next undo succeed.
  k.RitObj[1].CX = 5e8;
  k.RitObj[1].R = 3;
  AddUndo(k, UndoArc, 1);
  k.RitObj[1].Deleted = true;
  CleanDeletedObjects(k);
  mnuUndo_Click(k);
  EXPECT_EQ(k.RitObjCount, 0);
  ASSERT_EQ(k.UndoCount, 1);
  EXPECT_EQ(k.UndoList[1].Obj.CX, 5e8);
  EXPECT_TRUE(k.UndoEnabled);
  // Once the bound allows it the next undo restores it.
  k.MaxValue = 1e9;
  mnuUndo_Click(k);
  ASSERT_EQ(k.RitObjCount, 1);
  EXPECT_EQ(k.RitObj[1].CX, 5e8);
  EXPECT_EQ(k.UndoCount, 0);
  // An unknown kind re-adds nothing and is dropped.
  AddUndo(k, 99, 1);
  mnuUndo_Click(k);
  EXPECT_EQ(k.RitObjCount, 1);
  EXPECT_EQ(k.UndoCount, 0);
}

TEST_F(Store, AddUndoBadIndexIsReported) {
  AddRitPoint(k, 0, 0);
  // Indices 0, -1 and 2 (one past the single object) are each reported with error number 9, and
  // nothing is pushed.
  for (int bad : {0, -1, 2}) AddUndo(k, UndoPoint, bad);
  EXPECT_EQ(k.UndoCount, 0);
  EXPECT_EQ(ReportsShown(), 3);
  EXPECT_FALSE(k.UndoEnabled);
  EXPECT_NE(box.Calls[0].Text.find("Felnummer: 9\r\n"), std::string::npos);
}

TEST_F(Store, CleanDeletedKeepsOrderAndLeavesNoStaleFields) {
  for (int i = 1; i <= 5; ++i) AddRitPoint(k, i, 0);
  k.RitObj[2].Deleted = true;
  k.RitObj[4].Deleted = true;
  k.RitObj[5].Deleted = true;
  k.Modified = false;
  // Removal compacts the survivors in order, so 1 and 3 remain, and does not set Modified.
  CleanDeletedObjects(k);
  ASSERT_EQ(k.RitObjCount, 2);
  EXPECT_EQ(k.RitObj[1].X1, 1);
  EXPECT_EQ(k.RitObj[2].X1, 3);
  EXPECT_FALSE(k.Modified);
  // A removed circle's fields do not show through a later append.
  EmptyStore(k);
  AddLine(k, 1, 1, 2, 2);
  AddArc(k, 9, 9, 1, 2, 9.0, true, false, true);
  k.RitObj[2].Selected = k.RitObj[2].Highlight = true;
  k.RitObj[2].V = 4;
  // The removed circle had extra fields and marks set; since the vector shrinks with the removal,
  // the later point lands in a fresh slot holding only its own fields.
  CleanDeletedObjects(k);
  AddRitPoint(k, 5, 6);
  const RitObjekt& p = k.RitObj[2];
  EXPECT_EQ(p.Typ, 3);
  EXPECT_EQ(p.CX + p.CY + p.R + p.V + p.V1 + p.V2 + p.X2 + p.Y2, 0);
  EXPECT_TRUE(AllClear(p));
  // Everything marked: nothing and no snap points left.
  k.RitObj[1].Deleted = k.RitObj[2].Deleted = true;
  CleanDeletedObjects(k);
  EXPECT_EQ(k.RitObjCount, 0);
  EXPECT_EQ(k.RitObj.size(), 1u);
  EXPECT_EQ(k.snap.PointCount, 0);
}

TEST_F(Store, ClearMarksAndClearHover) {
  AddLine(k, 0, 0, 1, 1, true, false, true);
  AddRitPoint(k, 0, 0);
  for (int i = 1; i <= 2; ++i) k.RitObj[i].Selected = k.RitObj[i].Highlight = true;
  // ClearHover drops only Highlight; ClearMarks then drops Selected and Temp on every object but
  // leaves Deleted.
  ClearHover(k);
  EXPECT_FALSE(k.RitObj[1].Highlight);
  EXPECT_TRUE(k.RitObj[1].Selected);
  EXPECT_TRUE(k.RitObj[1].Temp);
  ClearMarks(k);
  EXPECT_FALSE(k.RitObj[1].Selected);
  EXPECT_FALSE(k.RitObj[1].Temp);
  EXPECT_TRUE(k.RitObj[1].Deleted);
  EXPECT_FALSE(k.RitObj[2].Selected);
}

}  // namespace
