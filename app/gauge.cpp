/*
 * Draws the progress bar and keeps its two numbers: the setters clamp what they store, then
 * repaint at once, so a change shows even while a handler keeps the event loop waiting.
 */
#include "app/gauge.h"

#include <QPainter>
#include <algorithm>

namespace ordivax {

TGauge::TGauge(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
}

// A negative maximum becomes 0, which also pulls the progress down to 0.
void TGauge::SetMaxValue(std::int32_t nMaximo) {
  fnMaximo = std::max(nMaximo, 0);
  fnProgresso = std::min(fnProgresso, fnMaximo);
  repaint();
}

void TGauge::SetProgress(std::int32_t nProgresso) {
  fnProgresso = std::clamp(nProgresso, 0, fnMaximo);
  repaint();
}

int TGauge::Percentual() const {
  if (fnMaximo <= 0) {
    return 0;
  }
  // Widened to 64 bits so the product cannot overflow; the division truncates, so 2 of 3 gives 66.
  return static_cast<int>(static_cast<std::int64_t>(fnProgresso) * 100 / fnMaximo);
}

void TGauge::paintEvent(QPaintEvent* /*evento*/) {
  QPainter p(this);
  // drawRect with a thin pen reaches one pixel past the width and height, hence the smaller
  // rectangle.
  const QRect r = rect().adjusted(0, 0, -1, -1);
  p.fillRect(r, palette().base());
  const int nLargura =
      fnMaximo > 0 ? static_cast<int>(static_cast<std::int64_t>(r.width()) * fnProgresso / fnMaximo)
                   : 0;
  p.fillRect(QRect(r.left(), r.top(), nLargura, r.height()), palette().highlight());
  p.setPen(palette().color(QPalette::Mid));
  p.drawRect(r);
  const QString sTexto = QString::number(Percentual()) + QStringLiteral("%");
  // The text reads in the highlight's text colour over the filled part, in the normal one
  // elsewhere.
  p.setPen(palette().color(QPalette::Text));
  p.drawText(r, Qt::AlignCenter, sTexto);
  p.setClipRect(QRect(r.left(), r.top(), nLargura, r.height()));
  p.setPen(palette().color(QPalette::HighlightedText));
  p.drawText(r, Qt::AlignCenter, sTexto);
}

}  // namespace ordivax
