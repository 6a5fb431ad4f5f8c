// Standard windowed controls: thin classes over the Win32
// EDIT, BUTTON (push, check, radio), LISTBOX, COMBOBOX and STATIC (picture)
// controls. Each is a Control (position, size, font, colours, tooltip...).
// Without a window every operation does nothing and returns 0 or "".
//
// Button.SetPicture destroys the icon it made for the previous
// picture once the button no longer shows it, never an icon it did not make,
// and destroys a new icon that the button refused.
#pragma once

#include <windows.h>

#include <string>

#include "framework/control.h"

namespace cb {

class TextBox : public Control {
 public:
  std::wstring GetText() const;
  void SetText(const std::wstring& text);
  int GetTextLength() const;
  int GetLineCount() const;
  // Line `line` from 0; "" for an empty line, a line past the end or no window.
  std::wstring GetLine(int line) const;
  int GetMaxLength() const;
  void SetMaxLength(int length);
  std::wstring GetPasswordChar() const;
  void SetPasswordChar(const std::wstring& text);
  void Clear();
  void Copy();
  void Cut();
  void Paste();
  void ReplaceSelection(const std::wstring& text);
  void Scroll(int action);
  bool GetModified() const;
  void SetModified(bool modified);
  int GetLeftMargin() const;
  void SetLeftMargin(int pixels);
  int GetRightMargin() const;
  void SetRightMargin(int pixels);
  int GetSelStart() const;
  int GetSelEnd() const;
  void SetSelStart(int start);
  void SetSelEnd(int end);
  void SetSel(int start, int end);
  bool GetReadOnly() const;
  void SetReadOnly(bool readOnly);
};

class Button : public Control {
 public:
  ~Button();
  std::wstring GetCaption() const;
  void SetCaption(const std::wstring& caption);
  void Click();
  // "ICON_..."/"AAAAA_APPICON" at the default icon size, other names decoded
  // from RT_RCDATA; an empty spec clears the picture.
  void SetPicture(const std::string& spec);

 private:
  HICON ownIcon_ = nullptr;  // the icon the last SetPicture made
};

class ListBox : public Control {
 public:
  void Clear();
  // The item data is set only when not 0; returns the new index.
  int AddItem(const std::wstring& text, LPARAM data = 0);
  int InsertItem(int index, const std::wstring& text);
  std::wstring GetItemText(int index) const;
  // Keeps the item data and the selection.
  void SetItemText(int index, const std::wstring& text);
  int GetCount() const;
  int GetListIndex() const;
  void SetListIndex(int index);
  LPARAM GetItemData(int index) const;
  void SetItemData(int index, LPARAM data);
  int GetTopIndex() const;
  void SetTopIndex(int index);
  int FindItem(int after, const std::wstring& text) const;
  int FindItemExact(int after, const std::wstring& text) const;
  int FindItemData(int after, LPARAM data) const;
  bool GetRedraw() const { return redraw_ != 0; }
  void SetRedraw(bool redraw);
  int GetItemHeight() const;
  void SetItemHeight(int height);
  void RemoveItem(int index);
  // The selected item's text; "" when nothing is selected.
  std::wstring GetText() const;

 private:
  std::uint8_t redraw_ = 1;
};

class ComboBox : public Control {
 public:
  std::wstring GetText() const;
  void SetText(const std::wstring& text);
  void Clear();
  int AddItem(const std::wstring& text, LPARAM data = 0);
  int InsertItem(int index, const std::wstring& text);
  int GetMaxLength() const { return maxLength_; }
  void SetMaxLength(int length);
  std::wstring GetItemText(int index) const;
  void SetItemText(int index, const std::wstring& text);
  int GetCount() const;
  int GetListIndex() const;
  void SetListIndex(int index);
  LPARAM GetItemData(int index) const;
  void SetItemData(int index, LPARAM data);
  int GetTopIndex() const;
  int FindItem(int after, const std::wstring& text) const;
  int FindItemExact(int after, const std::wstring& text) const;
  int FindItemData(int after, LPARAM data) const;
  // The combo box keeps no redraw flag: always false (nothing depends on it).
  bool GetRedraw() const { return false; }
  void SetRedraw(bool redraw);
  int GetItemHeight() const;
  void SetItemHeight(int height);
  int GetEditHeight() const;
  void SetEditHeight(int height);
  void RemoveItem(int index);

 private:
  int maxLength_ = 0;
};

// Check box and option button: the same operations.
class CheckBox : public Control {
 public:
  std::wstring GetCaption() const;
  void SetCaption(const std::wstring& caption);
  bool GetValue() const;  // true only for BST_CHECKED
  void SetValue(bool checked);
  int GetPushLike() const;
  void SetPushLike(int value);  // 0 clears, 1 sets, anything else nothing
  int GetLeftText() const;
  void SetLeftText(int value);
  bool GetMultiLine() const;
  void SetMultiLine(bool multiLine);
  // 3 x vertical + horizontal (0-8); other codes change nothing.
  int GetAlignment() const;
  void SetAlignment(int code);

 private:
  bool Style(LONG bit) const;
  void SetStyle(LONG bit, bool on);
};

class OptionButton : public CheckBox {};

class Picture : public Control {
 public:
  HICON GetIcon() const;
  void SetIcon(HICON icon);  // posted
  HBITMAP GetImage() const;
  void SetImage(HBITMAP bitmap);  // posted
  void ClearIcon();
  void ClearImage();
};

}  // namespace cb
