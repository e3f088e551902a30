#include "uTelasVendas.h"

#include "uCaixaAberturaFechamento.h"
#include "uConfiguracao.h"
#include "uMenu.h"
#include "uMenuComandos.h"
#include "uJanelaFechamento.h"
#include "uPDV.h"
#include "uVendaBalcao.h"
#include "uVendaBalcaoTouch.h"

void RegistraTelasVendas() {
  // The station chooses the counter screen: the touch one or the keyboard one.
  DefineAberturaComando("btBalcao", [](TfrmMenu& m) {
    if (LerConfigLogico(QStringLiteral("CKBALCAOMODOTOUCH"), false))
      AbreTelaModal<TfrmVendaBalcaoTouch>(m, *m.Servicos);
    else
      AbreTelaModal<TfrmVendaBalcao>(m, *m.Servicos);
  });
  DefineAberturaComando("btPdv", [](TfrmMenu& m) { AbrePDV(DonoTelas(m), m.Servicos.get()); });
  // A register opened is where a till starts its day: the closings a station
  // that died left claimed are settled there too, not only when a closing
  // window opens.
  DefineAoAbrirCaixa([](QSqlDatabase c) { RetomaEncerramentosAbandonados(c, true); });
  // And when the station starts: a till that died mid-issue settles its claims
  // (finished or undone from what the fiscal device says) at its next start.
  DefineAoIniciarEstacao([](QSqlDatabase c) { RetomaEncerramentosAbandonados(c, true); });
}
