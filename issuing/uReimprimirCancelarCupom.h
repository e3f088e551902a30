#pragma once
// The window of the company's closed sales whose fiscal document is still to be
// issued, with three actions on the selected one: reprinting its non-fiscal
// receipt, cancelling the sale, and issuing its fiscal document late (the
// station's SAT CF-e, NFC-e or, on a fiscal-printer station, the ECF coupon).
//
// The late issue goes through the closings' document-alone road: the sale is
// claimed while the issuer runs (a second station is refused), the document is
// recorded the moment it stands, and an NFC-e interrupted before its key came
// back is sent again with the number and code it holds.

#include <QString>
#include <optional>
#include <vector>

#include "uFrmModelo.h"
#include "uReimprimirCancelarCupomRegras.h"

class QButtonGroup;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableView;
class TModeloVendasCupom;
class TServicosMenu;

class TfrmReimpressaoCupom : public TfrmModelo {
  Q_OBJECT

 public:
  // `Modo` "C": the cancellation mode; anything else the reprint mode.
  // `servicos` (the main window's) give the supervisor's password and the POS
  // printer of the reprint.
  TfrmReimpressaoCupom(QWidget* owner, const QString& Modo, TServicosMenu* servicos);
  ~TfrmReimpressaoCupom() override;

  QString Modo;
  bool venda_sat = false;   // CKUTILIZASAT with RGTIPOSISSAT 0
  bool venda_nfce = false;  // CKUTILIZANFE with CKATIVARNFCE
  bool venda_ecf = false;   // CKUTILIZAECF: a waiting sale gets its coupon
  bool erro_nfce = false;   // the last late NFC-e failed with an error

  QDateEdit* dtInicial;
  QDateEdit* dtFinal;
  QGroupBox* rgSituacao;
  QGroupBox* rgTipoVenda;
  QButtonGroup* grupoSituacao;
  QButtonGroup* grupoTipoVenda;
  QTableView* grVendas;
  TModeloVendasCupom* qrVendas;
  QLabel* lbLegenda;
  QPushButton* btPesquisar;
  QPushButton* btImprimir;
  QPushButton* btCancelarVenda;
  QPushButton* btEmitirCupom;
  QPushButton* btSair;

  // The list per dates and filters, the selection kept on the same sale when it
  // is still there.
  void Pesquisar();
  void btImprimirClick();
  void btCancelarVendaClick();
  void btEmitirCupomClick();

  const std::vector<TVendaCupom>& Vendas() const;
  // The selected row's sale (the first row when none is selected).
  const TVendaCupom* VendaSelecionada() const;
  // Selects the row of the sale; false when it is not listed.
  bool SelecionaVenda(int id_venda);

 private:
  TServicosMenu* servicos_;
};

// Runs the window modally in the mode ("C" or "I").
void AbreReimpressaoCupom(QWidget* dono, TServicosMenu* servicos, const QString& modo);
