// Every key of section "设置" changed from its default, as a user would edit
// "zir.ini" by hand, and the state fields those values must give. Shared by
// the in-memory load tests and the real-file tests under Wine.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "calculator/core/calculator_state.h"
#include "common/core/code_page.h"

namespace cb::test {

inline const std::vector<std::pair<std::wstring, std::wstring>>& HandEditedSettings() {
  static const std::vector<std::pair<std::wstring, std::wstring>> keys = {
      {L"复制", L"-1"},     {L"关闭时保存", L"0"},  {L"每千", L"-1"},    {L"每万", L"-1"},       {L"小数点", L"8"},
      {L"替换", L"0"},      {L"笔记本模式", L"-1"}, {L"到剪贴板", L"0"}, {L"用空格替换", L"-1"}, {L"语音", L"0"},
      {L"键音", L"没声"},   {L"透明度", L"30"},     {L"自动透明", L"0"}, {L"边缘", L"7"},        {L"键盘位置", L"3"},
      {L"滚动条Y", L"20"},  {L"滚动条X", L"4"},     {L"光标x", L"6"},    {L"光标y", L"25"},      {L"字体名", L"黑体"},
      {L"字体尺寸", L"20"}, {L"行号", L"0"},
  };
  return keys;
}

inline void ExpectHandEditedSettings(const CalculatorState& s) {
  EXPECT_EQ(s.CopyResult, -1);
  EXPECT_EQ(s.SaveOnClose, 0);
  EXPECT_EQ(s.GroupThousands, -1);
  EXPECT_EQ(s.GroupTenThousands, -1);
  EXPECT_EQ(s.DecimalPlaces, 8);
  EXPECT_EQ(s.ReplaceOperators, 0);
  EXPECT_EQ(s.NotebookMode, -1);
  EXPECT_EQ(s.ResultToClipboard, 0);
  EXPECT_EQ(s.GroupWithBlanks, -1);
  EXPECT_EQ(s.SpeakResults, 0);
  EXPECT_EQ(s.KeySound, WideToAnsiString(L"没声"));
  EXPECT_EQ(s.WindowTransparency, 30);
  EXPECT_EQ(s.EdgeAutoHide, 0);
  EXPECT_EQ(s.PadMargin, 7);
  EXPECT_EQ(s.KeyboardPosition, 3);
  EXPECT_EQ(s.Document.FirstLine, 20);
  EXPECT_EQ(s.Document.ScrollX, 4);
  EXPECT_EQ(s.Document.CaretColumn, 6);
  EXPECT_EQ(s.Document.CaretLine, 25);
  EXPECT_EQ(s.FontName, WideToAnsiString(L"黑体"));
  EXPECT_EQ(s.FontSize, 20);
  EXPECT_EQ(s.ShowLineNumbers, 0);
}

}  // namespace cb::test
