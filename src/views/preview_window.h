#pragma once
// Tpreview: the sheet preview. It shows a landscape sheet as the printer will print it, drawn by
// the function it is given in hundredths of a millimetre with the y axis pointing up, and offers
// "zurück" and "drucken".
#include <QDialog>
#include <QStyle>
#include <functional>

#include "views/preview_sheet.h"

class QPrinter;
class QToolBar;
class QToolButton;

class Tpreview : public QDialog {
  Q_OBJECT
 public:
  // `draw` draws the sheet (with sign -1 here); `print` prints it, run after "drucken" closed the
  // window. The window takes the size of `mainWindow`'s client area; `printer` (default: the
  // program's printer) gives the page.
  Tpreview(SheetDrawing draw, std::function<void()> print, QWidget* mainWindow, QPrinter* printer = nullptr);

  QWidget* PageArea() const { return page_; }
  QSize Sheet() const { return sheet_; }
  QToolBar* ToolBar1 = nullptr;
  QToolButton* ToolButton1 = nullptr;  // "zurück"
  QToolButton* ToolButton2 = nullptr;  // "drucken"

  // A further button of the tool bar, below the others, in their style.
  QToolButton* AddButton(const char* name, const QString& text, QStyle::StandardPixmap icon);

  // What activation does: size and place the window and fit the page area.
  void Activate();
  // Paints the page: the mapping, the white sheet, the drawing.
  void PaintPage(QPainter& canvas);

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void FitPage();

  SheetDrawing draw_;
  std::function<void()> print_;
  QWidget* mainWindow_;
  QPrinter* printer_;
  QWidget* page_ = nullptr;
  QSize sheet_;
};
