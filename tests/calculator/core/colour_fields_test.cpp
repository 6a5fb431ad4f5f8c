/*
 * Checks that the colour dialog keeps its hex fields, component fields, current colour and packed
 * HSB in step when one field is edited. A rig plays the edit controls: typing stores the text and
 * runs the change handler, which updates the state and sends new texts through a writer. The
 * writer calls the handlers again, and the updating flag in the state must refuse these nested
 * calls. Tests set the page before typing where it matters, because the page decides what the
 * component fields mean. System colours are faked, so expected values do not depend on the
 * machine.
 */
#include "calculator/core/colour_fields.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "common/core/code_page.h"
#include "fake_system_colours.h"

namespace {

using cb::ColorField;
using cb::MakePackedHsb;
using cb::test::kFakeButtonFace;

// The eight edit fields; a write raises the field's change handler at once,
// as a real edit control does, and records what each re-entered call answered.
struct FieldRig {
  cb::ColorDialogState state;
  std::map<std::pair<ColorField, int>, std::wstring> fields;
  // Counts only what the dialog writes, not what a test types, so a missing entry shows that the
  // dialog left that field alone.
  std::map<std::pair<ColorField, int>, int> writes;
  int reentered = 0;
  int reenteredAccepted = 0;

  // The handlers need a writer themselves, so a new one is built for each nested call. It captures
  // the rig's address and must not outlive the rig.
  cb::ColorFieldWriter Writer() {
    return [this](ColorField field, int index, std::wstring_view text) {
      // Text and count are recorded before the handler runs, so a refused nested call still leaves
      // its write visible to the test.
      fields[{field, index}] = std::wstring(text);
      ++writes[{field, index}];
      ++reentered;
      const bool accepted = field == ColorField::Hex ? cb::HexFieldChanged(state, index, text, Writer())
                                                     : cb::ComponentFieldChanged(state, index, text, Writer());
      if (accepted) ++reenteredAccepted;
    };
  }
  // The user types into a field: its text changes, then its handler runs.
  bool TypeHex(int index, std::wstring_view text) {
    fields[{ColorField::Hex, index}] = std::wstring(text);
    return cb::HexFieldChanged(state, index, text, Writer());
  }
  bool TypeComponent(int index, std::wstring_view text) {
    fields[{ColorField::Component, index}] = std::wstring(text);
    return cb::ComponentFieldChanged(state, index, text, Writer());
  }
  std::wstring Hex(int index) { return fields[{ColorField::Hex, index}]; }
  std::wstring Component(int index) { return fields[{ColorField::Component, index}]; }
};

class ColorFields : public cb::test::WithFakeSystemColors {
 protected:
  FieldRig rig;
};

TEST_F(ColorFields, LowerCaseHexIntoTheColorrefFieldMakesRedAndKeepsTheTypedText) {
  for (const wchar_t* typed : {L"ff", L"&HFF", L"&hff"}) {
    SCOPED_TRACE(cb::WideToUtf8(typed));
    // A new rig for each spelling drops the old state and counts; without it the checks could pass
    // on values left by the previous round.
    rig = FieldRig{};
    rig.state.Mode = cb::kRgbPage;
    EXPECT_TRUE(rig.TypeHex(0, typed));
    EXPECT_EQ(rig.state.CurrentColor, 0x0000FFu);
    EXPECT_EQ(rig.state.CurrentHsb, MakePackedHsb(0, 100, 100));
    EXPECT_EQ(rig.Hex(0), typed);
    // Brightness takes bits 0 to 6, saturation starts at bit 7 and hue at bit 14. For 0, 100, 100
    // that gives 100 * 128 + 100 = 12900, which is 0x3264.
    EXPECT_EQ(rig.Hex(1), L"003264");
    EXPECT_EQ(rig.Hex(2), L"003232");  // HSL 0, 100, 50
    EXPECT_EQ(rig.Hex(3), L"00FF0000");
    EXPECT_EQ(rig.Component(0), L"255");
    EXPECT_EQ(rig.Component(1), L"0");
    EXPECT_EQ(rig.Component(2), L"0");
    EXPECT_EQ(rig.writes.count({ColorField::Component, 3}), 0u);  // no alpha row
    EXPECT_EQ(rig.reenteredAccepted, 0);                          // the guard kept the dialog's own writes out
    EXPECT_GT(rig.reentered, 0);
    EXPECT_FALSE(rig.state.FieldsUpdating);
  }
}

TEST_F(ColorFields, SystemColorTypedAsPackedHsb) {
  rig.state.Mode = cb::kHsbPage;
  // Bit 23 marks a system colour and the low bits hold its index, here 0x0F = 15. The colour is
  // looked up, but the packed value stays as typed instead of being turned into a hue, so the
  // brightness field below shows 15.
  EXPECT_TRUE(rig.TypeHex(1, L"80000F"));
  EXPECT_EQ(rig.state.CurrentColor, kFakeButtonFace);
  EXPECT_EQ(rig.state.CurrentHsb, 0x80000Fu);
  EXPECT_EQ(rig.Hex(0), L"C8D0D4");
  EXPECT_EQ(rig.Hex(2), L"80000F");
  EXPECT_EQ(rig.Hex(3), L"00D4D0C8");
  // The raw fields of the system value, all four on the HSB page.
  EXPECT_EQ(rig.Component(0), L"0");
  EXPECT_EQ(rig.Component(1), L"0");
  EXPECT_EQ(rig.Component(2), L"15");
  EXPECT_EQ(rig.Component(3), L"0");
}

TEST_F(ColorFields, AlphaStaysInTheColorrefButNotInAColorFromAPackedHsb) {
  rig.state.Mode = cb::kRgbPage;
  rig.TypeHex(0, L"80FF0000");
  EXPECT_EQ(rig.state.CurrentColor, 0x80FF0000u);
  EXPECT_EQ(rig.state.CurrentHsb, MakePackedHsb(240, 100, 100, 0x80));
  // Hue 240 shifted by 14 is 0x3C0000; adding 0x3264 and the alpha 0x80 in the top byte gives
  // 803C3264.
  EXPECT_EQ(rig.Hex(1), L"803C3264");  // eight digits with a high byte
  EXPECT_EQ(rig.Hex(3), L"800000FF");
  // Typing back the value the dialog has just shown is not a round trip: the colour is derived
  // from the HSB part and loses its alpha.
  rig.TypeHex(1, L"803C3264");
  EXPECT_EQ(rig.state.CurrentColor, 0xFF0000u);
  EXPECT_EQ(rig.Hex(0), L"FF0000");
}

TEST_F(ColorFields, HslTypedSetsTheHsbBeforeTheColor) {
  rig.state.Mode = cb::kHsbPage;
  rig.state.CurrentColor = 0x0000FF;
  rig.state.CurrentHsb = MakePackedHsb(0, 100, 100);
  // The low part 0x3232 is 100 * 128 + 50. The state holds HSB, where the same blue has brightness
  // 100 instead of lightness 50.
  EXPECT_TRUE(rig.TypeHex(2, L"3C3232"));  // HSL 240, 100, 50: pure blue
  EXPECT_EQ(rig.state.CurrentHsb, MakePackedHsb(240, 100, 100));
  EXPECT_EQ(rig.state.CurrentColor, 0xFF0000u);
  EXPECT_EQ(rig.Hex(0), L"FF0000");
  EXPECT_EQ(rig.Hex(2), L"3C3232");
}

TEST_F(ColorFields, PackedFieldsAbove100AreCutInsteadOfWrapping) {
  rig.state.Mode = cb::kHsbPage;
  // Saturation and brightness 127.
  rig.TypeHex(1, L"3FFF");
  EXPECT_EQ(rig.state.CurrentHsb, MakePackedHsb(0, 100, 100));
  EXPECT_EQ(rig.state.CurrentColor, 0x0000FFu);
  // The same through the HSL field: lightness 127 counts as 100, white.
  rig.TypeHex(2, L"7F");
  EXPECT_EQ(rig.state.CurrentColor, 0xFFFFFFu);
}

TEST_F(ColorFields, ArgbExchangesRedAndBlue) {
  rig.state.Mode = cb::kRgbPage;
  rig.TypeHex(3, L"40102030");
  EXPECT_EQ(rig.state.CurrentColor, 0x40302010u);
  EXPECT_EQ(rig.Hex(0), L"40302010");
}

TEST_F(ColorFields, NotHexReadsAsBlack) {
  rig.state.CurrentColor = 0x123456;
  rig.TypeHex(0, L"zz");
  EXPECT_EQ(rig.state.CurrentColor, 0u);
  EXPECT_EQ(rig.Hex(1), L"000000");
}

TEST_F(ColorFields, ComponentValuesAreCutButTheFieldKeepsWhatWasTyped) {
  struct Case {
    const char* what;
    int page, index;
    const wchar_t* typed;
    std::uint32_t startColor, colour, hsb;
  };
  // On the HSB page the packed value is edited and the colour follows from it, so an empty
  // brightness keeps saturation 100 although the colour is black. On the RGB page the packed value
  // is recomputed from the colour, so an empty red leaves 0.
  const Case cases[] = {
      {"red 300", cb::kRgbPage, 0, L"300", 0x000000, 0x0000FF, MakePackedHsb(0, 100, 100)},
      {"empty red", cb::kRgbPage, 0, L"", 0x0000FF, 0x000000, 0},
      {"alpha byte", cb::kRgbPage, 3, L"128", 0x0000FF, 0x800000FF, MakePackedHsb(0, 100, 100, 128)},
      // Hue 999 stores 360, which the colour model reads as red.
      {"hue 999", cb::kHsbPage, 0, L"999", 0xFF0000, 0x0000FF, MakePackedHsb(360, 100, 100)},
      {"brightness 150", cb::kHsbPage, 2, L"150", 0x000080, 0x0000FF, MakePackedHsb(0, 100, 100)},
      {"empty brightness", cb::kHsbPage, 2, L"", 0x0000FF, 0x000000, MakePackedHsb(0, 100, 0)},
      // Alpha goes into the HSB only; the COLORREF has none.
      {"HSB alpha", cb::kHsbPage, 3, L"300", 0x0000FF, 0x0000FF, MakePackedHsb(0, 100, 100, 255)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rig = FieldRig{};
    rig.state.Mode = c.page;
    rig.state.LastComponent = 3;
    rig.state.CurrentColor = c.startColor;
    rig.state.CurrentHsb = cb::RgbToHsb(c.startColor);
    EXPECT_TRUE(rig.TypeComponent(c.index, c.typed));
    EXPECT_EQ(rig.state.CurrentColor, c.colour);
    EXPECT_EQ(rig.state.CurrentHsb, c.hsb);
    EXPECT_EQ(rig.Component(c.index), c.typed);
    // count() looks without inserting, whereas operator[] would create the entry.
    EXPECT_EQ(rig.writes.count({ColorField::Component, c.index}), 0u);
    EXPECT_EQ((rig.writes[{ColorField::Hex, 0}]), 1);
    EXPECT_EQ(rig.reenteredAccepted, 0);
  }
}

TEST_F(ColorFields, HsbComponentClearsTheSystemBit) {
  rig.state.Mode = cb::kHsbPage;
  rig.state.CurrentHsb = 0x80000F;
  rig.state.CurrentColor = kFakeButtonFace;
  // Only the saturation is typed. With the flag gone, the former index 15 counts as an ordinary
  // brightness of 15.
  rig.TypeComponent(1, L"50");
  EXPECT_EQ(rig.state.CurrentHsb, MakePackedHsb(0, 50, 15));
  EXPECT_EQ(rig.state.CurrentColor, cb::HsbToRgb(MakePackedHsb(0, 50, 15)));
}

TEST_F(ColorFields, SkipCodesLeaveOutTheNamedFields) {
  struct Case {
    int skip;
    int hexWrites[4];
    bool components;
  };
  // Code 0 writes everything, 1 leaves out the hex group, 2 the component group, and 3 to 6 one
  // hex field, whose index is the code minus 3.
  const Case cases[] = {
      {0, {1, 1, 1, 1}, true}, {1, {0, 0, 0, 0}, true}, {2, {1, 1, 1, 1}, false}, {3, {0, 1, 1, 1}, true},
      {4, {1, 0, 1, 1}, true}, {5, {1, 1, 0, 1}, true}, {6, {1, 1, 1, 0}, true},
  };
  for (int page : {cb::kRgbPage, cb::kHsbPage}) {
    for (const Case& c : cases) {
      SCOPED_TRACE("page " + std::to_string(page) + " skip " + std::to_string(c.skip));
      rig = FieldRig{};
      rig.state.Mode = page;
      cb::RefreshColorFields(rig.state, c.skip, rig.Writer());
      for (int i = 0; i < 4; ++i) EXPECT_EQ((rig.writes[{ColorField::Hex, i}]), c.hexWrites[i]) << "hex " << i;
      // Without alpha the RGB page writes three components, the HSB page always four.
      const int expected = c.components ? (page == cb::kRgbPage ? 3 : 4) : 0;
      int components = 0;
      for (int i = 0; i < 4; ++i) components += rig.writes[{ColorField::Component, i}];
      EXPECT_EQ(components, expected);
      EXPECT_EQ(rig.reenteredAccepted, 0);
    }
  }
}

TEST_F(ColorFields, HandlersDoNothingWhileTheDialogWritesItsFields) {
  rig.state.FieldsUpdating = true;
  rig.state.CurrentColor = 0x123456;
  EXPECT_FALSE(rig.TypeHex(0, L"FF"));
  EXPECT_FALSE(rig.TypeComponent(0, L"1"));
  EXPECT_FALSE(cb::HexFieldChanged(rig.state, 4, L"FF", rig.Writer()));
  EXPECT_EQ(rig.state.CurrentColor, 0x123456u);
  EXPECT_TRUE(rig.writes.empty());
}

TEST_F(ColorFields, HexFieldWidths) {
  cb::ColorDialogState state;
  state.CurrentHsb = cb::kNoColor;
  state.CurrentColor = cb::kNoColor;
  // A high byte that is not zero makes field 0 eight digits wide, otherwise it has six. The ARGB
  // field is padded to eight even when its alpha is zero.
  EXPECT_EQ(cb::HexFieldText(state, 0), L"FFFFFFFF");
  EXPECT_EQ(cb::HexFieldText(state, 1), L"FFFFFFFF");
  state.CurrentColor = 0x000001;
  EXPECT_EQ(cb::HexFieldText(state, 0), L"000001");
  EXPECT_EQ(cb::HexFieldText(state, 3), L"00010000");
}

}  // namespace
