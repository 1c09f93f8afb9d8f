// The progress gauge on Qt: draws the shared gauge model as a filled bar with "NN%" over it.
#pragma once

#include <QWidget>
#include <cstdint>

#include "app/formulario.h"

namespace ordivax {

class TGauge : public QWidget {
  Q_OBJECT

 public:
  explicit TGauge(QWidget* parent = nullptr);

  std::int32_t MaxValue() const { return fModelo.MaxValue(); }
  std::int32_t Progress() const { return fModelo.Progress(); }
  // A progress above the new maximum is lowered to it.
  void SetMaxValue(std::int32_t nMaximo);
  // Kept within 0 and the maximum; the bar is redrawn at once.
  void SetProgress(std::int32_t nProgresso);
  int Percentual() const { return fModelo.Percentual(); }

 protected:
  void paintEvent(QPaintEvent* evento) override;

 private:
  TModeloGauge fModelo;
};

}  // namespace ordivax
