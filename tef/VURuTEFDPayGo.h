#pragma once
// The PayGo payment manager by file exchange: the plain exchange of the base with
// the manager's own file names, the automation's name, version and capabilities
// in every request, the receipt's time and our version at its end, and the
// manager's own answer fields (copies chosen by the automation, the authorising
// network turned into brand, acquirer and credential code by the networks table).

#include "VURuTEFDClass.h"

class TVURuTEFDRespPayGo : public TVURuTEFDRespTXT {
 public:
  void ConteudoToProperty() override;
  void ProcessarTipoInterno(TVURuTEFLinha& ALinha) override;
  // The manager's own fields (7xx): single ones at 000, the receipt copies'
  // lines (711, 713, 715) as lists; 707-709 and 727 are amounts.
  TCampoTEF Campo(int Identificacao, int Sequencia) const override;
};

class TVURuTEFDPayGo : public TVURuTEFDClassTXT {
 public:
  explicit TVURuTEFDPayGo(TComponent* AOwner);
  const char* NomeClasse() const override { return "TVURuTEFDPayGo"; }

  void Inicializar() override;
  void IncluirDadosAutomacao() override;
  void FinalizarRequisicao() override;
  void ProcessarResposta() override;

  // The number announced in 706-000 for this component's settings.
  int Capacidades() const;

  bool SuportaReajusteValor = false;
  bool SuportaNSUEstendido = true;
  bool SuportaViasDiferenciadas = true;

  static constexpr const char* kArqReqPadrao = R"(C:\PAYGO\REQ\intpos.001)";
};
