#include "uCancelamentoECF.h"

#include <exception>

#include "uGerarECF.h"

namespace {

// The station's printer: one emitter per call, freed (and the printer
// deactivated) when the call ends.
class TCancelamentoGerarECF final : public TCancelamentoECF {
 public:
  bool Cancelar(int id_venda, int id_empresa, QString& mensagem) override {
    try {
      GerarECF ecf;
      const bool ok = ecf.Cancelar(id_venda, id_empresa);
      mensagem = ecf.mensagem;
      return ok;
    } catch (const std::exception& e) {
      // A printer that does not start is a refusal with its reason, never a
      // cancellation.
      mensagem = QString::fromUtf8(e.what());
      return false;
    }
  }
};

TCancelamentoECF* instalado = nullptr;

}  // namespace

TCancelamentoECF* DefineCancelamentoECF(TCancelamentoECF* cancelamento) {
  TCancelamentoECF* anterior = instalado;
  instalado = cancelamento;
  return anterior;
}

TCancelamentoECF& CancelamentoECF() {
  static TCancelamentoGerarECF impressora;
  return instalado ? *instalado : impressora;
}
