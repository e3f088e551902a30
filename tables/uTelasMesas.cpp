#include "uTelasMesas.h"

#include "Mensagens.h"
#include "uBloqueiocomanda.h"
#include "uConsComanda.h"
#include "uControleMesa.h"
#include "uControlemesalancamento.h"
#include "uDetalhemesa.h"
#include "uJuncaoefechamentocomanda.h"
#include "uMenu.h"
#include "uMenuComandos.h"

void RegistraTelasMesas() {
  DefineAberturaComando("btMesa", [](TfrmMenu& m) { AbreControleMesa(DonoTelas(m), *m.Servicos, QStringLiteral("M")); });
  DefineAberturaComando("btComanda",
                        [](TfrmMenu& m) { AbreControleMesa(DonoTelas(m), *m.Servicos, QStringLiteral("C")); });
  DefineAberturaComando("btFecharconta", [](TfrmMenu& m) {
    if (auto frm = TfrmJuncaoefechamentocomanda::Cria(DonoTelas(m), *m.Servicos)) ExecutaModal(*frm);
  });
  DefineAberturaComando("dxBarLargeButton46", [](TfrmMenu& m) { AbreTelaModal<TfrmBloqueiocomanda>(m); });
  DefineAberturaComando("btCadMesas", [](TfrmMenu& m) { AbreTelaModal<TfrmDetalhemesa>(m); });
  DefineAberturaComando("dxBarLargeButton44", [](TfrmMenu& m) { TfrmConsComanda::Abre(DonoTelas(m)); });
}
