#pragma once
// What the fiscal sales console needs of the fiscal printer: the cancellation
// of a sale's coupon. The printer's issuing fills it (GerarECF::Cancelar, which
// refuses unless the coupon is the printer's last document); tests install a
// recording one.

#include <QString>

class TCancelamentoECF {
 public:
  virtual ~TCancelamentoECF() = default;
  // True when the printer cancelled the sale's coupon; false with the reason in
  // `mensagem`. The sale's own status is the caller's.
  virtual bool Cancelar(int id_venda, int id_empresa, QString& mensagem) = 0;
};

// The one in use: the installed one, else the station's printer through
// GerarECF. Returns the previous installed one (nullptr: back to the printer).
TCancelamentoECF* DefineCancelamentoECF(TCancelamentoECF* cancelamento);
TCancelamentoECF& CancelamentoECF();
