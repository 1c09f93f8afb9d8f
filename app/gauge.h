// A horizontal bar gauge: the completed share as a filled bar and as a whole percentage
// followed by "%" (0 % while the maximum is 0). The position is kept within 0 and the maximum.
#pragma once

#include <QWidget>
#include <cstdint>

namespace ordivax {

class TGauge : public QWidget {
  Q_OBJECT

 public:
  explicit TGauge(QWidget* parent = nullptr);

  std::int32_t MaxValue() const { return fnMaximo; }
  std::int32_t Progress() const { return fnProgresso; }
  // A progress above the new maximum is lowered to it.
  void SetMaxValue(std::int32_t nMaximo);
  // Kept within 0 and the maximum; the bar is redrawn at once.
  void SetProgress(std::int32_t nProgresso);
  // The whole percentage shown in the bar.
  int Percentual() const;

 protected:
  void paintEvent(QPaintEvent* evento) override;

 private:
  std::int32_t fnMaximo = 100;
  std::int32_t fnProgresso = 0;
};

}  // namespace ordivax
