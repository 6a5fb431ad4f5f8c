// The calculator's module state: the pad document, every option
// of the settings file "zir.ini" with its key and default, the user formulas,
// the scheme palette, and the shared values IniPath, FunctionNameList and
// SeparatorSet. Window-free: no windows.h, nothing here touches a file.
//
// Texts: the pad's lines are wide texts (UTF-16 on Windows, UTF-32 natively,
// as everywhere in the project); FontName, KeySound and the formulas are
// 8-bit texts in code page 936; settings keys and defaults are wide, as the
// ini layer takes them.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calculator/core/user_formula_table.h"

namespace cb {

inline constexpr int kPadLineCount = 1000;
// The longest line a paste or a loaded file may make: 1000 such lines stay
// near 200 MB in UTF-16, which a 32-bit process can hold beside its undo.
inline constexpr std::size_t kMaxPadLineLength = 100000;

// The 1000 lines of the pad's document (index 0 is line 1), read like an
// array. Every way to change them (the non-const index, iterators and
// Change) marks the lines it reaches as changed, so that the undo ring can
// tell the lines a keystroke changed from the others without comparing the
// document: a keystroke then costs its line, not the document. So a line's
// reference is taken after PushUndo, never kept across it: a write through
// one taken before would go unmarked.
class PadLines {
 public:
  using value_type = std::wstring;
  using iterator = std::wstring*;
  using const_iterator = const std::wstring*;

  std::wstring& operator[](std::size_t i) {
    sync_.changed.set(i);
    return lines_[i];
  }
  const std::wstring& operator[](std::size_t i) const { return lines_[i]; }
  iterator begin() { return Change(0, lines_.size()).data(); }
  iterator end() { return begin() + lines_.size(); }
  const_iterator begin() const { return lines_.data(); }
  const_iterator end() const { return lines_.data() + lines_.size(); }
  static constexpr std::size_t size() { return kPadLineCount; }
  friend bool operator==(const PadLines& a, const PadLines& b) { return a.lines_ == b.lines_; }

  // Lines `first` to `first + count - 1` (indexes), to be changed.
  std::span<std::wstring> Change(std::size_t first, std::size_t count) {
    for (std::size_t i = first; i < first + count; ++i) sync_.changed.set(i);
    return std::span<std::wstring>(lines_).subspan(first, count);
  }

  // For the undo ring: the snapshot these lines were last stored as or
  // restored from (0 when none), and whether line index i may have changed
  // since. Const: what the ring learns about a document it stores is no change
  // of the document.
  std::uint64_t SyncedSnapshot() const { return sync_.snapshot; }
  bool MayHaveChanged(std::size_t i) const { return sync_.changed.test(i); }
  void MarkSynced(std::uint64_t snapshot) const {
    sync_.snapshot = snapshot;
    sync_.changed.reset();
  }

 private:
  // A copy has the same lines, so the same relation to the snapshot; what a
  // move leaves behind has not.
  struct Sync {
    std::uint64_t snapshot = 0;
    std::bitset<kPadLineCount> changed;
    Sync() = default;
    Sync(const Sync&) = default;
    Sync& operator=(const Sync&) = default;
    Sync(Sync&& other) noexcept : snapshot(std::exchange(other.snapshot, 0)), changed(other.changed) {}
    Sync& operator=(Sync&& other) noexcept {
      snapshot = std::exchange(other.snapshot, 0);
      changed = other.changed;
      return *this;
    }
  };
  std::array<std::wstring, kPadLineCount> lines_;
  mutable Sync sync_;
};

// The pad's document, also the element of the undo ring.
// Positions are (line, column) from 1; the selection runs from start up to,
// not including, end; all four selection fields 0 = no selection.
struct PadDocument {
  PadLines Lines;                // Lines[0] is line 1
  std::int32_t ScrollX = 0;      // horizontal scroll in units of 5 pixels
  std::int32_t FirstLine = 0;    // line painted at the top, from 1
  std::int32_t CaretColumn = 0;  // caret stands before this character; may pass the line's end
  std::int32_t CaretLine = 0;    // 1 to 1000
  std::int32_t SelStartColumn = 0;
  std::int32_t SelStartLine = 0;
  std::int32_t SelEndColumn = 0;
  std::int32_t SelEndLine = 0;
  // What the document file held after line 1000's line break, kept to be
  // written back unchanged; null when nothing.
  std::shared_ptr<const std::wstring> Rest;

  // Line n (1 to 1000); n outside that range is clamped, never out of bounds.
  std::wstring& Line(int n) { return Lines[static_cast<std::size_t>(ClampLine(n) - 1)]; }
  const std::wstring& Line(int n) const { return Lines[static_cast<std::size_t>(ClampLine(n) - 1)]; }
  static int ClampLine(int n) { return n < 1 ? 1 : (n > kPadLineCount ? kPadLineCount : n); }

  // Any of the four selection fields non-zero (copy, cut, status text, Shift start).
  bool HasAnySelectionField() const {
    return SelStartColumn != 0 || SelStartLine != 0 || SelEndColumn != 0 || SelEndLine != 0;
  }
  // The test that deleting uses: start column and start line both above 0.
  bool HasDeletableSelection() const { return SelStartColumn > 0 && SelStartLine > 0; }
  void ClearSelection() { SelStartColumn = SelStartLine = SelEndColumn = SelEndLine = 0; }
};

// The twelve colours derived from the colour scheme in use, index order 0 to 11.
enum SchemePaletteIndex : int {
  kPadBackColor = 0,
  kCaptionActiveColor = 1,
  kCaptionInactiveColor = 2,
  kCurrentLineColor = 3,
  kPadTextColor = 4,
  kSelectionBackColor = 5,
  kSelectionTextColor = 6,
  kResultColor = 7,
  kOperatorColor = 8,
  kNameColor = 9,
  kLineNumberTextColor = 10,
  kLineNumberBackColor = 11,
};

// The one calculator state, fields in declared order. Created empty (every
// number 0, every text empty); the defaults come from the settings reads at
// start-up (SettingKeys below lists keys and defaults).
struct CalculatorState {
  PadDocument Document;
  std::int32_t DecimalPlaces = 0;                 // 小数点, "24"
  std::int32_t GroupThousands = 0;                // 每千, "0"
  std::int32_t GroupTenThousands = 0;             // 每万, "0"
  std::int32_t CopyResult = 0;                    // 复制, "0"
  std::int32_t SaveOnClose = 0;                   // 关闭时保存, "-1"
  std::string FontName;                           // 字体名, "宋体" (code page 936)
  std::int32_t FontSize = 0;                      // 字体尺寸, "12"
  std::int32_t ReplaceOperators = 0;              // 替换, "-1"
  ::cb::UserFormulaTable UserFormulaTable;        // section "公式" (the field is named like its type)
  std::string KeySound;                           // 键音, "键音01.WAV"; "没声" = none (code page 936)
  std::int32_t SpeakResults = 0;                  // 语音, "-1"
  std::int32_t EdgeAutoHide = 0;                  // 自动透明, "1" (non-zero = on)
  std::int32_t NotebookMode = 0;                  // 笔记本模式, "0"
  std::int32_t ResultToClipboard = 0;             // 到剪贴板, "-1"
  std::int32_t GroupWithBlanks = 0;               // 用空格替换, "0"
  std::int32_t WindowTransparency = 0;            // 透明度, "0"
  std::array<std::uint32_t, 12> SchemePalette{};  // no key: derived from the scheme in use
  std::int32_t PadMargin = 0;                     // 边缘, PadMarginDefaultText(ppi), read by PadMarginToInt
  std::int32_t KeyboardPosition = 0;              // 键盘位置, "0": 0 right, 1 left, 2 below, 3 at the caret
  std::int32_t ShowLineNumbers = 0;               // 行号, "-1"
  std::int32_t EdgeHideState = 0;                 // no key: 0 shown, 1 left, 2 right, 3 top edge
};

// Sections and keys of "zir.ini".
namespace setting_keys {
inline constexpr const wchar_t* kSection = L"设置";
inline constexpr const wchar_t* kFormulaSection = L"公式";
inline constexpr const wchar_t* kFormulaCount = L"数量";
inline constexpr const wchar_t* kDecimalPlaces = L"小数点";
inline constexpr const wchar_t* kGroupThousands = L"每千";
inline constexpr const wchar_t* kGroupTenThousands = L"每万";
inline constexpr const wchar_t* kCopyResult = L"复制";
inline constexpr const wchar_t* kSaveOnClose = L"关闭时保存";
inline constexpr const wchar_t* kFontName = L"字体名";
inline constexpr const wchar_t* kFontSize = L"字体尺寸";
inline constexpr const wchar_t* kReplaceOperators = L"替换";
inline constexpr const wchar_t* kKeySound = L"键音";
inline constexpr const wchar_t* kSpeakResults = L"语音";
inline constexpr const wchar_t* kEdgeAutoHide = L"自动透明";
inline constexpr const wchar_t* kNotebookMode = L"笔记本模式";
inline constexpr const wchar_t* kResultToClipboard = L"到剪贴板";
inline constexpr const wchar_t* kGroupWithBlanks = L"用空格替换";
inline constexpr const wchar_t* kWindowTransparency = L"透明度";
inline constexpr const wchar_t* kPadMargin = L"边缘";
inline constexpr const wchar_t* kKeyboardPosition = L"键盘位置";
inline constexpr const wchar_t* kShowLineNumbers = L"行号";
inline constexpr const wchar_t* kFirstLine = L"滚动条Y";
inline constexpr const wchar_t* kScrollX = L"滚动条X";
inline constexpr const wchar_t* kCaretColumn = L"光标x";
inline constexpr const wchar_t* kCaretLine = L"光标y";
inline constexpr const wchar_t* kMinimiseHint = L"最小化提示";  // read and written only by the minimise handler
}  // namespace setting_keys

// One integer or text key of section "设置": the field it fills, its key and
// the text a read of a missing key yields. Exactly one of the three member
// pointers is set. 边缘 has no fixed default (PadMarginDefaultText).
struct SettingKey {
  const wchar_t* Key;
  const wchar_t* Default;  // nullptr for 边缘
  std::int32_t CalculatorState::*IntField;
  std::string CalculatorState::*TextField;
  std::int32_t PadDocument::*DocumentField;
};

// The keys in the order the start-up load reads them, followed by 字体名,
// 字体尺寸 and 行号, which the main window's creation reads.
const std::vector<SettingKey>& SettingKeys();

// The program's integer rule for settings: leading blanks skipped;
// "&H", "&O", "&B" (either case) read in base 16, 8, 2; "0x" reads 0; else the
// longest decimal beginning (sign, digits, point, fraction, exponent with "e"
// or "d"), rounded half to even; no number gives 0. Saturates at the int32
// bounds instead of overflowing.
std::int32_t SettingToInt(std::wstring_view text);

// The default text of 边缘: the single-precision value 3 × (ppi ÷ 96) with at
// most 7 significant digits, no trailing "." ("3" at 96, "3.75" at 120, "4.5" at 144).
std::wstring PadMarginDefaultText(int pixelsPerInch);

// Reads one value of the settings file (the reader returns `defaultText` for
// a missing key); writes one value (an empty value deletes the key).
using SettingsReader =
    std::function<std::wstring(std::wstring_view section, std::wstring_view key, std::wstring_view defaultText)>;
using SettingsWriter = std::function<void(std::wstring_view section, std::wstring_view key, std::wstring_view value)>;

// Reads the value of 边缘 as an integer: its integer part (the default "3.75"
// at 120 pixels per inch gives 3), where the general rule would round.
std::int32_t PadMarginToInt(std::wstring_view text);

// FunctionNameList, the names the pad paints as function names: element 0
// empty, then the 26 built-in names BYF ... SIN, then the upper-cased name of
// every entry that has a '|', in table order (an entry beginning with '|'
// adds an empty name, a name holding "," adds its pieces; duplicates stay).
std::vector<std::string> BuildFunctionNameList(const UserFormulaTable& table);

// The 26 built-in names in FunctionNameList order.
const std::array<std::string_view, 26>& BuiltinFunctionNames();

// SeparatorSet's 30 characters: ”“。、点＾÷\／除×＊乘_减－＋加}]{[()+-*/= and a blank.
inline constexpr std::wstring_view kSeparatorCharacters =
    L"\u201D\u201C\u3002\u3001\u70B9\uFF3E\u00F7\\\uFF0F\u9664\u00D7\uFF0A\u4E58_\u51CF\uFF0D\uFF0B\u52A0}]{[()+-*/= ";

// IniPath: the program folder (with its trailing separator) + "zir.ini", 8-bit.
std::string MakeIniPath(std::string_view programFolder);

// The process's one instance of each: globals that the main window, the tool
// windows and the colour-scheme window share. They start
// empty; tests build their own CalculatorState instead of using these.
extern CalculatorState TheCalculatorState;
extern std::string IniPath;
extern std::vector<std::string> FunctionNameList;
extern std::wstring SeparatorSet;

}  // namespace cb
