// What the pad model needs of the window it lives in: text measuring in the
// pad font, the two scroll bars, the key state, the clipboard, sounds, the
// status cell, the argument prompt and the main window's commands. The main
// window implements PadHost over Picture1, HScroll1, VScroll1 and Form1;
// tests use a fixed measurer and recorders. Every method runs on the thread
// that calls the model (the GUI thread).
#pragma once

#include <string>
#include <string_view>

#include "calculator/core/calculator_state.h"
#include "calculator/core/main_commands.h"

namespace cb {

// A stand-alone scroll bar as the pad drives it. SetValue bounds the value to
// minimum .. maximum itself, as the framework's scroll bar does.
class PadScrollBar {
 public:
  virtual ~PadScrollBar() = default;
  virtual int GetValue() const = 0;
  virtual void SetValue(int value) = 0;
  virtual int GetMin() const = 0;
  virtual int GetMax() const = 0;
  virtual void SetMax(int maximum) = 0;
  virtual void SetLargeChange(int step) = 0;
  virtual void SetPageSize(int size) = 0;
};

// A scroll bar held in memory: the model's own in tests, and a record of what
// the window's bars should show.
class MemoryScrollBar final : public PadScrollBar {
 public:
  explicit MemoryScrollBar(int minimum = 0, int maximum = 1) : min_(minimum), max_(maximum), value_(minimum) {}
  int GetValue() const override { return value_; }
  void SetValue(int value) override { value_ = value < min_ ? min_ : (value > max_ ? max_ : value); }
  int GetMin() const override { return min_; }
  int GetMax() const override { return max_; }
  void SetMax(int maximum) override { max_ = maximum < min_ ? min_ : maximum; }
  void SetLargeChange(int step) override { largeChange_ = step; }
  void SetPageSize(int size) override { pageSize_ = size; }
  int LargeChange() const { return largeChange_; }
  int PageSize() const { return pageSize_; }

 private:
  int min_;
  int max_;
  int value_;
  int largeChange_ = 0;
  int pageSize_ = 0;
};

class PadHost {
 public:
  virtual ~PadHost() = default;

  // Measuring in the pad font: a text's width and height in pixels.
  virtual int TextWidth(std::wstring_view text) = 0;
  virtual int TextHeight(std::wstring_view text) = 0;

  // Sizes in pixels: Form1's client area and Picture1's size; 96-DPI units to pixels.
  virtual int ClientWidth() = 0;
  virtual int ClientHeight() = 0;
  virtual int PadWidth() = 0;
  virtual int PadHeight() = 0;
  virtual double ScaleX(double units) { return units; }
  virtual double ScaleY(double units) { return units; }

  virtual PadScrollBar& VScroll() = 0;  // minimum 1
  virtual PadScrollBar& HScroll() = 0;  // minimum 0

  // Ctrl or Shift held now (either left or right key), and Ctrl as the
  // message queue saw it (for the copy of a result into the next line).
  virtual bool IsCtrlDown() { return false; }
  virtual bool IsShiftDown() { return false; }
  virtual bool IsCtrlHeld() { return IsCtrlDown(); }

  // Posts one of the PadCommand ids to the main window.
  virtual void PostCommand(int) {}

  // The argument prompt: shows Form2 below the caret with `request` (the
  // upper-cased function name, "," and the argument count) as Form1's Tag,
  // and returns Picture1's Tag when it closes: "(" + arguments + ")", or
  // empty when the user cancelled.
  virtual std::wstring AskArguments(const std::wstring&) { return {}; }

  // Clipboard: a result as 8-bit text (code page 936), the pad's own copies
  // as UTF-16 text. GetClipboardText gives empty when there is none.
  virtual void SetClipboardAnsiText(const std::string&) {}
  // Returns false when the clipboard did not take the text.
  virtual bool SetClipboardText(const std::wstring&) { return false; }
  virtual std::wstring GetClipboardText() { return {}; }

  // Sounds: a WAV file of the sound folder, played asynchronously; a result
  // spoken on a worker thread (`isNumber`: the engine's kind, since only a
  // number is read out); the beep of a full line.
  virtual void PlaySoundFile(const std::string&) {}
  virtual void SpeakResult(const std::string& /*text*/, bool /*isNumber*/) {}
  virtual void Beep() {}

  // The status cell: rebuilt from the document after keys, clicks and edits;
  // set to a given text by the empty-line count.
  virtual void UpdateStatusText(const PadDocument&) {}
  virtual void SetStatusText(const std::wstring&) {}

  // The view: repaint Picture1; create, place and show the system caret;
  // the wait cursor and the disabled main window around an evaluation;
  // focus; the scroll bars' visibility on hover; the popup menu; the edge
  // handling of a mouse move; the on-screen keyboard's placement.
  virtual void Repaint() {}
  virtual void ShowCaret(int /*x*/, int /*y*/, int /*width*/, int /*height*/) {}
  virtual void SetBusy(bool) {}
  virtual void FocusPad() {}
  virtual void ShowScrollBars(bool /*vertical*/, bool /*horizontal*/) {}
  virtual void ShowContextMenu() {}
  virtual void ShowFromScreenEdge() {}
  virtual void PlaceKeyboard() {}
};

}  // namespace cb
