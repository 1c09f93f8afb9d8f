/*
 * Handles only the Qt side of the gauge: the setters hand the value to fModelo and repaint at
 * once, without waiting for the event loop, and painting asks the model for the fill width and the
 * caption.
 */
#include "app/qt/gauge.h"

#include <QPainter>

namespace ordivax {

TGauge::TGauge(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::NoFocus);
}

void TGauge::SetMaxValue(std::int32_t nMaximo) {
  fModelo.SetMaxValue(nMaximo);
  repaint();
}

void TGauge::SetProgress(std::int32_t nProgresso) {
  fModelo.SetProgress(nProgresso);
  repaint();
}

void TGauge::paintEvent(QPaintEvent* /*evento*/) {
  QPainter p(this);
  // One pixel less each way keeps the right and bottom border lines inside the widget.
  const QRect r = rect().adjusted(0, 0, -1, -1);
  p.fillRect(r, palette().base());
  const int nLargura = fModelo.LarguraPreenchida(r.width());
  p.fillRect(QRect(r.left(), r.top(), nLargura, r.height()), palette().highlight());
  p.setPen(palette().color(QPalette::Mid));
  p.drawRect(r);
  const QString sTexto = QString::fromStdString(fModelo.Texto());
  // The text reads in the highlight's text colour over the filled part, in the normal one
  // elsewhere.
  p.setPen(palette().color(QPalette::Text));
  p.drawText(r, Qt::AlignCenter, sTexto);
  // The clip limits the second pass, so a digit crossing the bar's end changes colour midway.
  p.setClipRect(QRect(r.left(), r.top(), nLargura, r.height()));
  p.setPen(palette().color(QPalette::HighlightedText));
  p.drawText(r, Qt::AlignCenter, sTexto);
}

}  // namespace ordivax
